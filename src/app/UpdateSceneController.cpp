#include "app/UpdateSceneController.h"

#include "core/log/Log.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/vehicle/DriveFormatFlow.h"
#include "managers/vehicle/VehicleManager.h"
#include "storage/UpdateState.h"

#include <QCoreApplication>

namespace {

constexpr int PAUSED = 3;
constexpr int FROM_PAGE = 10;

QString gbText(double size)
{
    return QString::number(size, 'f', 2) + "GB";
}

} // namespace

UpdateSceneController::UpdateSceneController() : QObject(nullptr)
{
    if (QCoreApplication::instance()) moveToThread(QCoreApplication::instance()->thread());
}

UpdateSceneController* UpdateSceneController::getInstance()
{
    static UpdateSceneController* instance = new UpdateSceneController();
    return instance;
}

void UpdateSceneController::setEventListener(IHSceneListener* listener)
{
    mListener = listener;
}

void UpdateSceneController::onUpdateSceneState(int state, int type)
{
    if (IHSceneListener* listener = mListener) listener->onUpdateSceneState(state, type);
}

void UpdateSceneController::onUpdatePageSceneState(int page, int action)
{
    if (IHSceneListener* listener = mListener) listener->onUpdatePageSceneState(page, action);
}

void UpdateSceneController::sendDownloadStart()
{
    onUpdateSceneState(UpdateStateDownloadStart, FROM_PAGE);
}

void UpdateSceneController::sendDownloadPause()
{
    setUpdateStatus(PAUSED);
    onUpdateSceneState(UpdateStateDownloadStop, FROM_PAGE);
}

void UpdateSceneController::setUpdateStatus(int status)
{
    mUpdateStatus = status;
    emit updateStatusChanged();
}

void UpdateSceneController::setTotalSize(long long size)
{
    mTotalSize = size;
    emit totalSizeChanged();
}

void UpdateSceneController::setReceiveSize(long long size)
{
    mReceiveSize = size;
    emit receiveSizeChanged();
}

void UpdateSceneController::setDownRemainTime(int seconds)
{
    mDownRemainTime = seconds;
    emit downRemainTimeChanged();
}

void UpdateSceneController::setCopyRemainTime(int seconds)
{
    mDownRemainTime = seconds;
    emit copyRemainTimeChanged(seconds);
}

void UpdateSceneController::setDownloadSpeed(float speed)
{
    mDownloadSpeed = speed;
    emit downloadSpeedChanged();
}

void UpdateSceneController::setDownloadPrograss(int progress)
{
    mDownloadPrograss = progress;
    emit downloadPrograssChanged();
}

void UpdateSceneController::setRemovableDetectState(int state)
{
    __brdebug(LOG_INFO, __func__, "[UPDATE][REMOVE][DETECT][STATE] state: %d", state);
    mRemovableDetectState = state;
    emit removableDetectStateChanged();
}

QString UpdateSceneController::getCopyErrorFileName() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mCopyErrorFileName;
}

void UpdateSceneController::setCopyErrorFileName(QString const& name)
{
    std::lock_guard<std::mutex> lock(mLock);
    mCopyErrorFileName = name;
}

void UpdateSceneController::setDiskLackOfSpaceInfo(double remaining, double required)
{
    std::lock_guard<std::mutex> lock(mLock);
    mDiskRemainSize = gbText(remaining);
    mDiskRequiredSize = gbText(required);
}

QString UpdateSceneController::getDiskRemainSize() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mDiskRemainSize;
}

QString UpdateSceneController::getDiskRequiredSize() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mDiskRequiredSize;
}

void UpdateSceneController::setUpdateCompleteData()
{
    mCompleteTotalSize = mTotalSize.load();
}

void UpdateSceneController::setVehicleSide(VehicleManager* manager, DriveFormatFlow* flow)
{
    mVehicleManager = manager;
    mDriveFlow = flow;
}

int UpdateSceneController::getStorageDeviceInfoRemoveState()
{
    DriveFormatFlow* flow = mDriveFlow;
    return flow ? flow->getStorageDeviceInfoRemoveState() : 0;
}

QVariantMap UpdateSceneController::getVehicleMatchInfoState() const
{
    QVariantMap fields;
    const VehicleManager* manager = mVehicleManager;
    if (!manager) return fields;
    const VehicleMatchState state = manager->getVehicleMatchState();
    fields["RemovableState"] = state.RemovableState;
    fields["MatchState"] = state.MatchState;
    fields["RegisterState"] = state.RegisterState;
    fields["RepresentativeState"] = state.RepresentativeState;
    fields["LastModeState"] = state.LastModeState;
    fields["OtherBrandState"] = state.OtherBrandState;
    fields["SameSoftWareState"] = state.SameSoftWareState;
    fields["StoragePathState"] = state.StoragePathState;
    return fields;
}

void UpdateSceneController::sendVehicleBackKey()
{
    if (VehicleManager* manager = mVehicleManager) manager->vehicleChangeScreenBackKey();
}
