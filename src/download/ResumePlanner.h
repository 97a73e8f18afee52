#pragma once

#include "catalogue/INFFileData.h"
#include "download/DownloadFile.h"
#include "download/DownloadRunPlan.h"
#include "download/DownloadTiming.h"
#include "storage/UpdateState.h"

#include <string>
#include <vector>

class DescriptorClient;
class RunState;
struct DownloadCollaborators;

// What a run still has to do, judged against what an earlier download left in the download
// folder: the checks of the vehicle's .ver state file against the descriptor, the preparation of a
// run (the online-map list, the .ver file reconciled, the vehicle folder, DATA_ROOT.txt for
// dealers) and the archive status check that builds the run's jobs and queues what is done for the
// drive. The preparation runs on the control thread; the checks on the caller's thread.
class ResumePlanner {
public:
    // Each argument (not owned) outlives the planner.
    ResumePlanner(DescriptorClient& descriptors, RunState& run, DownloadCollaborators const& collaborators,
                  DownloadTiming timing);

    // The .ver file at `verFilePath` describes `descriptor` exactly.
    bool checkDownloadArchiveLast(INFFileData& descriptor, std::string& verFilePath);
    // The vehicle's .ver file in `downloadDir` belongs to the vehicle and passes the check above.
    bool doDownloadedMapVersionMatching(INFFileData& descriptor, std::string& downloadDir);
    // Deletes the vehicle's folder in `downloadDir` when its .ver file belongs to another package.
    void removeOldDownladedData(INFFileData& descriptor, std::string& downloadDir);
    // True when every file the vehicle's .ver file flags as downloaded is present; the flags of the
    // missing ones are reset.
    bool verifyVerfile(INFFileData& descriptor);
    // Brings the flags of the plain lines of the .ver file in line with the files present and their
    // sizes; true when every such file is present with its size.
    bool checkStorageMapData(std::string& verFilePath);
    // Orders two file records by their number of archive parts.
    static bool compareSortSpan(INFFileData::Record& a, INFFileData::Record& b);

    // Whether the plan's removable drive is there (looked for a few times); without one chosen,
    // true. A missing drive is told to the copy listener as a copy error.
    bool findDrive(DownloadRunPlan const& plan);
    // Brings every descriptor's lists and .ver file in line with the plan and an earlier download
    // and builds the run's jobs and totals; the copy engine is set up for the plan's drive. False
    // with `refusal` set when a .ver file cannot be read or rewritten.
    bool planRun(DownloadRunPlan const& plan, UpdateError& refusal);
    // Measures what the run still has to do for `data` from the vehicle's .ver file: the totals
    // (bytes), the space needed in the download folder (GB), the jobs of every file not done yet
    // (appended to the run's list), and what is done already queued for the drive. A
    // double-compressed package whose first pass an earlier run finished (its inner archive is
    // there) counts as downloaded and is announced for its second pass when the run starts. False
    // when the .ver file is missing or unreadable or no copy block could be made.
    bool checkDownloadArchiveStatus(INFFileData& data, long long& nDownloadTotalBytes, long long& nArchiveTotalBytes,
                                    long long& nCopyTotalBytes, double& neededSpace, bool& copyServiceInitialized);

    // The run's jobs, in the order they are queued.
    const std::vector<DownloadFile>& jobs() const { return mDownloadFileList; }
    // Records of double-compressed packages whose inner archive an earlier run made, announced for
    // their second pass when the run starts.
    const std::vector<int>& innerArchivesReady() const { return mInnerArchivesReady; }
    void clearJobs();
    // Space the run needs in the download folder (GB).
    double getNeededSpace() const { return mNeededSpace; }
    void setOneBinary(bool oneBinary) { mOneBinary = oneBinary; }

private:
    // What the file of `job` holds already (at most `largest` bytes) counts as received: a part or
    // file an earlier run left. Returns the bytes counted.
    long long countStored(DownloadFile& job, long long largest);
    // The online-map part of the preparation for one descriptor: its all list rebuilt from the
    // user's choice, and an earlier download's .ver file rewritten or else an outdated download
    // removed. False when the rewritten .ver file could not be written (nothing was removed).
    void prepareOnlineMapList(INFFileData& data, DownloadRunPlan const& plan);
    bool reconcileEarlierDownload(INFFileData& data, std::string const& verFilePath);

    DescriptorClient& mDescriptors;
    RunState& mRun;
    DownloadCollaborators const& mCollaborators;
    const DownloadTiming mTiming;
    std::vector<DownloadFile> mDownloadFileList;
    std::vector<int> mInnerArchivesReady;
    double mNeededSpace = 0; // GB
    bool mOneBinary = false;
};
