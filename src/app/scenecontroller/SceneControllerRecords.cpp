// Scene-controller operations with which the screens add usage (D) and error (E) records to the
// error log at the moment the user acts, and the download start the download page defers.
#include "app/scenecontroller/SceneController.h"

#include "app/UpdateSceneController.h"
#include "catalogue/INFFileData.h"
#include "catalogue/VersionFileControl.h"
#include "core/log/Log.h"
#include "managers/vehicle/VehicleVersionMatch.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLog.h"
#include "storage/UpdateState.h"

#include <utility>

namespace {

// The record type is the first constructor argument and the record number the second: (kUsage, 7)
// is D7 and (kError, 11) is E11. Number 11 exists in both types.
constexpr int kUsage = 0;
constexpr int kError = 1;

// Without a facade the record is dropped silently, so the senders below need no check of their
// own.
void add(HPlatformInterface* facade, errorlog::ErrorLog const& record)
{
    if (facade) facade->addState(record);
}

// Both E11 records share process state "3"; the detail text tells a failed copy from a removed
// drive.
errorlog::ErrorLog copyFailure(const char* detail, QString const& volume)
{
    errorlog::ErrorLog record(kError, 11);
    record.addArgument(errorlog::_ProcessState("3"))
        .addArgument(errorlog::_ErrorDetail(detail))
        .addArgument(errorlog::_VolumnName(volume.toStdString()));
    return record;
}

} // namespace

// True means that the local name is to be shown instead of the English one. The empty test comes
// first, so a missing English name gives true in any region. A non-empty one gives true only in
// region KR with a language containing "ko_KR".
bool SceneController::checkKOR(QString const& text) const
{
    if (text.isEmpty()) return true;
    if (static_cast<int>(getRegionType()) != REGION_KR) return false;
    return getCurrentLanguage().contains(QLatin1String("ko_KR"));
}

// The vehicle is found by the name on the screen, so the comparison must use the same naming rule
// as the screen. The first match is recorded and ends the search, even if a second vehicle has the
// same name; no match adds no record.
void SceneController::sendErrLogD7(QString searchModel)
{
    HPlatformInterface* facade = mFacade;
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        const QString english = QString::fromStdString(vehicle.deviceNameEng);
        const QString shown = checkKOR(english) ? QString::fromStdString(vehicle.deviceName) : english;
        if (shown != searchModel) continue;
        std::vector<std::string> versions;
        vehiclematch::getDataParsing(versions, vehicle.swVersion);
        INFFileData descriptor;
        if (facade) facade->getINFFileDataList(0, descriptor);
        errorlog::ErrorLog record(kUsage, 7);
        // The record carries deviceName, whichever name was matched. The software version is the
        // first one parsed from the vehicle, or empty when there is none; the map version comes
        // from the descriptor, which stays as constructed without a facade.
        record.addArgument(errorlog::_DeviceName(vehicle.deviceName))
            .addArgument(errorlog::_DeviceMCode(vehicle.mcode))
            .addArgument(errorlog::_NewSwVersion(versions.empty() ? std::string() : versions.front()))
            .addArgument(errorlog::_NewMapVersion(descriptor.getUpdateVersion()));
        add(facade, record);
        return;
    }
}

void SceneController::sendDebugLogD6(QString StorageType)
{
    HPlatformInterface* facade = mFacade;
    // Disk index 0 stands for the vehicle's folder on this computer, any other index for the
    // selected drive.
    std::string path = getSelectedDiskIndex() != 0 ? getSelectDrivePath() : selectedVehicleFolder();
    VersionFileControl version;
    // The versions are read with the full path; the trailing colon is cut only afterwards, for the
    // record. "E:" is searched as "E:" and recorded as "E".
    if (facade) facade->getRemovableStorageNavigationVersionInfo(version, path);
    if (!path.empty() && path.back() == ':') path.pop_back();
    // Without a version file both old versions are recorded as empty texts, so the record is still
    // sent.
    const bool found = version.getType() != VERSION_FILE_NONE;
    errorlog::ErrorLog record(kUsage, 6);
    record.addArgument(errorlog::_StorageType(StorageType.toStdString()))
        .addArgument(errorlog::_VolumnName(path))
        .addArgument(errorlog::_OldSwVersion(found ? version.getSoftwareVersion() : std::string()))
        .addArgument(errorlog::_OldMapVersion(found ? version.getMapVersion() : std::string()));
    add(facade, record);
}

void SceneController::settingErrorLogE1()
{
    errorlog::ErrorLog record(kError, 1);
    record.addArgument(errorlog::_ProcessState("90")).addArgument(errorlog::_ErrorDetail("1000"));
    add(mFacade, record);
}

// D9, D10 and D11 carry no arguments: the number alone says what happened.
void SceneController::sendDebugLogD9()
{
    add(mFacade, errorlog::ErrorLog(kUsage, 9));
}

void SceneController::sendDebugLogD10()
{
    add(mFacade, errorlog::ErrorLog(kUsage, 10));
}

void SceneController::sendDebugLogD11()
{
    add(mFacade, errorlog::ErrorLog(kUsage, 11));
}

void SceneController::sendErrorLogE11Copy(QString filePath)
{
    add(mFacade, copyFailure("USB_COPY", filePath));
}

void SceneController::sendErrorLogE11RemoveUsb(QString driveName)
{
    add(mFacade, copyFailure("REMOVE_USB", driveName));
}

// The exchange reads and clears the flag in one step, so of two calls arriving together only one
// sees it set. The flag is cleared before the start is reported, so a request made during the
// start is kept for a later call.
void SceneController::chkDoAndStartDownloadScene()
{
    // One request starts one download.
    if (!mStartDownloadPending.exchange(false)) return;
    mPages.onUpdateSceneState(UpdateStateDownloadStart, UPDATE_FROM_SCREEN);
    setStartDownloadCrateAtTime();
}
