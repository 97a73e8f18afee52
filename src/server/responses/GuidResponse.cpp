#include "server/responses/GuidResponse.h"

#include "core/log/Log.h"

#include <regex>

GuidResponse::GuidResponse(const std::string& body) : IResponse(AuthenticationConstants::guid)
{
    const char* function = "GuidResponse";
    const ParseTag tag{"[VTL_001][GUID][PARSE][ERROR]", LOG_INFO, LOG_ERROR};
    parseGuarded(function, [&] {
        replyjson::Document root, data;
        if (!readRoot(function, tag, body, root) || !readData(function, tag, root.value, data)) return;
        const std::string guid = replyjson::memberText(data.value, "guid");
        std::smatch match;
        if (std::regex_search(guid, match, std::regex("([A-Z]+).*", std::regex::ECMAScript))) {
            mAdditional = match[1];
            __brdebug(LOG_INFO, function, "[VTL_001][GUID][PARSE] mAdditional: %s", mAdditional.c_str());
        } else {
            __brdebug(LOG_INFO, function, "[VTL_001][GUID][PARSE][ERROR] mData: %s", guid.c_str());
        }
        mData = guid;
    });
    if (resultCode != AuthenticationConstants::Errors::none) {
        mData.clear();
        mAdditional.clear();
    }
}

GuidResponse::~GuidResponse() = default;
