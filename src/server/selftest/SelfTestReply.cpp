/*
 * Turns the self-test's server replies into report lines. readReply keeps the status, code,
 * message and parsed root, and fillCommon copies the shared columns into a record. evaluateCarList
 * then sends a line per car and leaves the vehicles in the region's context for later use. It
 * sends the record it is given, so fillCommon has to run before it.
 */
#include "server/selftest/SelfTestReply.h"

#include "server/CarListText.h"
#include "server/LogReport.h"
#include "server/selftest/CRegionInfoTest.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace selftest {

namespace {

// A code or message as a text: a string's content, the unquoted text of another value, empty for
// none.
std::string codeText(const Json& value)
{
    if (value.is_null()) return {};
    return value.is_string() ? value.get<std::string>() : replyjson::text(value);
}

std::string lowered(std::string text)
{
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The picture file names of one platform; its code is the key of the map that holds them.
struct PlatformImages {
    std::string platformImgName;
    std::string mapImgName;
};

// Builds a record from one car object and finds its pictures by platform code in the reply's own
// table. A code missing there leaves the four picture fields as VehicleInfo sets them.
VehicleInfo vehicleOf(const Json& car, std::string const& userAuth, std::string const& naviPath,
                      std::string const& mapPath, std::map<std::string, PlatformImages> const& platforms)
{
    VehicleInfo vehicle;
    vehicle.userKind = carlisttext::userKindOf(userAuth);
    vehicle.destPath = fieldText(car, "destPath");
    vehicle.commonInfoName = vehicle.destPath + ".inf";
    vehicle.serviceYn = fieldText(car, "serviceYn");
    vehicle.infDownloadPath = fieldText(car, "downloadCode");
    vehicle.brand = fieldText(car, "brand");
    vehicle.vehicleName = fieldText(car, "vclName");
    vehicle.deviceName = fieldText(car, "dvcName");
    vehicle.priority = fieldText(car, "priority");
    vehicle.isRegistered = fieldText(car, "registYn") == "Y";
    vehicle.mcode = fieldText(car, "mcode");
    vehicle.swVersion = carlisttext::joinedTexts(car, "swVers");
    vehicle.mediaType = fieldText(car, "mediaType");
    vehicle.platformCode = fieldText(car, "platformCode");
    vehicle.modelNames = carlisttext::joinedTexts(car, "modelNames");
    vehicle.vehicleNameEng = fieldText(car, "engVclName");
    vehicle.deviceNameEng = fieldText(car, "engDvcName");
    vehicle.swVersionIndex = carlisttext::joinedTexts(car, "swVerIdxs");
    vehicle.userAuth = userAuth;
    vehicle.releaseDate = fieldText(car, "releaseDate");
    const auto platform = platforms.find(vehicle.platformCode);
    if (platform != platforms.end()) {
        vehicle.deviceImageName = platform->second.platformImgName;
        vehicle.deviceImageUrl = carlisttext::pictureUrl(naviPath, vehicle.deviceImageName);
        vehicle.mapImageName = platform->second.mapImgName;
        vehicle.mapImageUrl = carlisttext::pictureUrl(mapPath, vehicle.mapImageName);
    }
    return vehicle;
}

} // namespace

const Json& Reply::data() const
{
    // Static because a reference to it is returned and must outlive the call.
    static const Json none;
    // A 499 reply is parsed for its code and message, yet its data is withheld here.
    return read && status == 200 ? field(root, "data") : none;
}

Reply readReply(long status, std::string const& body)
{
    Reply reply;
    reply.status = status;
    // Other statuses and empty bodies come back with the status filled in and no root to read.
    if ((status != 200 && status != 499) || body.empty()) return reply;
    replyjson::Document document = replyjson::parse(body);
    if (!document.parsed) return reply;
    // True for {} and [] as well; their code and message just stay empty.
    reply.read = true;
    reply.root = std::move(document.value);
    if (!isEmpty(reply.root)) {
        reply.respCode = codeText(field(reply.root, "respCode"));
        reply.respMsg = codeText(field(reply.root, "respMsg"));
    }
    return reply;
}

// Looks a member up without throwing or inserting. The result refers into `value`, which must stay
// alive while it is used; a missing name or a value that is no object gives a shared null.
const Json& field(const Json& value, const char* name)
{
    static const Json none;
    if (!value.is_object()) return none;
    const auto it = value.find(name);
    return it == value.end() ? none : *it;
}

// An empty string, 0 and false are not empty in this sense.
bool isEmpty(const Json& value)
{
    return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

std::string fieldText(const Json& value, const char* name)
{
    return replyjson::text(field(value, name));
}

void fillCommon(logReport& record, std::string const& url, Reply const& reply, std::string const& region)
{
    record.inputUrl = url;
    record.resStatus = std::to_string(reply.status);
    record.strRegion = region;
    // An unread reply leaves the record's code and message as they were.
    if (!reply.read) return;
    record.RespCode = reply.respCode;
    record.respMsg = reply.respMsg;
}

// Sends one line per car, or a single line when there is none. The same record is reused, so on
// return it still holds the last car's vehicle, brand and user type.
void evaluateCarList(logReportA2& record, Reply const& reply, CRegionInfoTest& context)
{
    const Json& data = reply.data();
    // Cars are read from an object only; anything else writes the one line without a vehicle.
    if (isEmpty(data) || !data.is_object()) {
        sendLogReport(record);
        return;
    }
    const std::string userAuth = fieldText(data, "userAuth");
    const std::string naviPath = fieldText(data, "naviFileDownloadPath");
    const std::string mapPath = fieldText(data, "mapFileDownloadPath");

    std::map<std::string, PlatformImages> platforms;
    for (const Json& platform : replyjson::elements(field(data, "platforms"))) {
        if (isEmpty(platform) || !platform.is_object()) continue;
        // With a repeated platformCode the first entry stays, since emplace does not overwrite.
        platforms.emplace(fieldText(platform, "platformCode"),
                          PlatformImages{fieldText(platform, "platformImgName"), fieldText(platform, "mapImgName")});
    }

    std::vector<VehicleInfo> vehicles;
    // Lowered for the reports alone: "D" is reported as "d", while each vehicle keeps "D".
    const std::string userType = lowered(userAuth);
    for (const Json& car : replyjson::elements(field(data, "cars"))) {
        if (isEmpty(car) || !car.is_object()) continue;
        vehicles.push_back(vehicleOf(car, userAuth, naviPath, mapPath, platforms));
        record.vehicle = vehicles.back();
        record.strBrand = record.vehicle.brand;
        record.strUserType = userType;
        // Updated before the line is sent, so the report context already names this car's brand;
        // after the loop it keeps the last car's.
        changeReportContext([&](ReportContext& report) {
            report.logBrand = record.strBrand;
            report.logUserType = userType;
        });
        sendLogReport(record);
    }
    if (vehicles.empty()) sendLogReport(record);
    // Comes last because the move gives the list away, and the check above still needs it. An
    // empty list leaves the vehicles of an earlier test in place.
    context.SetBrandVehicle(std::move(vehicles));
}

} // namespace selftest
