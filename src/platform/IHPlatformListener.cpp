#include "platform/IHPlatformListener.h"

#include "core/log/Log.h"

void IHPlatformListener::onFinish(std::shared_ptr<IResponse>) {}

void IHPlatformListener::onError(ErrorResponse const&) {}

void IHPlatformListener::onDownloadState(eHUpdateManagerState const& state, long long bytesReceived,
                                         long long bytesTotal, float speed, int progress, int remain)
{
    __brdebug(LOG_INFO, "onDownloadState",
              "[DOWNLOAD][STATE] onDownloadState[%d] ReceiveByte[%llu], TotalByte[%llu], speed[%02f] progress[%d], "
              "remian[%d]",
              static_cast<int>(state), static_cast<unsigned long long>(bytesReceived),
              static_cast<unsigned long long>(bytesTotal), static_cast<double>(speed), progress, remain);
}

void IHPlatformListener::onDownloadError(UpdateError const&) {}

void IHPlatformListener::onFileCopyState(eHUpdateManagerState const& state, int const& index, long long const& copied,
                                         long long const& total, long long const& speed, int const& progress,
                                         int const& remain, std::string const& fileName)
{
    __brdebug(LOG_INFO, "onFileCopyState",
              "[COPY][FILE][STATE] state[%d], index[%d], copied[%lld], total[%lld], speed[%lld], progress[%d], "
              "remain[%d], fileName[%s]",
              static_cast<int>(state), index, copied, total, speed, progress, remain, fileName.c_str());
}

void IHPlatformListener::onFileArchiveState(eHUpdateManagerState const& state, int const& index,
                                            unsigned long long const& unzipped, unsigned long long const& total)
{
    __brdebug(LOG_INFO, "onFileArchiveState",
              "[UNZIP][STATE] onFileArchiveState[%d] ,index[%d], unZiped[%llu], totalUnZip[%llu]",
              static_cast<int>(state), index, unzipped, total);
}

void IHPlatformListener::onFileArchiveError(UpdateError const&) {}

void IHPlatformListener::onFormatState(eHUpdateManagerState const& state)
{
    __brdebug(LOG_INFO, "onFormatState", "[FORMAT][STATE] State[%d] ", static_cast<int>(state));
}

void IHPlatformListener::onDetectDriverInfo(StorageDeviceList const&, eDetectRemovableDrive const& change)
{
    switch (change) {
    case eDetectRemovableDrive::NONE:
        __brdebug(LOG_INFO, "onDetectDriverInfo", "[DETECT][DRIVER][STATE] State[NONE]");
        break;
    case eDetectRemovableDrive::INSERT:
        __brdebug(LOG_INFO, "onDetectDriverInfo", "[DETECT][DRIVER][STATE] State[INSERT]");
        break;
    case eDetectRemovableDrive::REMOVE:
        __brdebug(LOG_INFO, "onDetectDriverInfo", "[DETECT][DRIVER][STATE] State[REMOVE]");
        break;
    default: __brdebug(LOG_INFO, "onDetectDriverInfo", "[DETECT][DRIVER][STATE] State[ERROR]"); break;
    }
}

void IHPlatformListener::onNewVtlVersionInfo(std::string const& state, std::string const& verInfo)
{
    __brdebug(LOG_INFO, "onNewVtlVersionInfo", "[NEW][VERSION] state[%s] verInfo[%s]", state.c_str(), verInfo.c_str());
}

void IHPlatformListener::onVehicleImageDownload(std::string const& srcpath)
{
    __brdebug(LOG_INFO, "onVehicleImageDownload", "[DOWNLOAD][VEHICLE][IMAGE] srcpath:%s", srcpath.c_str());
}

void IHPlatformListener::onServerVersionCarInfo(std::string const& versionCarInfo, std::string const& savePath)
{
    __brdebug(LOG_INFO, "onServerVersionCarInfo", "[VERSION][CAR][INFO] versionCarInfo:%s, savePath:%s",
              versionCarInfo.c_str(), savePath.c_str());
}

void IHPlatformListener::onUpdateLimited(std::string const& limite)
{
    __brdebug(LOG_INFO, "onUpdateLimited", "[UPDATE][LIMIT] limite:%s", limite.c_str());
}
