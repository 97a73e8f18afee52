/*
 * Turns the car-list reply into vehicle records and later gives them their pictures. The
 * constructor runs parse, which first separates a refused sign-in (respCode other than 0) from a
 * car list, then gathers cars and picture entries in locals and stores them once all were read.
 * resolvePictures is a separate later step: it joins what parse stored, namely the picture table,
 * the two address prefixes and mCarsRead, with a platform table supplied by the caller.
 */
#include "server/responses/InfoResponse.h"

#include "core/log/Log.h"
#include "server/CarListText.h"
#include "server/IPlatformPictures.h"
#include "server/ServerCodes.h"

#include <cstdlib>
#include <map>

namespace {

using replyjson::Json;

// "http..." or "www..." addresses only; any other message gives the empty text.
std::string webAddress(const std::string& message)
{
    if (message.size() < 4) return {};
    const std::string head = message.substr(0, 4);
    return head == "http" || head == "www." ? message : std::string();
}

} // namespace

// One car's picture: the platform table first, then the reply's own entry (its file name after
// the reply's address prefix, white space removed).
void InfoResponse::resolvePicture(const VehicleInfo& car, const IPlatformPictures* table, PictureLookup lookup,
                                  std::string PlatformImageInfo::*imageName, const std::string& prefix,
                                  const char* logLine, std::string& name, std::string& url) const
{
    // Both start empty, so a null table, or a lookup that writes no name, falls through to the
    // reply's own entry.
    std::string tableName, tableUrl;
    // atoi gives 0 for a code without leading digits, so such a car is looked up as platform 0.
    if (table) (table->*lookup)(std::atoi(car.platformCode.c_str()), tableName, tableUrl);
    if (!tableName.empty()) {
        name = tableName;
        url = tableUrl;
        return;
    }
    // This table is keyed by the code's text, not its number: "07" and "7" are one platform for
    // the lookup above but two keys here.
    const auto entry = mPlatformImages.find(car.platformCode);
    // A car found in neither table keeps the picture name and address it already had.
    if (entry == mPlatformImages.end()) return;
    name = entry->second.*imageName;
    url = carlisttext::pictureUrl(prefix, name);
    __brdebug(LOG_DEBUG, "parse", logLine, url.c_str());
}

void InfoResponse::resolvePictures(const IPlatformPictures* table)
{
    // mCarsRead keeps the placeholder out: with no cars it is 0 and the loop does not run. The
    // size check covers a list shortened from outside, as mVehicleInfos is public.
    for (size_t i = 0; i < mCarsRead && i < mVehicleInfos.size(); ++i) {
        VehicleInfo& car = mVehicleInfos[i];
        resolvePicture(car, table, &IPlatformPictures::getPlf_plfImgUrl, &PlatformImageInfo::platformImgName, mNaviPath,
                       "[VTL_002][CAR][LIST][PARSE] devicePlfImgUrl (%s)", car.deviceImageName, car.deviceImageUrl);
        resolvePicture(car, table, &IPlatformPictures::getPlf_mapImgUrl, &PlatformImageInfo::mapImgName, mMapPath,
                       "[VTL_002][CAR][LIST][PARSE] deviceMapImgUrl (%s)", car.mapImageName, car.mapImageUrl);
    }
}

InfoResponse::InfoResponse(const std::string& body) : IResponse(AuthenticationConstants::info)
{
    __brdebug(LOG_INFO, "InfoResponse", "[VTL_002][PARSE]...");
    parse(body);
}

InfoResponse::~InfoResponse() = default;

void InfoResponse::parse(const std::string& body)
{
    const char* function = "parse";
    const ParseTag tag{"[VTL_002][CAR][LIST][PARSE][ERROR]", LOG_ERROR, LOG_ERROR};
    // Returns nothing, so `return fail(...)` refuses the reply and leaves the guarded lambda in
    // one statement.
    auto fail = [&](const char* line) {
        __brdebug(LOG_INFO, function, "%s", line);
        refuse();
    };
    parseGuarded(function, [&] {
        replyjson::Document root, data;
        if (!readRoot(function, tag, body, root)) return;

        const std::string codeText = replyjson::memberText(root.value, "respCode");
        // Code 0 means success below, so a text that does not begin with a number is refused
        // before it is converted.
        if (!servercodes::startsWithNumber(codeText))
            return fail("[VTL_002][CAR][LIST][PARSE][ERROR] respCode is not a number");
        const int code = servercodes::leadingNumber(codeText);
        if (code != 0) {
            // The server's own code becomes the result; this branch touches neither the car list
            // nor mDealer.
            resultCode = code;
            mAdditional.clear();
            // For these three codes respMsg may carry an address to keep; with another code
            // mAdditional stays empty.
            if (code == AuthenticationConstants::Errors::inactiveAccount ||
                code == AuthenticationConstants::Errors::unmergedAccount || code == 403) {
                mAdditional = webAddress(replyjson::memberText(root.value, "respMsg"));
                __brdebug(LOG_INFO, function, "[VTL_002][CAR][LIST][PARSE] additional: %s", mAdditional.c_str());
            }
            __brdebug(LOG_INFO, function, "[VTL_002][CAR][LIST][PARSE] respCode(%d)", code);
            return;
        }

        // Written before the remaining steps, so that a refusal further down has the last word on
        // resultCode.
        resultCode = AuthenticationConstants::Errors::none;
        if (!readData(function, tag, root.value, data)) return;
        const std::string userAuth = replyjson::requiredText(data.value, "userAuth");
        const std::string naviPath = replyjson::memberText(data.value, "naviFileDownloadPath");
        const Json& mapPathValue = replyjson::member(data.value, "mapFileDownloadPath");
        // Null, {} and [] refuse the whole reply, while an empty string passes this test. The
        // head-unit prefix above has no such check.
        if (mapPathValue.is_null() || ((mapPathValue.is_object() || mapPathValue.is_array()) && mapPathValue.empty()))
            return fail("[VTL_002][CAR][LIST][PARSE][ERROR] mapFileDownloadPath empty");
        const std::string mapPath = replyjson::text(mapPathValue);

        // Gathered in a local, so an unreadable car, which returns from the loop, leaves
        // mVehicleInfos untouched instead of half filled.
        std::vector<VehicleInfo> cars;
        for (const Json& element : replyjson::elements(replyjson::member(data.value, "cars"))) {
            replyjson::Document car;
            if (!readNested(function, tag, element, "json_car_info", LOG_INFO, car)) return;
            const Json& value = car.value;
            VehicleInfo info;
            info.serviceYn = replyjson::memberText(value, "serviceYn");
            info.brand = replyjson::memberText(value, "brand");
            info.vehicleName = replyjson::memberString(value, "vclName");
            info.deviceName = replyjson::memberString(value, "dvcName");
            info.priority = replyjson::memberText(value, "priority");
            // The match is exact: a lower-case "y" counts as not registered.
            info.isRegistered = replyjson::memberText(value, "registYn") == "Y";
            info.mcode = replyjson::requiredText(value, "mcode");
            info.mediaType = replyjson::memberText(value, "mediaType");
            info.platformCode = replyjson::requiredText(value, "platformCode");
            info.modelNames = carlisttext::joinedTexts(value, "modelNames");
            info.vehicleNameEng = replyjson::memberString(value, "engVclName");
            info.deviceNameEng = replyjson::memberString(value, "engDvcName");
            info.swVersion = carlisttext::joinedTexts(value, "swVers");
            info.swVersionIndex = carlisttext::joinedTexts(value, "swVerIdxs");
            info.destPath = replyjson::requiredText(value, "destPath");
            info.infDownloadPath = replyjson::requiredText(value, "downloadCode");
            info.releaseDate = replyjson::optionalMemberText(value, "releaseDate");
            cars.push_back(std::move(info));
        }

        std::map<std::string, PlatformImageInfo> images;
        for (const Json& element : replyjson::elements(replyjson::member(data.value, "platforms"))) {
            // Null and empty entries are skipped, but a filled one that cannot be read ends the
            // parse before the cars gathered above are stored.
            if (element.is_null() || ((element.is_object() || element.is_array()) && element.empty())) continue;
            replyjson::Document platform;
            if (!readNested(function, tag, element, "json_platform_info", LOG_INFO, platform)) return;
            PlatformImageInfo entry{replyjson::optionalMemberText(platform.value, "platformCode"),
                                    replyjson::optionalMemberText(platform.value, "platformImgName"),
                                    replyjson::optionalMemberText(platform.value, "mapImgName")};
            // emplace leaves an existing key alone, which is what makes the first of two entries
            // with the same code win; an assignment through [] would keep the last.
            images.emplace(entry.platformCode, entry);
        }

        // Set after the last early return, which is why a refused or unreadable list leaves it
        // unset.
        mDealer = userAuth == "D";

        std::vector<VehicleInfo> records;
        for (VehicleInfo& car : cars) {
            car.userKind = carlisttext::userKindOf(userAuth);
            // A destPath of "AB" gives the common file name "AB.inf".
            car.commonInfoName = car.destPath + ".inf";
            car.userAuth = userAuth;
            records.push_back(std::move(car));
        }
        // Must be counted before the placeholder is added; afterwards an empty list would count as
        // 1, and resolvePictures would look for pictures of a record that is no car.
        mCarsRead = records.size();
        mPlatformImages = std::move(images);
        mNaviPath = naviPath;
        mMapPath = mapPath;
        if (records.empty()) {
            VehicleInfo placeholder;
            placeholder.serviceYn = "N";
            records.push_back(std::move(placeholder));
        }
        mVehicleInfos = std::move(records);
        __brdebug(LOG_INFO, function, "[VTL_002][CAR][LIST][PARSE] respCode(%d), userAuth(%s)", 0, userAuth.c_str());
    });
}
