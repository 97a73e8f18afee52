#include "server/IResponse.h"

#include "core/log/Log.h"
#include "domain/ApplicationContext.h"

#include <exception>
#include <regex>

IResponse::IResponse(AuthenticationConstants::eRequestType type) : requestType(type) {}

IResponse::~IResponse() = default;

std::vector<std::string> IResponse::split(const std::string& text, const std::string& pattern)
{
    const std::regex separator(pattern, std::regex::ECMAScript);
    std::vector<std::string> pieces;
    auto rest = text.cbegin();
    for (std::sregex_iterator it(text.cbegin(), text.cend(), separator), end; it != end; ++it) {
        pieces.emplace_back(rest, (*it)[0].first);
        rest = (*it)[0].second;
    }
    if (rest != text.cend()) pieces.emplace_back(rest, text.cend());
    return pieces;
}

void IResponse::parseGuarded(const char* function, const std::function<void()>& parse)
{
    try {
        parse();
    } catch (const std::exception& e) {
        resultCode = AuthenticationConstants::Errors::networkError;
        __brdebug(LOG_INFO, function, "[%s][PARSE][ERROR] unexpected reply: %s",
                  ApplicationContext::getApiKind(requestType).c_str(), e.what());
    }
}
