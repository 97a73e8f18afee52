// The frame of the download engine: construction and end, the publish thread, the download
// folder and the tokenizer.
#include "download/DownloadService.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "download/IDownloadListener.h"

#include <climits>

DownloadService::DownloadService(IDownloadListener* listener, DownloadTiming timing)
    : mSpeedSampleInterval(timing.speedSampleInterval), mListener(listener), mTiming(timing)
{
    mControlHandler.create();
    mPublishHandler.create();
}

DownloadService::~DownloadService()
{
    {
        std::lock_guard<std::mutex> lock(mStartStopMutex);
        // First the run's inner thread: once it is gone no task can ask for a restart.
        mInnerHandler.release();
        // Listener calls not made yet are dropped; none is made from here on.
        mPublishHandler.release();
        // Pending starts and stops would only delay the end.
        mControlHandler.clear();
        stopDownloadThreadFunction();
    }
    // The stop runs on the control thread; the marker after it says that the pool has stopped.
    std::promise<void> stopped;
    std::future<void> done = stopped.get_future();
    if (mControlHandler.post([&stopped] { stopped.set_value(); })) done.wait();
    mControlHandler.release();
}

void DownloadService::publish(eHUpdateManagerState const& state, long long received, long long total, float speed,
                              int progress, int remain)
{
    if (!mListener) return;
    mPublishHandler.post([this, run = mRunNumber.load(), state, received, total, speed, progress, remain] {
        if (isEarlierRun(run, static_cast<int>(state))) return;
        mListener->onDownloadState(state, received, total, speed, progress, remain);
    });
}

void DownloadService::publish(UpdateError const& error)
{
    if (!mListener) return;
    mPublishHandler.post([this, run = mRunNumber.load(), error] {
        if (isEarlierRun(run, -static_cast<int>(error.type))) return;
        mListener->onDownloadError(error);
    });
}

bool DownloadService::isEarlierRun(unsigned long long run, int state) const
{
    if (run == mRunNumber) return false;
    __brdebug(LOG_INFO, "publish", "[DOWNLOAD][PUBLISH] state %d of an earlier run dropped", state);
    return true;
}

DownloadRunPlan DownloadService::runPlan() const
{
    std::lock_guard<std::mutex> lock(mPlanMutex);
    return mPlan;
}

void DownloadService::setRunPlan(DownloadRunPlan plan)
{
    setDownloadSavePath(plan.downloadFolder);
    std::lock_guard<std::mutex> lock(mPlanMutex);
    mPlan = std::move(plan);
}

void DownloadService::setDownloadSavePath(std::string path)
{
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][PATH] Save Path[%s]", logtext::lastFileName(path).c_str());
    mDownloadSavePath = std::move(path);
    for (INFFileData* descriptor : mINFFileDataList)
        descriptor->setPathToDownloadFiles(mDownloadSavePath);
}

bool DownloadService::funcTokenizer(std::string& token, std::string const& text, int& position,
                                    std::string const& delimiter)
{
    if (text.empty() || position < 0 || static_cast<size_t>(position) > text.size()) return false;
    const size_t start = static_cast<size_t>(position);
    const size_t found = delimiter.empty() ? std::string::npos : text.find(delimiter, start);
    const size_t next = found == std::string::npos ? std::string::npos : found + delimiter.size();
    if (next == std::string::npos || next > static_cast<size_t>(INT_MAX)) {
        token = text.substr(start);
        position = -1;
        return true;
    }
    token = text.substr(start, found - start);
    position = static_cast<int>(next);
    return true;
}

bool DownloadService::funcTokenizeCallback(std::string const& text, std::string const& delimiter,
                                           std::function<bool(int, std::string&)> const& callback)
{
    std::string token;
    if (text.empty()) return callback(0, token);
    int position = 0;
    for (int index = 0;; ++index) {
        if (!funcTokenizer(token, text, position, delimiter)) return index > 0;
        if (!callback(index, token)) return false;
    }
}
