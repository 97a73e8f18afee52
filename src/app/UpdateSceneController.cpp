/*
 * Holds the state the update pages show and passes their button presses and page events on to one
 * listener. Feeds arrive as text or doubles in the send methods, are parsed and limited there, and
 * end in the set methods, which store a value and mostly emit its change signal. Texts, maps and
 * the URL opener are guarded by mLock, and signals go out only after that lock is released.
 * Questions from the pages are answered through the managers, the facade or the drive flow, with a
 * fixed fallback while the pointer is null. The scene controller has no such fallback, so mScenes
 * must be set before a method that reads it is called.
 */
#include "app/UpdateSceneController.h"

#include "app/ScreenControllers.h"
#include "app/scenecontroller/SceneController.h"
#include "core/file/FileUtils.h"
#include "core/ini/inihelper.h"
#include "core/log/Log.h"
#include "domain/DefLanguages.h"
#include "domain/LocaleFormat.h"
#include "managers/update/RunFigures.h"
#include "managers/update/RunStatus.h"
#include "domain/SceneIds.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/update/UpdateManager.h"
#include "managers/vehicle/DriveFormatFlow.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLog.h"
#include "storage/UpdateState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {

// The download error kinds (downloadErrorCode).
constexpr int KIND_FILE_SIZE = 1;
constexpr int KIND_NUM_SPAN = 5;
constexpr int KIND_DOWNLOAD = 6;
constexpr double BYTES_PER_MIB = 1048576.0;

// The run page's sample as QML reads it.
QVariantMap figuresOf(RunProgress const& sample)
{
    // The byte counts go in as doubles because that is the number type of QML; whole values stay
    // exact up to 2^53.
    return QVariantMap{{"phase", sample.phase},
                       {"done", static_cast<double>(sample.done)},
                       {"total", static_cast<double>(sample.total)},
                       {"percent", sample.percent()},
                       {"speed", sample.speed},
                       {"remain", sample.remain}};
}
constexpr double BYTES_PER_GIB = 1073741824.0;

// The number a feed's text gives: 0 when it does not parse.
double number(QString const& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

// The run map starts from a default sample, so a page that reads it before the first real sample
// already finds all six keys.
UpdateSceneController::UpdateSceneController() : QObject(nullptr), mRunProgress(figuresOf(RunProgress()))
{
    // Whichever thread constructs the object, its queued slots and events then run on the
    // application's thread. The move has to come from the thread the object lives in, which is
    // still the case inside the constructor. Without an application object it stays where it was
    // made.
    if (QCoreApplication::instance()) moveToThread(QCoreApplication::instance()->thread());
    mOpener = systemUrlOpener();
}

UpdateSceneController* UpdateSceneController::getInstance()
{
    // The instance is a member of the screen controllers, so the caller gets a borrowed pointer
    // and must not delete it.
    return &screenControllers().pages;
}

void UpdateSceneController::setEventListener(IHSceneListener* listener)
{
    mListener = listener;
}

// Each pointer may be null. The methods copy the one they need into a local and test that copy, so
// the test and the call use the same pointer.
void UpdateSceneController::setManagers(VehicleManager* vehicles, DriveFormatFlow* flow, UpdateManager* run)
{
    mVehicleManager = vehicles;
    mDriveFlow = flow;
    mUpdateManager = run;
}

void UpdateSceneController::setUrlOpener(UrlOpener opener)
{
    // sendOpenParentFolder copies the opener under this same lock, so a replacement cannot overlap
    // with that copy.
    std::lock_guard<std::mutex> lock(mLock);
    mOpener = std::move(opener);
}

// Cuts the fraction toward zero: 57.9 gives 57 and -0.5 gives 0. NaN, infinity and values outside
// the int range give 0, so 3000000000 becomes 0 and not the largest int.
int UpdateSceneController::wholeNumber(double value)
{
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(value);
    // Converting a double that does not fit into int is undefined behaviour, so the range is
    // tested before the cast. Testing the cut value lets a number just above the maximum, such as
    // 2147483647.5, still pass.
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(whole);
}

// ---- Events of the update pages ----

void UpdateSceneController::onUpdateSceneState(int nState, int nType)
{
    const std::string name = SceneController::getSceneNameStr(nState);
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][SCENEID][STATE][TYPE] State[%s] Type[%d]", name.c_str(), nType);
    IHSceneListener* listener = mListener;
    // An event that comes before a listener is set is logged and lost; it is not queued for later
    // delivery.
    if (!listener) {
        __brdebug(LOG_INFO, __func__, "[SCENECONTROL][SCENEID][STATE][TYPE] no listener yet, State[%s] dropped",
                  name.c_str());
        return;
    }
    listener->onUpdateSceneState(nState, nType);
}

// Works like onUpdateSceneState but reaches the listener's page method, with an action in place of
// a type. Here too an event without a listener is dropped.
void UpdateSceneController::onUpdatePageSceneState(int page, int action)
{
    const std::string name = SceneController::getSceneNameStr(page);
    const std::string actionName = SceneController::getUpdateAction(action);
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][SCENEID][STATE][ACTION] State[%s] Type[%s]", name.c_str(),
              actionName.c_str());
    IHSceneListener* listener = mListener;
    if (!listener) {
        __brdebug(LOG_INFO, __func__, "[SCENECONTROL][SCENEID][STATE][ACTION] no listener yet, State[%s] dropped",
                  name.c_str());
        return;
    }
    listener->onUpdatePageSceneState(page, action);
}

// ---- Download buttons ----

void UpdateSceneController::sendDownloadStart(int model)
{
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][DOWNLOAD] sendDownloadStart: %d", model);
    // The status is written before the event goes out, so the listener already finds DOWNLOADING
    // if it reads the status while handling the start.
    setUpdateStatus(RunStatus::DOWNLOADING);
    onUpdateSceneState(UpdateStateDownloadStart, UPDATE_FROM_BUTTONS);
}

void UpdateSceneController::sendDownloadPause()
{
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][DOWNLOAD] Pause");
    setUpdateStatus(RunStatus::PAUSED);
    onUpdateSceneState(UpdateStateDownloadStop, UPDATE_FROM_BUTTONS);
}

// The listener gets the same start event as from sendDownloadStart; only the status, RESUMED
// against DOWNLOADING, tells the two apart.
void UpdateSceneController::sendDownloadResume()
{
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][DOWNLOAD] Resume");
    setUpdateStatus(RunStatus::RESUMED);
    onUpdateSceneState(UpdateStateDownloadStart, UPDATE_FROM_BUTTONS);
}

// Changes the status only. Unlike start, pause and resume, it sends no scene event to the
// listener.
void UpdateSceneController::sendDownloadCancel()
{
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][DOWNLOAD] Cancel");
    setUpdateStatus(RunStatus::CANCELLED);
}

void UpdateSceneController::sendDownloadStatus(int status)
{
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][DOWNLOAD][STATUS] Status = > [ %d ]", status);
    setUpdateStatus(status);
    // A finished download leads straight into unpacking: the pages are signalled DOWNLOADED and
    // then UNPACKING within this one call, so DOWNLOADED does not remain as the stored status.
    if (status == RunStatus::DOWNLOADED) sendUnzipRequest();
}

void UpdateSceneController::sendUnzipRequest()
{
    setUpdateStatus(RunStatus::UNPACKING);
    // Resets the bar, which would otherwise still show the figure of an earlier unpacking.
    setUnzipProgress(0);
}

void UpdateSceneController::sendCopyRequest()
{
    __brdebug(LOG_DEBUG, __func__, "[SCENECONTROL][REQUEST] sendCopyRequest ");
    setUpdateStatus(RunStatus::COPYING);
}

// ---- Progress feeds ----

void UpdateSceneController::sendStorageHardSize(double storageHardSize)
{
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][HDD][SIZE] HardSize => [ %f ]", storageHardSize);
    setStorageHardSize(storageHardSize);
}

void UpdateSceneController::sendStorageHardFreeSize(double storageHardFreeSize)
{
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][HDD][FREE][SIZE] HardFreeSize => [ %f ]", storageHardFreeSize);
    setStorageHardFreeSize(storageHardFreeSize);
}

void UpdateSceneController::sendStorageUSBSize(double storageUSBSize)
{
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][USB][SIZE] USBSize => [ %f ]", storageUSBSize);
    setStorageUSBSize(storageUSBSize);
}

void UpdateSceneController::sendTotalDownloadSize(QString totalSize)
{
    bool ok = false;
    // The text must be a plain decimal byte count. Shifting by 20 divides by 1048576 and drops the
    // rest, so "5368709120" is stored as 5120. A text that does not parse, such as a negative
    // number, is stored as 0.
    const qulonglong bytes = totalSize.toULongLong(&ok, 10);
    const ulong mebibytes = ok ? static_cast<ulong>(bytes >> 20) : 0;
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][USB][FREE][SIZE] TotDownload_USBSize => [ %s ][ %d ]",
              totalSize.toUtf8().constData(), static_cast<int>(mebibytes));
    setTotalSize(mebibytes);
}

void UpdateSceneController::sendDownloadPrograss(QString progress)
{
    // Parsed, cut to a whole number and then limited to 0 to 100: "57.9" gives 57, "130" gives
    // 100, and an unreadable text gives 0.
    const int value = std::max(0, std::min(100, wholeNumber(number(progress))));
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][DOWNLOAD][PROGRESS] Prograss => [ %s ],length = [ %d ] val = [ %d ]",
              progress.toUtf8().constData(), static_cast<int>(progress.length()), value);
    // Passed without force, so a late or unreadable feed cannot pull the bar back: after 60, a 40
    // or a 0 is ignored.
    setDownloadPrograss(value, false);
}

void UpdateSceneController::sendCopyPrograss(QString progress)
{
    const int value = std::max(0, std::min(100, wholeNumber(number(progress))));
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][COPY][PROGRESS] CopyPrograss => [ %s ],length = [ %d ] val = [ %d ]",
              progress.toUtf8().constData(), static_cast<int>(progress.length()), value);
    // Stored as it comes. Unlike the download figure, the copy figure may fall, so a second copy
    // can start again from 0 without a reset.
    setCopyPrograss(value);
}

void UpdateSceneController::sendUnzipProgress(QString progress)
{
    setUnzipProgress(std::max(0, std::min(100, wholeNumber(number(progress)))));
}

void UpdateSceneController::sendDownRemainTime(double time)
{
    // A value that is not finite becomes 0 and is shown as such, while a negative one reaches
    // setDownRemainTime and is ignored there, leaving the previous time in place.
    const int seconds = wholeNumber(time);
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][REMAIN][TIME] sendDownRemainTime => [ %d ]", seconds);
    setDownRemainTime(seconds);
}

void UpdateSceneController::sendCopyRemainTime(double time)
{
    const int seconds = wholeNumber(time);
    if (seconds < 0) return;
    // Download and copy share this one field, and the signal sent here is the download one, so
    // whatever listens for the download's remaining time also follows the copy.
    mRemainTime = seconds;
    emit downRemainTimeChanged();
}

void UpdateSceneController::sendDownloadSpeed(double speed)
{
    const int bytes = wholeNumber(speed);
    __brdebug(LOG_INFO, __func__, "[SCENECONTROL][DOWNLOAD][SPEED] sendDownloadSpeed => [ %d MB ]", bytes);
    // The speed comes in as bytes and the division is done on ints, so the pages get whole
    // mebibytes: 5767168 gives 5, not 5.5. Anything below 1048576 shows as 0.
    setDownloadSpeed(static_cast<float>(bytes / static_cast<int>(BYTES_PER_MIB)));
}

void UpdateSceneController::sendCopySpeed(double speed)
{
    setDownloadSpeed(static_cast<float>(wholeNumber(speed) / static_cast<int>(BYTES_PER_MIB)));
}

// ---- Property writes ----

void UpdateSceneController::setRunProgress(RunProgress const& sample)
{
    const int percent = sample.percent();
    {
        std::lock_guard<std::mutex> lock(mLock);
        mRunProgress = figuresOf(sample);
    }
    // The single figures tell the same.
    setReceiveSize(static_cast<ulong>(sample.done >> 20));
    // Both sizes are cut to whole mebibytes by the shift, while the map keeps the byte counts.
    setTotalSize(static_cast<ulong>(sample.total >> 20));
    // Forced, because a sample is taken as the truth even when it is lower than the figure shown,
    // as when a new run begins again at 0.
    setDownloadPrograss(percent, true);
    // Divided as doubles, so a fraction survives here: 5767168 gives 5.5. Zero or a negative speed
    // gives 0.
    setDownloadSpeed(sample.speed > 0 ? static_cast<float>(sample.speed / BYTES_PER_MIB) : 0.0f);
    // Raised to 0 because setDownRemainTime ignores negative values and would leave an old time
    // standing.
    setDownRemainTime(std::max(0, sample.remain));
    // Sent last, so a handler of this signal finds the single properties already written from the
    // same sample.
    emit runProgressChanged();
}

QVariantMap UpdateSceneController::getRunProgress() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mRunProgress;
}

void UpdateSceneController::setDeviceConnect(int deviceConnect)
{
    // The exchange stores and compares in one step. When two threads report the same new value,
    // only the first sees a difference and signals; a repeated value signals nothing.
    if (mDeviceConnect.exchange(deviceConnect) == deviceConnect) return;
    emit deviceConnectChanged();
}

void UpdateSceneController::setUpdateStatus(int updateStatus)
{
    mUpdateStatus = updateStatus;
    emit updateStatusChanged();
}

void UpdateSceneController::setTotalSize(ulong totalSize)
{
    mTotalSize = totalSize;
    emit totalSizeChanged();
}

void UpdateSceneController::setReceiveSize(ulong receiveSize)
{
    mReceiveSize = receiveSize;
    emit receiveSizeChanged();
}

void UpdateSceneController::setDownRemainTime(int remainTime)
{
    if (remainTime < 0) return;
    mRemainTime = remainTime;
    emit downRemainTimeChanged();
}

// Writes the same field as setDownRemainTime but signals with copyRemainTimeChanged, which carries
// the value. Negative times are ignored.
void UpdateSceneController::setCopyRemainTime(int time)
{
    if (time < 0) return;
    mRemainTime = time;
    emit copyRemainTimeChanged(time);
}

void UpdateSceneController::setDownloadSpeed(float downSpeed)
{
    mDownloadSpeed = downSpeed;
    emit downloadSpeedChanged();
}

void UpdateSceneController::setDownloadPrograss(int prograss, bool force)
{
    // Without force only a higher value gets through; an equal one is dropped too, which saves a
    // signal for each repeated feed. With force the value is stored and signalled whatever stood
    // there.
    if (!force && prograss <= mDownloadPrograss) return;
    mDownloadPrograss = prograss;
    emit downloadPrograssChanged();
}

void UpdateSceneController::setCopyPrograss(int prograss)
{
    mCopyPrograss = prograss;
    emit copyPrograssChanged();
}

void UpdateSceneController::setUnzipProgress(int progress)
{
    mUnzipProgress = progress;
    emit unzipProgressChanged(progress);
}

void UpdateSceneController::setVehicleType(int vehicleType)
{
    mVehicleType = vehicleType;
    emit vehicleTypeChanged();
}

void UpdateSceneController::setVehicleModel(int vehicleMode)
{
    mVehicleModel = vehicleMode;
    emit vehicleModelChanged();
}

void UpdateSceneController::setDeviceSelected(int deviceSelected)
{
    mDeviceSelected = deviceSelected;
    emit deviceSelectChanged();
}

void UpdateSceneController::setStorageHardSize(double storageHardSize)
{
    mStorageHardSize = storageHardSize;
    emit deviceStorageHardSizeChanged();
}

void UpdateSceneController::setStorageHardFreeSize(double storageHardFreeSize)
{
    mStorageHardFreeSize = storageHardFreeSize;
    emit deviceStorageHardFreeSizeChanged();
}

void UpdateSceneController::setStorageUSBSize(double storageUSBSize)
{
    mStorageUSBSize = storageUSBSize;
    emit deviceStorageUSBSizeChanged();
}

// Stores the path without a signal, so a change is not announced to the pages.
void UpdateSceneController::setStorageUSBPath(QString path)
{
    std::lock_guard<std::mutex> lock(mLock);
    mStorageUSBPath = path;
}

void UpdateSceneController::setFormatState(bool nFormatState)
{
    mFormatState = nFormatState;
    emit formatStateChanged();
}

// The shared way of writing a text property. The member must be a field of this object that is
// read through text(), and changed is the signal that belongs to it; a mismatched pair would
// compile and notify the wrong property.
void UpdateSceneController::setText(QString& member, QString const& text, void (UpdateSceneController::*changed)())
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        member = text;
    }
    // Emitted outside the lock: a directly connected handler usually reads the property back at
    // once, and locking the same std::mutex again on this thread would deadlock.
    emit(this->*changed)();
}

QString UpdateSceneController::text(QString const& member) const
{
    // Held until the return value has been copied, so a reader on another thread cannot meet a
    // string that is being assigned.
    std::lock_guard<std::mutex> lock(mLock);
    return member;
}

QString UpdateSceneController::getSWVersion()
{
    return text(mSWVersion);
}

void UpdateSceneController::setSWVersion(QString userMode)
{
    setText(mSWVersion, userMode, &UpdateSceneController::sWVersionChanged);
}

QString UpdateSceneController::getVehicleImagePath()
{
    return text(mVehicleImagePath);
}

void UpdateSceneController::setVehicleImagePath(QString vehicleImagePath)
{
    setText(mVehicleImagePath, vehicleImagePath, &UpdateSceneController::vehicleImagePathChanged);
}

QString UpdateSceneController::getVehicleName()
{
    return text(mVehicleName);
}

void UpdateSceneController::setVehicleName(QString vehicleName)
{
    setText(mVehicleName, vehicleName, &UpdateSceneController::vehicleNameChanged);
}

QString UpdateSceneController::getVehicleNavi()
{
    return text(mVehicleNavi);
}

void UpdateSceneController::setVehicleNavi(QString vehicleNavi)
{
    setText(mVehicleNavi, vehicleNavi, &UpdateSceneController::vehicleNaviChanged);
}

QString UpdateSceneController::getVehicleSaveType()
{
    return text(mVehicleSaveType);
}

void UpdateSceneController::setVehicleSaveType(QString vehicleSaveType)
{
    setText(mVehicleSaveType, vehicleSaveType, &UpdateSceneController::vehicleSaveTypeChanged);
}

QString UpdateSceneController::btidString() const
{
    return text(mBTIDString);
}

void UpdateSceneController::setBTIDString(QString const& id)
{
    setText(mBTIDString, id, &UpdateSceneController::bTIDStringChanged);
}

void UpdateSceneController::setUpdateNetworkState(int networkState)
{
    __brdebug(LOG_INFO, __func__, "[UPDATE][NETWORK][STATE] state: %d", networkState);
    // Any value other than 0 counts as connected, negative ones included.
    mUpdateNetworkState = networkState != 0;
    emit updateNetworkStateChanged();
}

void UpdateSceneController::setRemovableDetectState(int removableDetectState)
{
    __brdebug(LOG_INFO, __func__, "[UPDATE][REMOVE][DETECT][STATE] state: %d", removableDetectState);
    mRemovableDetectState = removableDetectState;
    emit removableDetectStateChanged();
}

void UpdateSceneController::setTempFileDeleteCheck(bool check)
{
    __brdebug(LOG_INFO, __func__, "[UPDATE][TEMP][FILE][DEL][CHECK] check: %d", check ? 1 : 0);
    mTempFileDeleteCheck = check;
    emit tempFileDeleteCheckChanged();
}

QString UpdateSceneController::getCopyMessaeState()
{
    return text(mCopyErrorFileName);
}

void UpdateSceneController::setCopyMessaeState(QString copyErrorFileName)
{
    std::lock_guard<std::mutex> lock(mLock);
    mCopyErrorFileName = copyErrorFileName;
}

QString UpdateSceneController::getDealerFreeSize()
{
    return text(mDealerFreeSize);
}

void UpdateSceneController::setDealerFreeSize(QString freeSize)
{
    std::lock_guard<std::mutex> lock(mLock);
    mDealerFreeSize = freeSize;
}

QString UpdateSceneController::getError() const
{
    return text(mError);
}

// Like the copy error file name and the dealer free size, the error text is stored without a
// signal; the pages see it when they next ask for it.
void UpdateSceneController::setError(QString const& error)
{
    std::lock_guard<std::mutex> lock(mLock);
    mError = error;
}

// ---- Records for the pages ----

void UpdateSceneController::setDownloadErrorKind(int kind)
{
    mDownloadErrorKind = kind;
}

QString UpdateSceneController::getDownloadErrorCode()
{
    // The digit in front of each text is the kind's own number. A kind other than 6 or 5 is
    // answered as the file size error, so a new kind needs its own case here.
    switch (mDownloadErrorKind) {
    case KIND_DOWNLOAD: return QStringLiteral("6: ERR_DOWNLOAD");
    case KIND_NUM_SPAN: return QStringLiteral("5: ERR_AG_NUMSPAN");
    default: return QStringLiteral("1: ERR_FILE_SIZE");
    }
}

// Derives the error kind from the scene being shown: SCENE_UPDATE_ERROR sets 5, which
// getDownloadErrorCode then answers as "5: ERR_AG_NUMSPAN". Other scenes leave the last kind in
// place, so it can still be read after the page has moved on.
void UpdateSceneController::setValueScene(qlonglong nScene)
{
    switch (nScene) {
    case SCENE_UPDATE_ERROR: mDownloadErrorKind = KIND_NUM_SPAN; break;
    case SCENE_DOWNLOAD_FILE_SIZE_ERROR: mDownloadErrorKind = KIND_FILE_SIZE; break;
    case SCENE_DOWNLOAD_INFO: mDownloadErrorKind = KIND_DOWNLOAD; break;
    default: break;
    }
}

void UpdateSceneController::setDiskLackOfSpaceInfo(double const& remaining, double const& required, bool retry)
{
    QVariantMap space;
    const QString language = mScenes->getCurrentLanguage();
    // The unit after the figure without a blank; megabytes below a gigabyte (of 2^30 bytes).
    const auto sizeText = [&language](double gigabytes) {
        const localeformat::ShownSize size = localeformat::shownSize(gigabytes, localeformat::BINARY_GB);
        return localeformat::number(size.value, size.decimals, language) + localeformat::unitName(size.unit, language);
    };
    // The remaining size ends in a blank and the required size does not, so a page that joins
    // texts has to count on that difference.
    space["remainingSpace"] = sizeText(remaining) + " ";
    space["requiredSpace"] = sizeText(required);
    // A run that found the drive full can be tried again.
    space["retry"] = retry;
    // Taken only once the map is complete. The language and format calls stay outside the lock,
    // and a reader gets either the whole old map or the whole new one.
    std::lock_guard<std::mutex> lock(mLock);
    mRemovableSpace = space;
}

// Replaces the map that setDiskLackOfSpaceInfo fills, so the later of the two calls decides what
// getRemovableSpace returns.
void UpdateSceneController::setRemovableSpace(QVariantMap space)
{
    std::lock_guard<std::mutex> lock(mLock);
    mRemovableSpace = space;
}

QVariantMap UpdateSceneController::getRemovableSpace()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mRemovableSpace;
}

// Takes a snapshot of the selection for the completion page. Later changes of the drive or vehicle
// do not show in getUpdateCompleteData until this is called again.
void UpdateSceneController::setUpdateCompleteData()
{
    SceneController& scenes = *mScenes;
    scenes.setSceneUpdateCompleteData();
    QVariantMap data;
    data["selectedDiskIndex"] = scenes.getSelectedDiskIndex();
    data["storageType"] = scenes.getStorageType();
    data["selectedDeviceDeviceName"] = scenes.getSelectedDeviceName();
    data["selectedStorageFolder"] = QDir::toNativeSeparators(scenes.getStorageFolder());
    data["selectedVehicleNameEng"] = scenes.getStrSelectedVehicleNameEng();
    // The folder the vehicle's files went to in the download folder: named after its descriptor,
    // which the English vehicle name need not match.
    data["selectedVehicleFolder"] = QDir::toNativeSeparators(QString::fromStdString(scenes.selectedVehicleFolder()));
    data["selectedDrivePathInfo"] = QString::fromUtf8(scenes.getSelectDrivePath().c_str());
    // The scene controller is asked without the lock held; only the swap of the finished map is
    // guarded.
    std::lock_guard<std::mutex> lock(mLock);
    mUpdateCompleteData = data;
}

QVariantMap UpdateSceneController::getUpdateCompleteData()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mUpdateCompleteData;
}

void UpdateSceneController::setMapFolderError(int page, int action)
{
    mMapFolderErrorPage = page;
    mMapFolderErrorAction = action;
}

QVariantList UpdateSceneController::getMapFolderError()
{
    // A list with a single map in it, so the page reads element 0 and its page and action keys.
    return {QVariantMap{{"page", mMapFolderErrorPage.load()}, {"action", mMapFolderErrorAction.load()}}};
}

void UpdateSceneController::setDealerPlayState(int page, int action)
{
    mDealerPlayPage = page;
    mDealerPlayAction = action;
}

QVariantList UpdateSceneController::getDealerPlayState()
{
    return {QVariantMap{{"page", mDealerPlayPage.load()}, {"action", mDealerPlayAction.load()}}};
}

void UpdateSceneController::setHardDiskDataCopyMode(bool state)
{
    // Switching on first restores the vehicle data in the scene controller and then in the vehicle
    // manager, and raises the flag after that, so whoever sees the mode on finds the data already
    // replaced. Switching off touches the flag alone.
    if (state) {
        // The finished download's vehicle again, for a copy to another drive.
        mScenes->vehicleDataReplace();
        if (VehicleManager* vehicles = mVehicleManager) vehicles->vehicleDataReplace();
    }
    mHardDiskDataCopyMode = state;
}

// ---- Queries ----

QString UpdateSceneController::getSelectedSaveStorage()
{
    const SceneController& scenes = *mScenes;
    const StorageDeviceList drives = scenes.getSelectDiskInfo();
    // With no drive selected the answer is an empty text; the test also protects the front()
    // below, which is undefined on an empty list.
    if (drives.empty()) return QString();
    const StorageDeviceInfo& drive = drives.front().second;
    QString label = QString::fromUtf8(drive.volumeName.c_str());
    // Only an index other than 0 gets the drive's total size in brackets; index 0 gets its own
    // text without a size.
    if (scenes.getSelectedDiskIndex() != 0)
        label += " " + DefLanguages::tr("LID_PC_20200_04") + " (" +
                 localeformat::size(drive.totalSize, localeformat::BINARY_GB, scenes.getCurrentLanguage()) + ")";
    else
        label += " " + DefLanguages::tr("LID_PC_20200_05");
    return label;
}

QVariantMap UpdateSceneController::getVehicleMatchInfoState()
{
    // Stays empty without a vehicle manager, so the page then finds none of the keys. The stored
    // copy is overwritten in that case as well.
    QVariantMap fields;
    if (const VehicleManager* manager = mVehicleManager) {
        const VehicleMatchState state = manager->getVehicleMatchState();
        fields["RemovableState"] = state.RemovableState;
        fields["MatchState"] = state.MatchState;
        fields["RegisterState"] = state.RegisterState;
        fields["RepresentativeState"] = state.RepresentativeState;
        fields["LastModeState"] = state.LastModeState;
        fields["OtherBrandState"] = state.OtherBrandState;
        fields["SameSoftWareState"] = state.SameSoftWareState;
        fields["StoragePathState"] = state.StoragePathState;
    }
    std::lock_guard<std::mutex> lock(mLock);
    mVehicleMatchInfo = fields;
    return mVehicleMatchInfo;
}

// Searches the removable drives in their listed order and stops at the first whose configuration
// folder yields an id that is not empty; ids on later drives are not looked at.
QString UpdateSceneController::getBTID()
{
    QString id;
    StorageDeviceList drives;
    if (VehicleManager* manager = mVehicleManager) manager->getRemovableDriveInfo(drives);
    for (const auto& drive : drives) {
        std::string found;
        if (FileUtils::requestBTDataDir(drive.second.volumePath + "/Data/Common/Configuration", found) &&
            !found.empty()) {
            id = QString::fromUtf8(found.c_str());
            break;
        }
    }
    // Also called when nothing was found, so the property is cleared and does not keep the id of a
    // drive that has been pulled out.
    setBTIDString(id);
    return id;
}

// Returns the number of removable drives, not just yes or no; without a facade it is 0.
int UpdateSceneController::getRemovableExist()
{
    HPlatformInterface* facade = mFacade;
    return facade ? static_cast<int>(facade->getRemovableDriveInfo().size()) : 0;
}

bool UpdateSceneController::getNetWorkState()
{
    HPlatformInterface* facade = mFacade;
    return facade && facade->requestNetworkState();
}

bool UpdateSceneController::packageFitsSelectedDrive()
{
    DriveFormatFlow* flow = mDriveFlow;
    // Without a drive flow the answer is yes, unlike the other queries here, whose fallback is a
    // no, a zero or -1. A missing flow therefore does not hold the page back.
    return !flow || flow->packageFitsSelectedDrive();
}

int UpdateSceneController::getStorageDeviceInfoRemoveState()
{
    DriveFormatFlow* flow = mDriveFlow;
    return flow ? flow->getStorageDeviceInfoRemoveState() : 0;
}

bool UpdateSceneController::getExistDirectory(QString path)
{
    return QDir(path).exists();
}

bool UpdateSceneController::requestUrlResposeStatus()
{
    HPlatformInterface* facade = mFacade;
    if (!facade) return false;
    // The scene controller's system-guide link; no link answers nothing.
    const QString link = mScenes->getSystemInfoUrl();
    return !link.isEmpty() && facade->requestUrlResposeStatus(link.toUtf8().toStdString());
}

QString UpdateSceneController::getCalculateNeedSpaceInf()
{
    HPlatformInterface* facade = mFacade;
    // "-1" means there is no facade to ask. A figure that does not fit an int comes out as "0", by
    // way of wholeNumber.
    return QString::number(facade ? wholeNumber(facade->getCalculateNeedSpaceInf()) : -1);
}

QString UpdateSceneController::getDataCapacity()
{
    HPlatformInterface* facade = mFacade;
    return QString::number(facade ? facade->getDataCapacity() : -1);
}

QString UpdateSceneController::getDataCapacityDouble()
{
    HPlatformInterface* facade = mFacade;
    // The -1 for a missing facade does not reach the page here: dataCapacityText turns it into
    // "0.1", whereas getDataCapacity shows "-1".
    return dataCapacityText(facade ? facade->getDataCapacityDouble() : -1);
}

QString UpdateSceneController::dataCapacityText(double gigabytes)
{
    // Written as a negated comparison so that NaN is caught as well, since it fails every
    // comparison. Everything below 0.1, such as 0.05 or -1, is shown as "0.1".
    if (!(gigabytes >= 0.1)) return QStringLiteral("0.1");
    // Below 1 the figure is rounded to one decimal, so 0.54 gives "0.5" and 0.96 gives "1.0". From
    // 1 on the fraction is cut, so 7.9 gives "7".
    if (gigabytes < 1) return QString::number(gigabytes, 'f', 1);
    return QString::number(std::trunc(gigabytes), 'f', 0);
}

int UpdateSceneController::getStringWidth(QString srcString, int fontPixelSize, bool bold)
{
    // A copy of the application's default font, so the size and weight set here leave the
    // application alone. The result matches the drawn text only if the page uses that same font
    // family.
    QFont font = QGuiApplication::font();
    font.setPixelSize(fontPixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return QFontMetrics(font).horizontalAdvance(srcString);
}

// Picks the settings key of the current brand. For any other brand it returns false and leaves key
// untouched, so callers must test the result before using the key.
bool UpdateSceneController::searchVersionKey(int& key) const
{
    switch (mScenes->getBrandNumber()) {
    case BRAND_LM: key = inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS; return true;
    case BRAND_TV: key = inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_TEV; return true;
    case BRAND_CV: key = inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_CORVANE; return true;
    default: return false;
    }
}

std::string UpdateSceneController::getExistSearchVersionCheckBrandShowHide()
{
    int key = 0;
    HPlatformInterface* facade = mFacade;
    std::string value;
    // For a missing facade or a brand without a key the value stays empty, which
    // getSearchVersionCheckBoxState reads as unchecked.
    if (facade && searchVersionKey(key))
        facade->getVtlINI(static_cast<inihelper::eKeyOfINI>(key), value, inihelper::SECTION_COMMON);
    return value;
}

bool UpdateSceneController::getSearchVersionCheckBoxState()
{
    return getExistSearchVersionCheckBrandShowHide() == "checked";
}

void UpdateSceneController::setSearchVersionCheckBoxState(bool isCheck)
{
    int key = 0;
    HPlatformInterface* facade = mFacade;
    // Unchecking writes an empty text under the key. The reader compares with exactly "checked",
    // so an empty value counts as off.
    if (facade && searchVersionKey(key))
        facade->setVtlINI(static_cast<inihelper::eKeyOfINI>(key), isCheck ? "checked" : "", inihelper::SECTION_COMMON);
}

// ---- Pass-through actions ----

void UpdateSceneController::sendVehicleBackKey()
{
    // Does nothing without a vehicle manager. The two methods below treat a missing update manager
    // the same way.
    if (VehicleManager* manager = mVehicleManager) manager->vehicleChangeScreenBackKey();
}

void UpdateSceneController::setLastMode()
{
    if (UpdateManager* run = mUpdateManager) run->setLastMode();
}

void UpdateSceneController::setStartDownloadCrateAtTime()
{
    if (UpdateManager* run = mUpdateManager) run->setStartDownloadCrateAtTime();
}

// Opens the nearest folder above the path that the opener accepts. The path itself is not tried:
// "C:/a/b/c.txt" leads to "C:/a/b", then "C:/a", then "C:". A path without a forward slash returns
// false at once, so native Windows separators must be converted first.
bool UpdateSceneController::sendOpenParentFolder(QString path)
{
    UrlOpener opener;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Called through a copy, so mLock is not held while the system opens a folder and
        // setUrlOpener is not kept waiting.
        opener = mOpener;
    }
    for (int cut = path.lastIndexOf('/'); cut >= 0; cut = path.lastIndexOf('/')) {
        // Each round removes at least the slash it found, so the path keeps getting shorter and
        // the loop ends.
        path.truncate(cut);
        if (opener(QUrl::fromLocalFile(path))) return true;
    }
    return false;
}

void UpdateSceneController::sendDebugLogD4(QString deviceName)
{
    HPlatformInterface* facade = mFacade;
    // Without a facade the entry is dropped, not kept for later.
    if (!facade) return;
    facade->addState(std::move(errorlog::ErrorLog(0, 4).addArgument(errorlog::_DeviceName(deviceName.toUtf8().toStdString()))));
}
