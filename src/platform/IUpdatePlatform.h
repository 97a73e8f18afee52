#pragma once

#include "download/DownloadRunPlan.h"
#include "platform/IPlatformErrorLog.h"
#include "platform/IPlatformEvents.h"
#include "platform/IPlatformSettings.h"
#include "server/DownloadCheckInfo.h"
#include "storage/StorageDeviceInfo.h"
#include "storage/UpdateState.h"

#include <memory>
#include <string>
#include <vector>

class CopyBlockInfo;
class INFFileData;
class VersionFileControl;
struct CopyFileInfo;

// What the update manager needs of the platform facade (which implements it): the download run, the unpacking, the
// copy engine, the drives, the run's progress figures and the server reports. Every operation
// may be called from any thread; the services report back through the facade's events.
class IUpdatePlatform : public IPlatformEvents, public IPlatformSettings, public IPlatformErrorLog {
public:
    // The download run.
    virtual eDiskInfo getSelectedDiskType() = 0;
    virtual void setDownloadOneBinary(bool oneBinary) = 0;
    virtual int startDownloadThreadFunction(DownloadRunPlan plan) = 0;
    virtual void stopDownloadThreadFunction() = 0;
    virtual void setExternalStorageState(bool external) = 0;
    // Whether the run copies onto a drive.
    virtual bool isCopyState() = 0;
    // Copies package descriptor `index` into `out`: 1, or 0 when there is none.
    virtual int getINFFileDataList(int index, INFFileData& out) = 0;
    virtual std::string getVehicleImagesPath() = 0;
    virtual void getRemovableStorageNavigationVersionInfo(VersionFileControl& version, std::string const& path) = 0;

    // The .ver state of the process-wide descriptor; false when it was not written.
    virtual bool setVerFileVectorFlag(std::string downloadDir, std::string folder, std::string fileName, char flag) = 0;
    virtual bool addVerFileDblDecomVector(std::string downloadDir, std::vector<CopyFileInfo>& files, std::string region,
                                          std::string subRegion) = 0;

    // Unpacking.
    virtual void requestUnZipArChivedFile(std::string const& archive, std::string const& target, INFFileData data,
                                          int index) = 0;
    virtual void requestUnZipArchivedFinish() = 0;
    virtual bool isDoubleCompressedFile(std::string fileName) = 0;
    virtual std::string getDoubleCompressFolder(std::string fileName) = 0;
    // Lists the files of the inner archive `zipPath` with sources under `srcDir` and
    // destinations under `dstDir`; false when it cannot be read.
    virtual bool makeDblDecomCopyFileInfo(std::string const& zipPath, std::string srcDir, std::string dstDir,
                                          std::vector<CopyFileInfo>& files) = 0;

    // The copy engine. A new block belongs to the caller until requestFileCopy takes it.
    virtual std::unique_ptr<CopyBlockInfo> newCopyBlockInfo() = 0;
    virtual bool pushCopyFileInfo(CopyBlockInfo& block, std::string& src, std::string& dst, long long fileTotalBytes,
                                  long long crc, int index) = 0;
    virtual bool pushCopyFileInfo(CopyBlockInfo& block, std::string& src, std::string& dst, INFFileData const& data,
                                  int index) = 0;
    virtual bool requestFileCopy(std::unique_ptr<CopyBlockInfo> block, bool notify) = 0;
    virtual void requestAbortFileCopy() = 0;
    virtual void requestPauseFileCopy() = 0;
    virtual void requestResumeFileCopy() = 0;
    virtual void closeCopyService() = 0;
    virtual void setDecompressCompleted(bool completed) = 0;

    // Drives: the attached removable drives; total and free size (10^9 bytes) of a path's volume.
    virtual StorageDeviceList getRemovableDriveInfo() = 0;
    virtual void getFreeSize(std::string const& path, double& total, double& free) = 0;

    // The run's progress figures.
    virtual void initCopyBytes(long long bytes) = 0;
    virtual void setCopySpeed(long long speed) = 0;
    virtual void setCopyRemainFiles(long long files) = 0;
    virtual void setCopyRemainSeconds(long long seconds) = 0;
    virtual long long getCopyRemainSeconds() = 0;
    virtual void addCopyTotalBytes(long long delta) = 0;
    virtual void setArchiveBytes(long long bytes) = 0;
    virtual long long getDownloadReceivedTotalBytes() = 0;

    // The facade's own event entries: what is sent there reaches every subscribed listener.
    virtual void onDownloadState(eHUpdateManagerState const& state, long long bytesReceived, long long bytesTotal,
                                 float speed, int progress, int remain) = 0;
    virtual void onFileArchiveError(UpdateError const& error) = 0;

    // Server reports, queued on the request thread.
    virtual int requestDownloadCheck(DownloadCheckInfo const& info) = 0;
    virtual void requestToSendVCRM(std::string const& filePath, std::string const& termCode) = 0;
};
