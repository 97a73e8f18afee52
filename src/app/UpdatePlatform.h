/*
 * Adapts the platform facade to the interface the update manager works with, so that the manager
 * depends on IUpdatePlatform and not on the facade's type. FacadeCommon supplies facade() and the
 * inherited constructors; the class adds no data of its own, so progress figures and copy blocks
 * are kept elsewhere. Every operation is an override, which makes the compiler reject a signature
 * that drifts from the interface. Changing an operation therefore means changing the interface and
 * this class together.
 */
#pragma once

#include "app/FacadeCommon.h"
#include "managers/update/IUpdatePlatform.h"

#include <string>
#include <utility>
#include <vector>

// The platform facade as the update manager reaches it: each operation forwards to the facade's.
class UpdatePlatform : public FacadeCommon<IUpdatePlatform> {
public:
    using FacadeCommon::FacadeCommon;

    // Returned by value, so the caller's string does not change when the path is set anew later.
    std::string getDownloadSavePath() override { return facade().getDownloadSavePath(); }
    // The facade's result is cast to the enum the manager uses; an out-of-list value is not caught
    // here.
    eDiskInfo getSelectedDiskType() override { return static_cast<eDiskInfo>(facade().getSelectedDiskType()); }
    void setDownloadOneBinary(bool oneBinary) override { facade().setDownloadOneBinary(oneBinary); }
    // The plan is taken by value and moved along, so a caller that still needs its plan passes a
    // copy, and one that is done with it can move it in.
    int startDownloadThreadFunction(DownloadRunPlan plan) override
    {
        return facade().startDownloadThreadFunction(std::move(plan));
    }
    void stopDownloadThreadFunction() override { facade().stopDownloadThreadFunction(); }
    void setExternalStorageState(bool external) override { facade().setExternalStorageState(external); }
    bool isCopyState() override { return facade().isCopyState(); }
    int getINFFileDataList(int index, INFFileData& out) override { return facade().getINFFileDataList(index, out); }
    void getVehicleImagesPath(std::string& path) override { facade().getVehicleImagesPath(path); }
    // The facade gets the caller's `version` and `path` themselves, so whatever it writes is
    // visible after the call.
    void getRemovableStorageNavigationVersionInfo(VersionFileControl& version, std::string& path) override
    {
        facade().getRemovableStorageNavigationVersionInfo(version, path);
    }

    // The bool is the facade's own answer and is passed on, not evaluated. The strings are moved
    // and must not be read after the call in this body.
    bool setVerFileVectorFlag(std::string downloadDir, std::string folder, std::string fileName, char flag) override
    {
        return facade().setVerFileVectorFlag(std::move(downloadDir), std::move(folder), std::move(fileName), flag);
    }
    // Only the strings are moved; `files` stays a reference, so the caller keeps its vector along
    // with any change the facade makes to it.
    bool addVerFileDblDecomVector(std::string downloadDir, std::vector<CopyFileInfo>& files, std::string region,
                                  std::string subRegion) override
    {
        return facade().addVerFileDblDecomVector(std::move(downloadDir), files, std::move(region),
                                                 std::move(subRegion));
    }

    // Mixed passing: the two paths are borrowed from the caller, while `data` is this call's copy
    // and is moved to avoid a second one.
    void requestUnZipArChivedFile(std::string const& archive, std::string const& target, INFFileData data,
                                  int index) override
    {
        facade().requestUnZipArChivedFile(archive, target, std::move(data), index);
    }
    void requestUnZipArchivedFinish() override { facade().requestUnZipArchivedFinish(); }
    bool isDoubleCompressedFile(std::string fileName) override
    {
        return facade().isDoubleCompressedFile(std::move(fileName));
    }
    std::string getDoubleCompressFolder(std::string fileName) override
    {
        return facade().getDoubleCompressFolder(std::move(fileName));
    }
    // The manager expects a yes or no, so the facade's result is compared with 0: a result of 3
    // becomes true, 0 becomes false.
    bool makeDblDecomCopyFileInfo(std::string const& zipPath, std::string srcDir, std::string dstDir,
                                  std::vector<CopyFileInfo>& files) override
    {
        return facade().makeDblDecomCopyFileInfo(zipPath, std::move(srcDir), std::move(dstDir), files) != 0;
    }

    // The block goes out as a bare pointer, and the same pointer comes back in through
    // pushCopyFileInfo and requestFileCopy; no ownership is recorded here.
    CopyBlockInfo* newCopyBlockInfo() override { return facade().newCopyBlockInfo(); }
    // The overloads are told apart by argument count: six with a size and crc, five with an
    // INFFileData. `src` and `dst` are non-const references, so literals or temporaries cannot be
    // passed.
    bool pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst, long long fileTotalBytes,
                          long long crc, int index) override
    {
        return facade().pushCopyFileInfo(block, src, dst, fileTotalBytes, crc, index);
    }
    bool pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst, INFFileData& data,
                          int index) override
    {
        return facade().pushCopyFileInfo(block, src, dst, data, index);
    }
    bool requestFileCopy(CopyBlockInfo* block, bool notify) override { return facade().requestFileCopy(block, notify); }
    // Abort, pause and resume return nothing, so a caller learns no outcome from the call itself.
    void requestAbortFileCopy() override { facade().requestAbortFileCopy(); }
    void requestPauseFileCopy() override { facade().requestPauseFileCopy(); }
    void requestResumeFileCopy() override { facade().requestResumeFileCopy(); }
    void closeCopyService() override { facade().closeCopyService(); }
    void setDecompressCompleted(bool completed) override { facade().setDecompressCompleted(completed); }

    // Takes the caller's list by reference; whether old entries are kept or replaced is decided by
    // the facade.
    void getRemovableDriveInfo(StorageDeviceList& drives) override { facade().getRemovableDriveInfo(drives); }
    void getFreeSize(std::string const& path, double& total, double& free) override
    {
        facade().getFreeSize(path, total, free);
    }

    // These setters clamp nothing: a zero or negative number arrives at the facade as it was
    // given.
    void initCopyBytes(long long bytes) override { facade().initCopyBytes(bytes); }
    void setCopySpeed(long long speed) override { facade().setCopySpeed(speed); }
    void setCopyRemainFiles(long long files) override { facade().setCopyRemainFiles(files); }
    void setCopyRemainSeconds(long long seconds) override { facade().setCopyRemainSeconds(seconds); }
    long long getCopyRemainSeconds() override { return facade().getCopyRemainSeconds(); }
    // Takes a change, not a new total, unlike the setters around it.
    void addCopyTotalBytes(long long delta) override { facade().addCopyTotalBytes(delta); }
    void setArchiveBytes(long long bytes) override { facade().setArchiveBytes(bytes); }
    long long getDownloadReceivedTotalBytes() override { return facade().getDownloadReceivedTotalBytes(); }

    // A plain relay of six values whose order has to match the facade's; neighbours of equal type
    // would swap unnoticed.
    void onDownloadState(eHUpdateManagerState const& state, long long bytesReceived, long long bytesTotal, float speed,
                         int progress, int remain) override
    {
        facade().onDownloadState(state, bytesReceived, bytesTotal, speed, progress, remain);
    }
    void onFileArchiveError(UpdateError const& error) override { facade().onFileArchiveError(error); }

    // The returned number is the facade's; its meaning is not interpreted at this level.
    int requestDownloadCheck(DownloadCheckInfo const& info) override { return facade().requestDownloadCheck(info); }
    void requestToSendVCRM(std::string const& filePath, std::string const& termCode) override
    {
        facade().requestToSendVCRM(filePath, termCode);
    }
};
