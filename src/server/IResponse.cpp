/*
 * Shared parsing steps for the reply classes, with resultCode as their one failure signal. Text
 * becomes a document, and a member of it can be reopened as a document of its own. The read
 * helpers answer false once they have refused the reply, so a caller has to stop there.
 * parseGuarded wraps the whole parse and turns an exception into the same refusal.
 */
#include "server/IResponse.h"

#include "core/log/Log.h"
#include "domain/ApplicationContext.h"

#include <exception>
#include <regex>

IResponse::IResponse(AuthenticationConstants::eRequestType type) : requestType(type) {}

IResponse::~IResponse() = default;

std::vector<std::string> IResponse::split(const std::string& text, const std::string& pattern)
{
    // With "," as the pattern, "a,,b" gives "a", "" and "b", while "a,b," gives just "a" and "b":
    // a separator at the end adds no empty piece.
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
    // Fields filled before the exception keep their values, so resultCode alone tells that the
    // reply is unusable.
    try {
        parse();
    } catch (const std::exception& e) {
        refuse();
        __brdebug(LOG_INFO, function, "[%s][PARSE][ERROR] unexpected reply: %s",
                  ApplicationContext::getApiKind(requestType).c_str(), e.what());
    }
}

bool IResponse::readRoot(const char* function, const ParseTag& tag, const std::string& body, replyjson::Document& root)
{
    root = replyjson::open(body, {function, tag.prefix, tag.rootParseLevel, tag.rootNullLevel});
    if (root.parsed && !root.isNull()) return true;
    refuse();
    return false;
}

bool IResponse::readNested(const char* function, const ParseTag& tag, const replyjson::Json& value, const char* name,
                           int nullLevel, replyjson::Document& out)
{
    out = replyjson::nested(value);
    if (!out.parsed) {
        __brdebug(LOG_INFO, function, "%s %s parse error", tag.prefix, name);
        refuse();
        return false;
    }
    if (out.isNull()) {
        __brdebug(nullLevel, function, "%s %s is null", tag.prefix, name);
        refuse();
        return false;
    }
    return true;
}

bool IResponse::readData(const char* function, const ParseTag& tag, const replyjson::Json& root,
                         replyjson::Document& data)
{
    return readNested(function, tag, replyjson::member(root, "data"), "json_data", LOG_INFO, data);
}
