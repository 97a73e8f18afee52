// The unzip hand-over: a split archive is announced for unpacking once all its parts lie in the
// download folder with the archive's size.
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "download/DownloadService.h"
#include "download/InternetService.h"

#include <algorithm>

namespace {

// Looks for the parts of one archive on disk and either announces it, looks again later or ends
// the run. The archive is found by comparing its path with those built from the descriptors, with
// double slashes folded to single ones. If it is not complete, the job list and the pool decide
// under mJobMutex whether more parts can still come. While they can, the check posts itself again;
// once they cannot, it grants one extra look before it fails.
std::string folded(std::string path)
{
    return INFFileData::replaceAll(path, "//", "/");
}

} // namespace

// isLastCheck marks the extra look and travels from call to call through the posted task. Only the
// path built here is folded, so archivePath must already come with single slashes to be found.
void DownloadService::requestDownloadUnzipCheck(std::string archivePath, bool isLastCheck)
{
    __brdebug(LOG_DEBUG, __func__,
              "[DOWNLOAD][THREAD][REQUEST][UNZIP][CHECK] requestDownloadUnzipCheck : zipname: %s, isLastCheck:%s",
              archivePath.c_str(), isLastCheck ? "true" : "false");
    const InternetService& names = InternetService::getInstance();
    for (INFFileData* data : mINFFileDataList) {
        const int records = static_cast<int>(data->getVectorDownloadInfo().size());
        for (int d = 0; d < records; ++d) {
            const std::string folder = mDownloadSavePath + data->extractValue(data->getDestPath(d), 1);
            const std::string zipName = data->getAgZIPName(d);
            if (!FileUtils::compareNoCase(folded(folder + "/" + zipName), archivePath)) continue;
            // A numSpan of zero or less runs no loop and is compared as 0 parts below.
            const int numSpan = data->getAgFileNumSpan(d);
            int count = 0;
            long long sum = 0;
            for (int i = 0; i < numSpan; ++i) {
                const std::string part = folded(folder + "/" + names.makeZIPFileSpanSavePath(zipName, i, numSpan));
                if (!FileUtils::fileExists(part.c_str())) continue;
                sum += FileUtils::getStatSize(part.c_str());
                ++count;
            }
            __brdebug(LOG_INFO | LOG_QE_RS_DETAIL, __func__,
                      "[DOWNLOAD][THREAD][REQUEST][UNZIP][CHECK] zip file down finished %s, count:%d, maxspawn: %d",
                      archivePath.c_str(), count, std::max(numSpan, 0));
            // Count and sum are both needed: for 3 parts and a size of 1000, parts of 400, 400 and
            // 100 are all present, yet the sum of 900 shows that one is still growing.
            if (count == std::max(numSpan, 0) && sum == data->getAgZIPSize(d)) {
                publish(UpdateStateDownloadComplete, d, 0, 0, 0, 0);
                return;
            }
            break;
        }
    }

    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        if (!mDownloadJobs.empty()) {
            // Waiting jobs may still bring parts, so an extra look already granted is taken back.
            isLastCheck = false;
        } else {
            __brdebug(LOG_DEBUG | LOG_QE_RS_DETAIL, __func__,
                      "[DOWNLOAD][THREAD][EMPTY][REQUEST][UNZIP][CHECK] file: %s, DownloadJobs empty",
                      archivePath.c_str());
            // An empty job list is not the end, as a worker may still be transferring the job it
            // took. While the pool is busy, isLastCheck keeps its value.
            const bool busy = isPoolBusy();
            // The last part may have landed between the count above and this point, so the first
            // idle finding only leads to another look.
            if (!busy && !isLastCheck) {
                isLastCheck = true;
                __brdebug(LOG_ERROR | LOG_QE_RS_DETAIL, __func__,
                          "[DOWNLOAD][THREAD][EMPTY][REQUEST][UNZIP][CHECK][ERROR] file: %s, Checking files to unzip "
                          "will be performed once again",
                          archivePath.c_str());
            } else if (!busy) {
                const std::string reason = "Files to unzip were not formed but downloads has been done";
                recordTransferFailure(archivePath, "DownloadJobs empty", reason, "," + reason + "," + archivePath);
                __brdebug(LOG_ERROR | LOG_QE_RS_DETAIL, __func__,
                          "[DOWNLOAD][THREAD][EMPTY][REQUEST][UNZIP][CHECK][ERROR] file: %s, Files to unzip were not "
                          "formed but downloads has been done",
                          archivePath.c_str());
                // mJobMutex is held up to the return and std::mutex is not recursive: nothing
                // called in this block may lock it again.
                mInnerHandler.clear();
                stopWithError(UpdateError{UpdateStateDownloadRenameError, archivePath, "ZIP_DIFF", "", ""});
                return;
            }
        }
    }
    __brdebug(LOG_QE_RS_DETAIL, __func__,
              "[DOWNLOAD][THREAD][EMPTY][REQUEST][UNZIP][CHECK][LOOP] file: %s, lsLastCheck: %d, "
              "requestDownloadUnzipCheck",
              archivePath.c_str(), isLastCheck ? 1 : 0);
    mInnerHandler.postDelayed([this, archivePath, isLastCheck] { requestDownloadUnzipCheck(archivePath, isLastCheck); },
                              static_cast<unsigned int>(mTiming.tickInterval.count()));
}
