/*
 * Translates the reply's serviceYn flag into resultCode and keeps the region it names. Both are
 * set at the end, so a reply without readable data leaves mRegion as default-built.
 */
#include "server/responses/RegionCheckResponse.h"

#include "core/log/Log.h"

RegionCheckResponse::RegionCheckResponse(const std::string& body) : IResponse(AuthenticationConstants::regionCheck)
{
    const char* function = "RegionCheckResponse";
    const ParseTag tag{"[VTL_007][PARSE][ERROR]", LOG_INFO, LOG_ERROR};
    parseGuarded(function, [&] {
        replyjson::Document root, data;
        if (!readRoot(function, tag, body, root) || !readData(function, tag, root.value, data)) return;
        const std::string region = replyjson::requiredText(data.value, "region");
        const std::string serviceYn = replyjson::memberText(data.value, "serviceYn");
        __brdebug(LOG_INFO, function, "[VTL_007][PARSE][REGION] region(%s) serviceyn(%s)", region.c_str(),
                  serviceYn.c_str());
        mRegion = Region(region);
        // Decides the result of a readable reply: "Y" gives none, and another text, such as "N" or
        // a lower-case "y", gives badRequest.
        resultCode =
            serviceYn == "Y" ? AuthenticationConstants::Errors::none : AuthenticationConstants::Errors::badRequest;
    });
}

RegionCheckResponse::~RegionCheckResponse() = default;
