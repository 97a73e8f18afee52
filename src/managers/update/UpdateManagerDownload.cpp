// The download states of a run and the hand-over of each finished archive to unpacking.
#include "managers/update/UpdateManager.h"

#include "catalogue/INFFileData.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/SceneIds.h"
#include "platform/IUpdatePlatform.h"
#include "managers/update/IUpdatePages.h"
#include "managers/update/IUpdateScreen.h"
#include "managers/update/IUpdateVehicle.h"
#include "managers/update/UpdateNames.h"

namespace {

// Drives a run through its download, unpack and copy phases. onDownloadState turns incoming states
// into phase changes, progress figures and time stamps, and drops them once the run is cancelled.
// A finished archive passes through handOverArchive to the platform's unpacker, with paths built
// from the descriptor taken at download start; the end of copying leads to onCopyFinished. The
// descriptor, vehicle name, start-time text and request flag are shared under mLock, a plain mutex
// that must be released before calling a method that locks it again.
constexpr int InDealerSop = 5;

} // namespace

void UpdateManager::onDownloadState(eHUpdateManagerState const& state, long long bytesReceived, long long bytesTotal,
                                    float speed, int progress, int remain)
{
    __brdebug(LOG_INFO, __func__,
              "[DOWNLOAD][STATE] HDownloadState[%s] ReceiveByte[%llu], TotalByte[%llu], speed[%02f] progress[%d], "
              "remian[%d]",
              updateStateName(state).c_str(), static_cast<unsigned long long>(bytesReceived),
              static_cast<unsigned long long>(bytesTotal), static_cast<double>(speed), progress, remain);
    // A cancelled run can still receive states already under way. Dropping them here keeps them
    // from moving the phase on or handing another archive to unpacking.
    if (mPhase == PHASE_CANCELLED) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][UPDATE][STATE][CNACEL] ignore onDownloadState");
        return;
    }
    const Clock::time_point now = mTimings.clock();
    switch (state) {
    case UpdateStateIdle: break;
    case UpdateStateDownloadCalcDatas:
        moveToPhase(PHASE_STARTED);
        // What is on disk already, while the transfers are prepared.
        mFigures.report(RunProgress::DOWNLOAD, bytesReceived, bytesTotal, now);
        break;
    case UpdateStateDownloadStart:
        // The engine has prepared the run's lists: the run takes its descriptor now.
        takeRunDescriptor();
        moveToPhase(PHASE_STARTED);
        mFigures.report(RunProgress::DOWNLOAD, bytesReceived, bytesTotal, now);
        stampDownloadStart();
        break;
    case UpdateStateDownloading:
        moveToPhase(PHASE_DOWNLOADING);
        mFigures.report(RunProgress::DOWNLOAD, bytesReceived, bytesTotal, now);
        break;
    // For this state bytesReceived carries the archive's index in the descriptor, not a byte
    // count: a value of 3 means that archive 3 is ready.
    case UpdateStateDownloadComplete: handOverArchive(static_cast<int>(bytesReceived)); break;
    case UpdateStateAllDownloadComplete:
        mFigures.ended(RunProgress::DOWNLOAD, now);
        if (mScreen.getSceneID() != SCENE_VEHICLE_LIST_MULTI_SELECTION && !isAutomaticRun())
            moveToPhase(PHASE_DOWNLOADED);
        break;
    case UpdateStateAllUnZipComplete: {
        mFigures.ended(RunProgress::UNPACK, now);
        // Stamped before the check below, because getCompleteDownloadInfo measures the duration up
        // to this time.
        setCompleteAllCreateAtTime();
        moveToPhase(PHASE_UNPACKED);
        mPlatform.requestUnZipArchivedFinish();
        // Skipped for the individual mode with a login type other than InDealerSop. The flag is
        // copied out and the lock released first, since requestDownloadCheck takes mLock again and
        // would deadlock.
        if (!(mPages.getDealerModeJoin() == DM_Individual && mScreen.getLoginType() != InDealerSop)) {
            bool requested = false;
            {
                std::lock_guard<std::mutex> lock(mLock);
                requested = mDownloadRequested;
            }
            requestDownloadCheck(false, requested);
        }
        break;
    }
    case ArchiveStatePause: mPlatform.requestUnZipArchivedFinish(); break;
    case ArchiveStateProgress:
        moveToPhase(PHASE_UNPACKING);
        mFigures.report(RunProgress::UNPACK, bytesReceived, bytesTotal, now);
        // The first unpack progress marks the end of the download for the speed figure; later
        // progress leaves that stamp alone.
        setCompleteDownloadCrateAtTime();
        break;
    // The copy's figures come from the copy engine itself (onFileCopyState).
    case FileCopyStateProgress: moveToPhase(PHASE_COPYING); break;
    case FileCopyStateStarted: {
        mFigures.ended(RunProgress::UNPACK, now);
        bool requested = false;
        {
            std::lock_guard<std::mutex> lock(mLock);
            requested = mDownloadRequested;
        }
        if (mPages.getDealerModeJoin() != DM_Individual && requested) {
            // The end time moves to the start of the copy, so the check that follows reports the
            // duration up to here.
            setCompleteAllCreateAtTime();
            requestDownloadCheck(false, true);
        }
        moveToPhase(PHASE_COPYING);
        mPlatform.setDecompressCompleted(true);
        mUnpackEnded = true;
        break;
    }
    case FileCopyStateFinish: onCopyFinished(); break;
    case UpdateStateDownloadRequest: {
        std::lock_guard<std::mutex> lock(mLock);
        mDownloadRequested = true;
        break;
    }
    default: __brdebug(LOG_INFO, __func__, "[DOWNLOAD][STATE] default onDownloadState"); break;
    }
}

// Keeps one start time per vehicle: a second start for the same name reuses the text already held,
// so a run resumed at 10:05 after starting at 10:00 still reports 10:00. A different name, or a
// text cleared by onCopyFinished, gives a new stamp.
void UpdateManager::stampDownloadStart()
{
    const std::string name = mPages.getDealerModeJoin() == DM_Batch
                                 ? mDealerCheckInfo.carName
                                 : mScreen.getStrSelectedVehicleName().toUtf8().toStdString();
    std::string startTime;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mDownloadStartTimeText.empty() || name != mVehicleName) {
            mVehicleName = name;
            mDownloadStartTimeText = formatCurrentTime("%Y%m%d%H%M%S");
        }
        startTime = mDownloadStartTimeText;
    }
    __brdebug(LOG_INFO, __func__,
              "[DOWNLOAD][STATE] UpdateStateDownloadStart, DownloadStartTime is (%s), Current Vehicle Name is (%s) ",
              startTime.c_str(), name.c_str());
}

// Returns the descriptor held for the run and fetches one if none was taken yet. The lock ends
// before the fetch because takeRunDescriptor locks for itself.
std::shared_ptr<const INFFileData> UpdateManager::runDescriptor()
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mRunDescriptor) return mRunDescriptor;
    }
    return takeRunDescriptor();
}

// Fills a new object outside the lock and then swaps it in, so readers never see a half-filled
// descriptor. Callers that still hold the previous one keep it alive through their shared pointer.
std::shared_ptr<const INFFileData> UpdateManager::takeRunDescriptor()
{
    auto descriptor = std::make_shared<INFFileData>();
    mPlatform.getINFFileDataList(0, *descriptor);
    std::lock_guard<std::mutex> lock(mLock);
    mRunDescriptor = std::move(descriptor);
    return mRunDescriptor;
}

void UpdateManager::handOverArchive(int index)
{
    const std::shared_ptr<const INFFileData> run = runDescriptor();
    const INFFileData& descriptor = *run;
    // The added slash doubles up when the value already ends in one, hence the folding on the next
    // line.
    std::string folder = descriptor.extractValue(descriptor.getDestPath(index), 1) + "/";
    INFFileData::replaceAll(folder, "//", "/");
    // The run's download folder, as its plan gave it to the run's descriptor.
    const std::string savePath = descriptor.getPathToDownloadFiles();
    const std::string archive = savePath + folder + descriptor.getAgZIPName(index);
    const std::string target = savePath + folder;
    {
        // Set before unpacking is requested, so that the unpack and copy states that follow find
        // the flag when they decide on the download check.
        std::lock_guard<std::mutex> lock(mLock);
        mDownloadRequested = true;
    }
    __brdebug(LOG_INFO, __func__,
              "[DOWNLOAD][STATE] UpdateStateDownloadComplete, SrcFolder: %s, DstFolder: %s, recvbyte:%lld",
              logtext::lastFileName(archive).c_str(), logtext::lastFileName(target).c_str(),
              static_cast<long long>(index));
    mPlatform.requestUnZipArChivedFile(archive, target, descriptor, index);
}

// Closes an attended run with its completion data and page; multi-selection and automatic runs
// skip that part. The download check at the end depends on the drive and dealer mode alone.
void UpdateManager::onCopyFinished()
{
    const int scene = mScreen.getSceneID();
    if (scene != SCENE_VEHICLE_LIST_MULTI_SELECTION && !isAutomaticRun()) {
        moveToPhase(PHASE_COMPLETE);
        onPages([](IUpdatePages& pages) { pages.setUpdateCompleteData(); });
        onScreen([&vehicle = mVehicle](IUpdateScreen& screen) {
            INFFileData::getInstance().setUpdateCompleteData();
            vehicle.setUpdateCompleteData();
        });
        if (scene != SCENE_DEALER_DOWNLOAD_COMPLETED_INFO) {
            const int region = static_cast<int>(mScreen.getRegionType());
            // In these three regions the start-time text is kept; the other branch clears it, so
            // that the next download gets a new stamp even for the same vehicle.
            if (region == REGION_EU || region == REGION_RU || region == REGION_TR) {
                show(SCENE_NO_IDLLING);
            } else {
                show(SCENE_UPDATE_DOWNLOAD_COMPLETE);
                std::lock_guard<std::mutex> lock(mLock);
                mDownloadStartTimeText.clear();
            }
        }
    }
    // With isRequest false, the check itself goes out just for the individual mode with a login
    // type other than InDealerSop; the usage record is added in either case.
    if (mScreen.getSelectedDiskIndex() >= 1 && mPages.getDealerModeJoin() != DM_Batch)
        requestDownloadCheck(true, false);
}
