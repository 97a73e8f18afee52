// The hand-off of a downloaded plain file to the copy engine, as a block of its own.
#include "catalogue/CopyFileInfo.h"
#include "catalogue/PathRule.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "download/DownloadService.h"
#include "download/ICopyEngine.h"

#include <memory>

namespace {

// Finds the package that lists a given local file, works out the file's place on the drive and
// gives source and destination to the copy engine as one block. requestCopyFile holds mCopyMutex
// through the search and the hand-off, so requests pass one after the other. The destination is
// checked against the drive root before a block is asked for, and the filled block is then moved
// to the engine.
constexpr int LOG_PROGRESS = LOG_DEBUG | LOG_QE_RS_DETAIL;
constexpr int LOG_FAILURE = LOG_ERROR | LOG_QE_RS_ERR;

// The file of record `index` on the drive: the root, a backslash, DEST_PATH, "/" and the name,
// with doubled separators folded.
std::string driveFile(std::string const& driveRoot, INFFileData const& data, int index)
{
    std::string path = driveRoot + "\\" + data.getMapDataDirPath(index) + "/" + data.getAgFileName(index);
    INFFileData::replaceAll(path, "//", "/");
    INFFileData::replaceAll(path, "\\/", "/");
    const size_t doubled = path.find("//");
    if (doubled != std::string::npos) path.replace(doubled, 2, "/");
    return path;
}

} // namespace

bool DownloadService::requestCopyFile(std::string filePath)
{
    const char* function = "requestCopyFile";
    __brdebug(LOG_PROGRESS, function, "[DOWNLOAD][REQUEST][COPY][FILE] requestCopyFile: %s", filePath.c_str());
    if (mbStopped) return false;
    std::lock_guard<std::mutex> copyLock(mCopyMutex);
    bool result = true;
    // The first package with a match ends the loop. A package without one is only logged, so a
    // path found in no package still returns true.
    for (size_t n = 0; n < mINFFileDataList.size(); ++n) {
        INFFileData& data = *mINFFileDataList[n];
        const std::string& storage = mDownloadSavePath;
        const std::string driveRoot = runPlan().drivePath;
        const std::string vehicle = data.getVehicleName();
        const int records = static_cast<int>(data.getVectorDownloadInfo().size());
        int match = -1;
        for (int i = 0; i < records && match < 0; ++i) {
            // The comparison ignores case, but only this side has its doubled slashes folded:
            // filePath must come with single separators to match.
            std::string source =
                storage + "/" + vehicle + "/" + data.getMapDataDirPath(i) + "/" + data.getAgFileName(i);
            INFFileData::replaceAll(source, "//", "/");
            if (FileUtils::compareNoCase(source, filePath)) match = i;
        }
        if (match < 0) {
            __brdebug(LOG_FAILURE, function,
                      "[DOWNLOAD][REQUEST][COPY][FILE][ERROR] %s not found on mINFFileDataList[%d]", filePath.c_str(),
                      static_cast<int>(n));
            continue;
        }
        std::string source =
            storage + "/" + vehicle + "/" + data.getMapDataDirPath(match) + "/" + data.getAgFileName(match);
        INFFileData::replaceAll(source, "//", "/");
        std::string destination = driveFile(driveRoot, data, match);
        // A destination made from the server's texts stays on the drive.
        if (!pathrule::isBelow(driveRoot, destination, function)) {
            result = false;
            break;
        }
        // The block is owned here until the copy engine takes it; a block not handed over goes.
        std::unique_ptr<CopyBlockInfo> block = mCopyEngine ? mCopyEngine->newCopyBlockInfo() : nullptr;
        // Without a copy engine the block is null as well, so the request fails here and
        // mCopyEngine is not used below.
        if (!block) {
            __brdebug(LOG_FAILURE, function, "[DOWNLOAD][REQUEST][COPY][FILE][ERROR] newCopyBlockInfo() fail: %s",
                      destination.c_str());
            result = false;
        } else if (mCopyEngine->pushCopyFileInfo(*block, source, destination, data.getAgFileSize(match),
                                                 data.getAgFileCRC(match), match)) {
            __brdebug(LOG_PROGRESS, function, "[DOWNLOAD][REQUEST][COPY][FILE] requestFileCopy: %s",
                      destination.c_str());
            mCopyEngine->requestFileCopy(std::move(block), true);
        } else {
            __brdebug(LOG_FAILURE, function, "[DOWNLOAD][REQUEST][COPY][FILE][ERROR] pushCopyFileInfo() fail: %s",
                      destination.c_str());
            result = false;
        }
        break;
    }
    return result;
}
