/*
 * Builds a vehicle model's notice from the reply, or an empty one with a given error code. The
 * parsing constructor checks respCode, then data, and fills mVehicleNotice in a single assignment,
 * so an early return leaves it default-built. One part of the notice, the download path, comes
 * from the shared ApplicationContext.
 */
#include "server/responses/VehicleNoticeResponse.h"

#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "server/ServerCodes.h"

VehicleNoticeResponse::VehicleNoticeResponse(const std::string& body)
    : IResponse(AuthenticationConstants::vehicleNotice)
{
    const char* function = "VehicleNoticeResponse";
    const ParseTag tag{"[VTL_004][VEHICLE][NOTICE][PARSE][ERROR]", LOG_INFO, LOG_ERROR};
    parseGuarded(function, [&] {
        replyjson::Document root, data;
        if (!readRoot(function, tag, body, root)) return;
        const int code = servercodes::leadingNumber(replyjson::memberString(root.value, "respCode"));
        // Checked before readData, so a system failure ends here whether or not the reply has
        // data.
        if (servercodes::isSystemFailure(code)) {
            __brdebug(LOG_INFO, function, "[VTL_004][VEHICLE][NOTICE][PARSE][ERROR] respCode error : code(%d)", code);
            return;
        }
        if (!readData(function, tag, root.value, data)) return;
        const std::string serviceYn = replyjson::memberText(data.value, "serviceYn");
        const std::string noticeCode = replyjson::memberText(data.value, "noticeCode");
        // Title and contents are not const because replaceDlbQuot edits its argument.
        std::string title = replyjson::memberString(data.value, "noticeTitle");
        std::string contents = replyjson::memberString(data.value, "noticeContents");
        const std::string url = replyjson::memberText(data.value, "noticeUrl");
        __brdebug(LOG_INFO, function, "[VTL_004][VEHICLE][NOTICE][PARSE] retCodeVal(%d) serviceYn(%s) noticeCode(%s)",
                  code, serviceYn.c_str(), noticeCode.c_str());
        // The download path is the one the context holds at this moment, so it must already be
        // that of the car asked about.
        mVehicleNotice = VehicleNotice(serviceYn, noticeCode, ApplicationContext::replaceDlbQuot(title),
                                       ApplicationContext::replaceDlbQuot(contents), url,
                                       ApplicationContext::getInstance()->getInfDownloadPath());
        resultCode = AuthenticationConstants::Errors::none;
    });
}

VehicleNoticeResponse::VehicleNoticeResponse(AuthenticationConstants::eError code)
    : IResponse(AuthenticationConstants::vehicleNotice)
{
    resultCode = code;
}

VehicleNoticeResponse::~VehicleNoticeResponse() = default;
