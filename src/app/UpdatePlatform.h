#pragma once

#include "app/FacadeCommon.h"
#include "managers/update/IUpdatePlatform.h"

// The platform facade as the update manager reaches it.
class UpdatePlatform : public FacadeCommon<IUpdatePlatform> {
public:
    using FacadeCommon::FacadeCommon;

    std::string getDownloadSavePath() override;
    void setDownloadSavePath(std::string path) override;
    eDiskInfo getSelectedDiskType() override;
    void setDownloadOneBinary(bool oneBinary) override;
    int startDownloadThreadFunction(eDiskInfo const& disk) override;
    void stopDownloadThreadFunction() override;
    void setExternalStorageState(bool external) override;
    bool isCopyState() override;
    int getINFFileDataList(int index, INFFileData& out) override;
    void getVehicleImagesPath(std::string& path) override;
    void getRemovableStorageNavigationVersionInfo(VersionFileControl& version, std::string& path) override;

    void setVerFileVectorFlag(std::string downloadDir, std::string folder, std::string fileName, char flag) override;
    void addVerFileDblDecomVector(std::string downloadDir, std::vector<CopyFileInfo>& files, std::string region,
                                  std::string subRegion) override;

    void requestUnZipArChivedFile(std::string const& archive, std::string const& target, INFFileData data,
                                  int index) override;
    void requestUnZipArchivedFinish() override;
    bool isDoubleCompressedFile(std::string fileName) override;
    std::string getDoubleCompressFolder(std::string fileName) override;
    bool makeDblDecomCopyFileInfo(std::string const& zipPath, std::string srcDir, std::string dstDir,
                                  std::vector<CopyFileInfo>& files) override;

    CopyBlockInfo* newCopyBlockInfo() override;
    bool pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst, long long fileTotalBytes,
                          long long crc, int index) override;
    bool pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst, INFFileData& data,
                          int index) override;
    bool requestFileCopy(CopyBlockInfo* block, bool notify) override;
    void requestAbortFileCopy() override;
    void requestPauseFileCopy() override;
    void requestResumeFileCopy() override;
    void closeCopyService() override;
    void setDecompressCompleted(bool completed) override;

    void getRemovableDriveInfo(StorageDeviceList& drives) override;
    void getFreeSize(std::string const& path, double& total, double& free) override;

    void initCopyBytes(long long bytes) override;
    void setCopySpeed(long long speed) override;
    void setCopyRemainFiles(long long files) override;
    void setCopyRemainSeconds(long long seconds) override;
    long long getCopyRemainSeconds() override;
    void addCopyTotalBytes(long long delta) override;
    void setArchiveBytes(long long bytes) override;
    long long getDownloadReceivedTotalBytes() override;

    void onDownloadState(eHUpdateManagerState const& state, long long bytesReceived, long long bytesTotal, float speed,
                         int progress, int remain) override;
    void onFileArchiveError(UpdateError const& error) override;

    int requestDownloadCheck(DownloadCheckInfo const& info) override;
    void requestToSendVCRM(std::string const& filePath, std::string const& termCode) override;
};
