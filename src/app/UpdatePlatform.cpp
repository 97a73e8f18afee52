/*
 * Carries calls for the update manager's platform over to the object that facade() returns.
 * Nothing is cached, queued or checked on the way, so each call runs in the caller's thread and
 * its outcome is the facade's. Strings taken by value are moved on, while reference parameters
 * reach the facade as the caller's own objects. Results go back unchanged except for two
 * conversions, the disk type and the double-compression result.
 */
#include "app/UpdatePlatform.h"

std::string UpdatePlatform::getDownloadSavePath()
{
    return facade().getDownloadSavePath();
}

void UpdatePlatform::setDownloadSavePath(std::string path)
{
    // The parameter is this function's own string, so moving it saves a copy.
    facade().setDownloadSavePath(std::move(path));
}

eDiskInfo UpdatePlatform::getSelectedDiskType()
{
    // The cast changes the type only; it does not check that the value is a named eDiskInfo entry.
    return static_cast<eDiskInfo>(facade().getSelectedDiskType());
}

void UpdatePlatform::setDownloadOneBinary(bool oneBinary)
{
    facade().setDownloadOneBinary(oneBinary);
}

int UpdatePlatform::startDownloadThreadFunction(eDiskInfo const& disk)
{
    return facade().startDownloadThreadFunction(disk);
}

void UpdatePlatform::stopDownloadThreadFunction()
{
    facade().stopDownloadThreadFunction();
}

void UpdatePlatform::setExternalStorageState(bool external)
{
    facade().setExternalStorageState(external);
}

bool UpdatePlatform::isCopyState()
{
    return facade().isCopyState();
}

int UpdatePlatform::getINFFileDataList(int index, INFFileData& out)
{
    // Two results: the returned number is passed on without being interpreted, and `out` is the
    // caller's object for the facade to fill.
    return facade().getINFFileDataList(index, out);
}

void UpdatePlatform::getVehicleImagesPath(std::string& path)
{
    facade().getVehicleImagesPath(path);
}

void UpdatePlatform::getRemovableStorageNavigationVersionInfo(VersionFileControl& version, std::string& path)
{
    // Both parameters are non-const references, so the caller has to supply existing objects for
    // them.
    facade().getRemovableStorageNavigationVersionInfo(version, path);
}

void UpdatePlatform::setVerFileVectorFlag(std::string downloadDir, std::string folder, std::string fileName, char flag)
{
    facade().setVerFileVectorFlag(std::move(downloadDir), std::move(folder), std::move(fileName), flag);
}

void UpdatePlatform::addVerFileDblDecomVector(std::string downloadDir, std::vector<CopyFileInfo>& files,
                                              std::string region, std::string subRegion)
{
    // `files` is deliberately not moved: it is the caller's vector and must stay usable after the
    // call. The three strings are local and can be given away.
    facade().addVerFileDblDecomVector(std::move(downloadDir), files, std::move(region), std::move(subRegion));
}

void UpdatePlatform::requestUnZipArChivedFile(std::string const& archive, std::string const& target, INFFileData data,
                                              int index)
{
    // `data` belongs to this call and is moved, whereas `archive` and `target` remain the caller's
    // strings.
    facade().requestUnZipArChivedFile(archive, target, std::move(data), index);
}

void UpdatePlatform::requestUnZipArchivedFinish()
{
    facade().requestUnZipArchivedFinish();
}

bool UpdatePlatform::isDoubleCompressedFile(std::string fileName)
{
    return facade().isDoubleCompressedFile(std::move(fileName));
}

std::string UpdatePlatform::getDoubleCompressFolder(std::string fileName)
{
    return facade().getDoubleCompressFolder(std::move(fileName));
}

bool UpdatePlatform::makeDblDecomCopyFileInfo(std::string const& zipPath, std::string srcDir, std::string dstDir,
                                              std::vector<CopyFileInfo>& files)
{
    // The comparison turns the facade's result into a bool: 0 gives false, and any other value, 1
    // or -1 alike, gives true.
    return facade().makeDblDecomCopyFileInfo(zipPath, std::move(srcDir), std::move(dstDir), files) != 0;
}

CopyBlockInfo* UpdatePlatform::newCopyBlockInfo()
{
    // The raw pointer is handed straight on; this class neither remembers nor deletes the block.
    return facade().newCopyBlockInfo();
}

bool UpdatePlatform::pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst,
                                      long long fileTotalBytes, long long crc, int index)
{
    return facade().pushCopyFileInfo(block, src, dst, fileTotalBytes, crc, index);
}

bool UpdatePlatform::pushCopyFileInfo(CopyBlockInfo* block, std::string& src, std::string& dst, INFFileData& data,
                                      int index)
{
    // Differs from the overload above in taking the file's data record instead of a separate size
    // and crc.
    return facade().pushCopyFileInfo(block, src, dst, data, index);
}

bool UpdatePlatform::requestFileCopy(CopyBlockInfo* block, bool notify)
{
    // The pointer is passed as given, null included; `notify` is likewise left to the facade.
    return facade().requestFileCopy(block, notify);
}

void UpdatePlatform::requestAbortFileCopy()
{
    facade().requestAbortFileCopy();
}

void UpdatePlatform::requestPauseFileCopy()
{
    facade().requestPauseFileCopy();
}

void UpdatePlatform::requestResumeFileCopy()
{
    facade().requestResumeFileCopy();
}

void UpdatePlatform::closeCopyService()
{
    facade().closeCopyService();
}

void UpdatePlatform::setDecompressCompleted(bool completed)
{
    facade().setDecompressCompleted(completed);
}

void UpdatePlatform::getRemovableDriveInfo(StorageDeviceList& drives)
{
    facade().getRemovableDriveInfo(drives);
}

void UpdatePlatform::getFreeSize(std::string const& path, double& total, double& free)
{
    // `total` and `free` are the outputs; the function itself returns no success value.
    facade().getFreeSize(path, total, free);
}

void UpdatePlatform::initCopyBytes(long long bytes)
{
    facade().initCopyBytes(bytes);
}

void UpdatePlatform::setCopySpeed(long long speed)
{
    facade().setCopySpeed(speed);
}

void UpdatePlatform::setCopyRemainFiles(long long files)
{
    facade().setCopyRemainFiles(files);
}

void UpdatePlatform::setCopyRemainSeconds(long long seconds)
{
    facade().setCopyRemainSeconds(seconds);
}

long long UpdatePlatform::getCopyRemainSeconds()
{
    return facade().getCopyRemainSeconds();
}

void UpdatePlatform::addCopyTotalBytes(long long delta)
{
    // The delta is signed, so a negative amount is passed on as such.
    facade().addCopyTotalBytes(delta);
}

void UpdatePlatform::setArchiveBytes(long long bytes)
{
    facade().setArchiveBytes(bytes);
}

long long UpdatePlatform::getDownloadReceivedTotalBytes()
{
    return facade().getDownloadReceivedTotalBytes();
}

void UpdatePlatform::onDownloadState(eHUpdateManagerState const& state, long long bytesReceived, long long bytesTotal,
                                     float speed, int progress, int remain)
{
    // Keep the argument order: the two byte counts share a type, as do `progress` and `remain`, so
    // swapping either pair would still compile.
    facade().onDownloadState(state, bytesReceived, bytesTotal, speed, progress, remain);
}

void UpdatePlatform::onFileArchiveError(UpdateError const& error)
{
    facade().onFileArchiveError(error);
}

int UpdatePlatform::requestDownloadCheck(DownloadCheckInfo const& info)
{
    return facade().requestDownloadCheck(info);
}

void UpdatePlatform::requestToSendVCRM(std::string const& filePath, std::string const& termCode)
{
    // Both arguments are strings, so the compiler would not notice an exchange of path and code.
    facade().requestToSendVCRM(filePath, termCode);
}
