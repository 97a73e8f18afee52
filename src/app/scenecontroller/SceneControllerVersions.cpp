// Scene-controller operations behind the selected vehicle's versions: the .ver file of its
// download, the versions the server and a deeplink give, the finished-download check.
#include "app/scenecontroller/SceneController.h"

#include "catalogue/INFFileData.h"
#include "core/log/Log.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"

#include <QStringList>

#include <algorithm>

namespace {

// The software and map versions of the loaded descriptor's .ver file in the storage folder.
std::pair<std::string, std::string> verFileVersions(HPlatformInterface* facade)
{
    // Stays empty without a facade, and the .ver path is then built from the empty folder.
    std::string folder;
    if (facade) facade->getVtlINI(inihelper::KEY_STORAGE_FOLDER, folder, inihelper::SECTION_COMMON);
    const std::string path = INFFileData::getInstance().vehicleFolder(folder).verFile();
    std::string software, map;
    // Both versions come from one call. Nothing is cached, so each of the two getters below asks
    // for the setting and the file's versions again and keeps its half of the pair.
    INFFileData::getVerFileSwVerAndMapVer(path, software, map);
    return {software, map};
}

} // namespace

std::string SceneController::getExistSearchVersionCheckBrandShowHide()
{
    // Has no start value: each listed brand sets it, and the default case returns before it is
    // read. A new brand needs its own case here, or it gets the empty string.
    inihelper::eKeyOfINI key;
    switch (getBrandNumber()) {
    case BRAND_LM: key = inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS; break;
    case BRAND_TV: key = inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_TEV; break;
    case BRAND_CV: key = inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_CORVANE; break;
    default: return std::string();
    }
    std::string value;
    if (HPlatformInterface* facade = mFacade) facade->getVtlINI(key, value, inihelper::SECTION_COMMON);
    return value;
}

bool SceneController::getExistSearchVersionShowHide()
{
    // Only the exact text "checked" counts, so an empty value, another text or a brand without a
    // key gives false.
    return getExistSearchVersionCheckBrandShowHide() == "checked";
}

void SceneController::setDeeplinkVersions(QStringList const& vehicleCodes, QStringList const& swVersions)
{
    mAccount.setDeeplinkVersions(vehicleCodes, swVersions);
}

// Looks the version up by the selected vehicle's mcode, so the answer changes with the selection
// even when the deeplink's lists stay the same.
QString SceneController::getDeeplinkSwVersion()
{
    const std::string mcode = getSelectedVehicle().mcode;
    __brdebug(LOG_DEBUG, __func__, "[DEEPLINK][SWVERSION][GET] selectedmCode: %s", mcode.c_str());
    const QString version = mAccount.deeplinkVersionOf(QString::fromStdString(mcode));
    __brdebug(LOG_DEBUG, __func__, "[DEEPLINK][SWVERSION][GET] swVersion: %s", version.toUtf8().constData());
    return version;
}

QString SceneController::getVerFileSwVersion()
{
    return QString::fromStdString(verFileVersions(mFacade).first);
}

QString SceneController::getVerFileMapVersion()
{
    return QString::fromStdString(verFileVersions(mFacade).second);
}

QString SceneController::getCurrSwVersion()
{
    QStringList parts = QString::fromStdString(getSelectedVehicle().swVersion).split('|');
    // The parts between the "|" signs are put in reverse order: "A|B|C" is returned as "C|B|A",
    // while a version without a "|" comes back unchanged.
    std::reverse(parts.begin(), parts.end());
    if (isDeeplinkRun()) {
        const QString deeplink = getDeeplinkSwVersion();
        // During a deeplink run the link's version replaces the vehicle's own and is returned as
        // it stands, not reversed. When the link has none for this vehicle, the vehicle's version
        // is used.
        if (!deeplink.isEmpty()) return deeplink;
    }
    return parts.join('|');
}

// Reads the loaded descriptor, not the selected vehicle as getCurrSwVersion does, so it depends on
// which descriptor was loaded last.
QString SceneController::getCurrMapVersion()
{
    return QString::fromStdString(INFFileData::getInstance().getUpdateVersion());
}

bool SceneController::getVehicleInfoChageMode() const
{
    return mVehicleInfoChangeMode;
}

void SceneController::setVehicleInfoChageMode(bool changing)
{
    mVehicleInfoChangeMode = changing;
}

// Row 0 is checked in the selected vehicle's folder, any other row at the storage target of that
// row. False also covers a missing manager and a row without a target.
bool SceneController::checkDownloadfileInVersion()
{
    VehicleManager* manager = mVehicleManager;
    if (!manager) return false;
    const int row = getDiskIndex();
    if (row == 0) {
        return manager->checkDownloadfileInVersion(selectedVehicleFolder());
    }
    // The highlighted row names its drive, also after a drive without a size.
    const std::optional<StorageTargets::Target> target = mStorageTargets.atRow(row);
    return target && manager->checkDownloadfileInVersion(target->first);
}
