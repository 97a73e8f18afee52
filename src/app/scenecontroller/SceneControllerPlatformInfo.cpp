// Scene-controller operations behind the selected vehicle's platform names, formats and images,
// and a few values handed through (test server, notice, download time stamps).
#include "app/scenecontroller/SceneController.h"

#include "app/VehicleTestTools.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "domain/DefLanguages.h"
#include "managers/update/UpdateManager.h"
#include "managers/vehicle/DriveFormatFlow.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/ConfigScript.h"
#include "platform/HPlatformInterface.h"

#include <cstdlib>
#include <map>

namespace {

// The display name of a platform code the table names nothing for.
QString platformNameOfCode(std::string const& code)
{
    // These labels are returned as they stand, without going through DefLanguages, so codes 1, 17
    // and 18 read the same in each language.
    static const std::map<std::string, const char*> labels = {
        {"1", "Navi Gen1"}, {"17", "Navi Gen17"}, {"18", "Navi Gen18"}};
    // Translation ids by code; several codes share one id on purpose of the lookup, as 14, 19, 20
    // and 21 all give LID_PC_30000_24. The keys are texts and must match exactly: "02" is not
    // found here, although atoi would read it as 2.
    static const std::map<std::string, const char*> ids = {
        {"2", "LID_PC_30000_14"},  {"3", "LID_PC_30000_15"},  {"4", "LID_PC_30000_16"},  {"5", "LID_PC_30000_17"},
        {"6", "LID_PC_30000_18"},  {"7", "LID_PC_30000_19"},  {"8", "LID_PC_30000_20"},  {"9", "LID_PC_30000_26"},
        {"10", "LID_PC_30000_22"}, {"11", "LID_PC_30000_21"}, {"12", "LID_PC_30000_21"}, {"13", "LID_PC_30000_23"},
        {"16", "LID_PC_30000_23"}, {"14", "LID_PC_30000_24"}, {"19", "LID_PC_30000_24"}, {"20", "LID_PC_30000_24"},
        {"21", "LID_PC_30000_24"}, {"15", "LID_PC_30000_25"}, {"22", "LID_PC_30000_36"}, {"23", "LID_PC_30000_40"},
        {"25", "LID_PC_30000_41"}, {"97", "LID_PC_30000_37"}, {"98", "LID_PC_30000_38"}};
    // No code stands in both maps, so the order of the two searches decides nothing. A code added
    // to both would take its fixed label and never be translated.
    const auto label = labels.find(code);
    if (label != labels.end()) return QString::fromLatin1(label->second);
    const auto id = ids.find(code);
    // A code in neither map, such as "24" or an empty one, gets the text of LID_PC_30000_39, so
    // the caller has an id to translate in each case.
    return DefLanguages::tr(id != ids.end() ? id->second : "LID_PC_30000_39");
}

// The developer file's web server for the current region; empty without one.
QString devServerName(HPlatformInterface* facade)
{
    // A null facade and a null configuration both count as "no server set"; callers tell this from
    // a set server by the empty text alone.
    const ConfigScript* config = facade ? facade->getConfigScript() : nullptr;
    if (!config) return QString();
    // The region is asked at each call and not kept, so after a region change the next call reads
    // the other of the two settings.
    const bool europe = ApplicationContext::getInstance()->isEurope();
    return QString::fromStdString(europe ? config->mChangeEuURLPageStr : config->mChangeURLPageStr);
}

} // namespace

// Asks the server's table first and falls back to the built-in names. It works on the vehicle
// passed in, not on the selection, so it can name a vehicle that is not selected.
QString platformDisplayName(SceneController const& scenes, VehicleInfo const& vehicle)
{
    // atoi: an empty or non-numeric code is 0, which the table never holds.
    const int code = std::atoi(vehicle.platformCode.c_str());
    std::string name;
    // The language code is compared exactly with the table's, hence the upper case: "ko_KR" is
    // looked up as "KO_KR". Without a match the lookup leaves name untouched, so it must start
    // empty for the test below to work.
    scenes.getPlf_plfName(code, ApplicationContext::getInstance()->getLanguage().toUpper(), name);
    if (!name.empty()) {
        __brdebug(LOG_INFO, "getPlatformName", "[VTL_011][PLATFORM][NAME] Name (%s)", name.c_str());
        return QString::fromStdString(name);
    }
    // The fallback takes the code as text, not the number from atoi, because its maps are keyed by
    // text.
    return platformNameOfCode(vehicle.platformCode);
}

// The vehicle is copied once, so the log line and the name describe the same vehicle even if the
// selection changes in between.
QString SceneController::getPlatformName()
{
    const VehicleInfo vehicle = getSelectedVehicle();
    __brdebug(LOG_INFO, __func__, "[PLATFORM][NAME][GET] dvcName [%s] length[%d], platform [%s]",
              vehicle.deviceName.c_str(), static_cast<int>(vehicle.deviceName.size()), vehicle.platformCode.c_str());
    return platformDisplayName(*this, vehicle);
}

// The code is used in two forms: as a number for the table lookup and as text for the rule that
// makes the final choice. getPlf_plfFmt has already turned the table's "null" into an empty text,
// so an empty format here means that the table gives none.
QString SceneController::getPlatformFormat()
{
    getMapImageName();
    const std::string code = getSelectedVehicle().platformCode;
    __brdebug(LOG_INFO, __func__, "[PLATFORM][GET] platform_name: %s", code.c_str());
    // The table's format, else the platform-code rule; nothing is loaded for it.
    const std::string format = getPlf_plfFmt(std::atoi(code.c_str()));
    if (!format.empty()) __brdebug(LOG_INFO, __func__, "[VTL_011][PLATFORM][FORMAT] formatName (%s)", format.c_str());
    return QString::fromStdString(chooseFormatFileSystem(code, format));
}

// Returns the code as the vehicle holds it, with no table lookup; for a name to show, use
// getPlatformName.
QString SceneController::getCurrentPlatform()
{
    return QString::fromStdString(getSelectedVehicle().platformCode);
}

QString SceneController::getVehicleImageName()
{
    const std::string name = getSelectedVehicle().vehicleImageName;
    __brdebug(LOG_INFO, __func__, "[VEHICLE][IMAGE][NAME] vehicleImageName [%s]", name.c_str());
    return QString::fromStdString(name);
}

QString SceneController::getDeviceImageName()
{
    const std::string name = getSelectedVehicle().deviceImageName;
    if (!name.empty()) __brdebug(LOG_INFO, __func__, "[DEVICE][IMAGE][NAME] deviceImageName [%s]", name.c_str());
    return QString::fromStdString(name);
}

QString SceneController::getMapImageName()
{
    const std::string name = getSelectedVehicle().mapImageName;
    if (!name.empty()) __brdebug(LOG_INFO, "getMapImageName", "[MAP][IMAGE][NAME] mapImageName [%s]", name.c_str());
    return QString::fromStdString(name);
}

// With the flag set, only the file on disk counts. Without it, the selected vehicle must also have
// a map image name: an existing file still gives false when that name is empty.
bool SceneController::getImageFileCheck(QString downImageFile, bool _bOnlyDownImageFileCehck)
{
    const bool hasMapImage = !getMapImageName().isEmpty();
    if (!_bOnlyDownImageFileCehck && !hasMapImage) return false;
    return FileUtils::fileExists(downImageFile.toUtf8().constData());
}

// The English name is shown unless checkKOR asks for the local one. checkKOR also says true for an
// empty text, so a vehicle without an English name falls back to vehicleName in any region.
QString SceneController::getVehicleName()
{
    const VehicleInfo vehicle = getSelectedVehicle();
    const QString english = QString::fromStdString(vehicle.vehicleNameEng);
    return checkKOR(english) ? QString::fromStdString(vehicle.vehicleName) : english;
}

QString SceneController::getReleaseDate()
{
    const std::string date = getSelectedVehicle().releaseDate;
    if (date.empty()) return QString();
    __brdebug(LOG_INFO, __func__, "[RELEASE][DATE] releaseDate [%s]", date.c_str());
    return QString::fromStdString(date);
}

QString SceneController::getDevServerName()
{
    return devServerName(mFacade);
}

// True exactly when the developer file has a server for the current region. A file that sets only
// the European page therefore gives false elsewhere.
bool SceneController::getDevServer() const
{
    const QString server = devServerName(mFacade);
    __brdebug(LOG_DEBUG, "getDevServer", "[SYSTEM] developServer => [ %s ]", server.toUtf8().constData());
    return !server.isEmpty();
}

// Without a vehicle manager the result is an empty map, so the caller gets a map to read in either
// case.
QVariantMap SceneController::getVehicleNoticeData()
{
    VehicleManager* vehicles = mVehicleManager;
    return vehicles ? QVariantMap(vehicles->getVehicleNoticeData()) : QVariantMap();
}

// Does nothing without an update manager. chkDoAndStartDownloadScene calls this right after it has
// reported the download start.
void SceneController::setStartDownloadCrateAtTime()
{
    if (UpdateManager* run = mUpdateManager) run->setStartDownloadCrateAtTime();
}

void SceneController::setCompleteDownloadCrateAtTime()
{
    if (UpdateManager* run = mUpdateManager) run->setCompleteDownloadCrateAtTime();
}
