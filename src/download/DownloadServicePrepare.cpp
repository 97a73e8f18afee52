// The preparation of a download run: its checks, the reset of the run's state, the descriptors'
// lists and .ver files brought in line with the user's choice and an earlier download, and the
// jobs built by the archive status check.
#include "catalogue/DescriptorKeys.h"
#include "catalogue/IDescriptorContext.h"
#include "catalogue/PathRule.h"
#include "catalogue/VerFileLayout.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "download/DownloadService.h"
#include "download/ICopyEngine.h"
#include "download/OnlineMapVerRewrite.h"
#include "storage/ICopyListener.h"
#include "storage/drives/IDriveQueries.h"

#include <algorithm>

namespace {

// Turns the descriptor list into a run that is ready to start, or refuses with false. The cheap
// checks come first, then the removable drive, then the end of the former run's workers; only
// after that are the counters reset and the descriptors walked. On the way a descriptor's record
// list is narrowed to the wanted software and map, its earlier .ver file is rewritten or its old
// data goes to the removal step, and the status check adds to totals shared by the whole walk. The
// totals reach the members once the walk has ended, and the start state is published last.
constexpr long long MIB = 1024 * 1024;

// Key and value must match within the same pair. A key that occurs several times counts as held if
// one of its pairs has the value, whereas firstValue looks at the first pair alone.
bool holdsPair(INFFileData::Record const& record, std::string const& key, std::string const& value)
{
    return std::any_of(record.begin(), record.end(),
                       [&](INFFileData::Pair const& pair) { return pair.first == key && pair.second == value; });
}

// The value of the first pair with `key`, empty when there is none.
std::string firstValue(INFFileData::Record const& record, std::string const& key)
{
    const auto pair = std::find_if(record.begin(), record.end(),
                                   [&](INFFileData::Pair const& candidate) { return candidate.first == key; });
    // A missing key and a pair with an empty value look the same to the caller.
    return pair == record.end() ? std::string() : pair->second;
}

// The comparison is exact and case-sensitive: "EU" matches, "eu" does not.
bool isEuropeOrUs(std::string const& region)
{
    return region == "EU" || region == "US";
}

} // namespace

// Returns true only when the start state has been published. An empty descriptor list is refused
// before anything is touched; an empty save path or a missing drive is refused with only the job
// list cleared. A .ver failure comes later, when the counters have already been reset and earlier
// descriptors of the list may have been prepared.
bool DownloadService::requestDownloadDataInitial()
{
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT] mINFFileDataList size: %d",
              static_cast<int>(mINFFileDataList.size()));
    if (mINFFileDataList.empty()) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT][ERROR] mINFFileDataList empty!!");
        return false;
    }
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT] DownloadJobs clear start");
        mDownloadJobs.clear();
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT] DownloadJobs clear done");
    }
    if (mDownloadSavePath.empty()) {
        __brdebug(LOG_DEBUG, __func__, "[DOWNLOAD][REQUEST][DATA][INIT] mDownloadSavePath Empty!");
        return false;
    }
    if (!mDrives) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][REQUEST][DATA][INIT][ERROR] no download target");
        return false;
    }
    // One plan is taken for the whole preparation, so the drive index and the drive path used
    // below belong together.
    const DownloadRunPlan plan = runPlan();
    const int diskIndex = plan.driveIndex;
    // An index above 0 means a removable target. With 0 or less the path stays empty, the drive is
    // not looked for and the copy totals end up as zero.
    const std::string drivePath = diskIndex > 0 ? plan.drivePath : std::string();
    if (diskIndex > 0) {
        bool present = false;
        // Up to five looks with a pause before each but the first: with the default pause of 500
        // ms an absent drive is given up after about 2 seconds of waiting.
        for (int attempt = 0; attempt < 5 && !present; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(mTiming.drivePollPause);
            StorageDeviceInfo info;
            present = mDrives->getRemovableDriveInfo(drivePath, info);
        }
        if (!present) {
            __brdebug(LOG_INFO, __func__,
                      "[DOWNLOAD][REQUEST][DATA][INIT][HDD][USB][DRIVE][ERROR] removable drive %s is not valid",
                      logtext::lastFileName(drivePath).c_str());
            // This failure is reported to the copy listener, not published as an UpdateError like
            // the .ver failures below.
            if (mCopyListener) mCopyListener->onFileCopyState(FileCopyStateError, 0, 0, 0, 0, 0, 0, std::string());
            return false;
        }
    }

    // The pool is stopped: wake what may still wait and let every worker of an earlier run end.
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        mJobCondition.notify_all();
    }
    // The lock used for the notify has been released by now. A worker waking from mJobCondition
    // must take mJobMutex again before it can go on and end, so holding the lock while waiting for
    // workers would block both sides.
    mDownloadThreads.clear();
    {
        std::lock_guard<std::mutex> jobs(mJobMutex);
        mThreadState.clear();
    }
    // The reset has to follow the end of the old workers; one that was still receiving could add
    // its bytes to the fresh counters.
    mbDownloadFinished = false;
    mbUnzipFinished = false;
    mDownloadReceivedBytes = 0;
    mDownloadSpeedBytes = 0;
    mDownloadTotalBytes = 0;
    mArchiveBytes = 0;
    mArchiveTotalBytes = 0;
    mNeededSpace = 0;
    mbDownloadCalcDatas = true;
    mDownloadStartTime = mArchiveStartTime = mCopyStartTime = 0;
    mDownloadEndTime = mArchiveEndTime = mCopyEndTime = 0;
    mVerFlagWaitStart = 0;
    mNextSpeedSampleTime = 0;
    mSpeedSampleInterval = mTiming.speedSampleInterval;
    mLastSampleBytes = 0;
    mLastSampleTime = 0;
    mAverageSpeed = 0;
    mRemainSeconds = 0;
    mDownloadFileList.clear();
    mInnerArchivesReady.clear();
    // Retries of an earlier run went with its inner thread.
    mDelayedTransfers = 0;
    mSpeedSamples.clear();
    mDownloadSpeedBytes = 0;
    mCopySpeedBytes = 0;
    mCopyRemainFiles = 0;
    mCopyRemainSeconds = 0;

    // The sums are collected in locals, so when a .ver failure ends the walk early, the total
    // members still hold the zeros set above. mNeededSpace is the exception: the member itself is
    // handed to the status check.
    long long downloadTotal = 0;
    long long archiveTotal = 0;
    long long copyTotal = 0;
    bool copyServiceInitialized = false;
    std::string copySource;
    std::string copyVerFile;
    const IDescriptorContext& context = INFFileData::context();
    for (INFFileData* data : mINFFileDataList) {
        const std::string verFilePath = data->getVerFilePath(mDownloadSavePath);
        // The state of an earlier download that cannot be read says neither what is done nor that it
        // is outdated: nothing is removed or fetched again, and the run ends with the error.
        if (verfile::isUnreadable(verFilePath)) {
            __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][REQUEST][DATA][INIT][VER][ERROR] %s cannot be read",
                      logtext::lastFileName(verFilePath).c_str());
            publish(UpdateError{UpdateStateDownloadError, verFilePath, "VER_FILE_READ", "", ""});
            return false;
        }
        // Narrowing comes before the earlier download is judged and before the status check, so
        // that both work on a descriptor that already reflects the user's choice. A dealer batch
        // keeps its list as it is.
        if (!context.isDealerBatch() && context.isSupportOnlineMap()) prepareOnlineMapList(*data);
        // False means that the .ver file could not be rewritten. Going on would build jobs against
        // a file that still describes the earlier choice.
        if (!reconcileEarlierDownload(*data, verFilePath)) {
            publish(UpdateError{UpdateStateDownloadError, verFilePath, "FILE_WRITE", "", ""});
            return false;
        }

        // A save path that ends in a slash gives a double one here: "/sd/" and "Car" make
        // "/sd//Car/", which is folded to "/sd/Car/" before the path rule compares it.
        std::string vehicleDir = mDownloadSavePath + "/" + data->getVehicleName() + "/";
        INFFileData::replaceAll(vehicleDir, "//", "/");
        // The vehicle's name comes from the server: its folder must lie in the download folder.
        if (!pathrule::isBelow(mDownloadSavePath, vehicleDir, __func__)) continue;
        FileUtils::mkpath(vehicleDir.c_str());
        data->createVerFile(mDownloadSavePath);
        // Both values are overwritten by the next descriptor, so the copy service set up after the
        // loop gets those of the last descriptor that passed the path rule.
        copySource = mDownloadSavePath + "/" + data->getVehicleName();
        copyVerFile = verFilePath;

        if (plan.userType == AuthenticationConstants::eUserType::dealer) {
            if (data->isSums()) {
                data->createVerFileTxt(mDownloadSavePath, data->getUpdateVersion());
            } else {
                // Without sums the version text is the last piece of the root URL: a URL ending in
                // "/maps/v12" gives "v12". If the split yields no piece, no text file is written.
                const std::vector<std::string> pieces = verfile::splitItems(data->getRootURL(), '/');
                if (!pieces.empty()) data->createVerFileTxt(mDownloadSavePath, pieces.back());
            }
        }

        checkDownloadArchiveStatus(*data, downloadTotal, archiveTotal, copyTotal, mNeededSpace, copyServiceInitialized);
        __brdebug(LOG_INFO, __func__,
                  "[DOWNLOAD][REQUEST][DATA][INIT][SIZE] checkDownloadArchiveStatus nDownloadTotalBytes -> %lld, "
                  "nArchiveTotalBytes  -> %lld , nCopyTotalBytes ->%lld, mNeededSpace -> %f GBytes, "
                  "copyServiceInitialized -> %s",
                  downloadTotal, archiveTotal, copyTotal, mNeededSpace, copyServiceInitialized ? "true" : "false");
    }

    mDownloadTotalBytes = downloadTotal;
    mArchiveTotalBytes = archiveTotal;
    if (diskIndex < 1) {
        mCopyBytes = 0;
        mCopyTotalBytes = 0;
    } else {
        mCopyTotalBytes = copyTotal;
        // This covers a walk that left the copy service uninitialized. An empty copySource means
        // that no descriptor passed the path rule, so there is nothing to copy from.
        if (!copyServiceInitialized && mCopyEngine && !copySource.empty())
            mCopyEngine->initCopyService(copySource, drivePath, copyTotal, mOneBinary, copyVerFile);
    }
    // The total goes out in whole MiB, rounded down: 5767168 bytes, which is 5.5 MiB, are
    // published as 5.
    publish(UpdateStateDownloadStart, 0, downloadTotal / MIB, 0, 0, 0);
    return true;
}

// Rebuilds the descriptor's record list as software records followed by map records. In the EU and
// US at most one map record is added, elsewhere all of them.
void DownloadService::prepareOnlineMapList(INFFileData& data)
{
    const IDescriptorContext& context = INFFileData::context();
    const std::string region = context.currentRegion();
    const DownloadRunPlan plan = runPlan();
    const std::string& subRegion = plan.subRegion;
    // Software is left out only when the map is wanted and the software is not. If neither is
    // wanted, the software records still go in.
    const bool mapOnly = !context.isDownloadSW() && plan.downloadMap;
    const std::vector<INFFileData::Record>& maps = data.getVectorDownloadInfoMap();

    std::vector<INFFileData::Record> all;
    if (!mapOnly) all = data.getVectorDownloadInfoSw();
    if (!isEuropeOrUs(region)) {
        all.insert(all.end(), maps.begin(), maps.end());
    } else if (!subRegion.empty()) {
        // The first record that holds both the region and the sub-region wins. Without a match, or
        // with no sub-region chosen, the list gets no map at all.
        const auto chosen = std::find_if(maps.begin(), maps.end(), [&](INFFileData::Record const& record) {
            return holdsPair(record, infkey::AG_REGION, region) && holdsPair(record, infkey::AG_SUB_REGION, subRegion);
        });
        if (chosen != maps.end()) all.push_back(*chosen);
    }
    data.setVectorDownloadInfo(std::move(all));
}

// Decides between rewriting the earlier .ver file and passing the old data to
// removeOldDownladedData. The result is false only when a chosen rewrite fails; the removal path
// returns true.
bool DownloadService::reconcileEarlierDownload(INFFileData& data, std::string const& verFilePath)
{
    const IDescriptorContext& context = INFFileData::context();
    if (context.isSupportOnlineMap() && INFFileData::isVerFileDownloadComplted(verFilePath)) {
        std::string swVersion, mapVersion, headerFlag;
        OnlineNaviList swFiles, mapFiles, swZeroFiles, mapZeroFiles;
        INFFileData::getAgFileOnlineSwAndMapFileList(verFilePath, swVersion, mapVersion, headerFlag, swFiles, mapFiles,
                                                     swZeroFiles, mapZeroFiles);
        // In the EU and US the comparison uses the selected records, since the map list there
        // holds regions the user did not choose.
        const std::vector<INFFileData::Record>& reference = isEuropeOrUs(context.currentRegion())
                                                                ? data.getVectorDownloadInfoSelected()
                                                                : data.getVectorDownloadInfoMap();
        // Without a map record of the descriptor there is nothing to compare: the earlier
        // download is judged as a whole below.
        if (!reference.empty()) {
            const std::string verRegion = mapFiles.empty() ? std::string() : mapFiles.begin()->second.region;
            const std::string verSubRegion = mapFiles.empty() ? std::string() : mapFiles.begin()->second.subRegion;
            const std::string& vehicleSw = data.getVehicleInfo().swVersion;
            EarlierOnlineMapDownload earlier;
            earlier.softwareWanted = context.isDownloadSW();
            earlier.softwareEntries = swFiles.size();
            earlier.mapEntries = mapFiles.size();
            // Only the text before the first '|' counts: "1.2|x" is compared as "1.2". Without a
            // '|', find gives npos and substr keeps the whole string.
            earlier.softwareMatches = swVersion == vehicleSw.substr(0, vehicleSw.find('|'));
            // Version, region and sub-region must all agree. A value missing on both sides is
            // empty on both and therefore counts as equal.
            earlier.mapMatches = mapVersion == data.getUpdateVersion() &&
                                 verRegion == firstValue(reference.front(), infkey::AG_REGION) &&
                                 verSubRegion == firstValue(reference.front(), infkey::AG_SUB_REGION);
            // No rewrite chosen is not an error: control falls through to the removal step below.
            if (const std::optional<VerRewrite> rewrite = chooseVerRewrite(earlier)) {
                __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT][VER] %s rewritten: remain %d, copy %d",
                          logtext::lastFileName(verFilePath).c_str(), static_cast<int>(rewrite->remain),
                          static_cast<int>(rewrite->copy));
                return data.eraseAndCreateVerFileOnlineMap(rewrite->remain, rewrite->copy, verFilePath, swVersion,
                                                           mapVersion, headerFlag, swFiles, mapFiles, swZeroFiles,
                                                           mapZeroFiles);
            }
        }
    }
    // The call gets a copy, so whatever it does to its argument cannot change mDownloadSavePath.
    std::string downloadDir = mDownloadSavePath;
    removeOldDownladedData(data, downloadDir);
    return true;
}
