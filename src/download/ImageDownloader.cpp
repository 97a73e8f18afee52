/*
 * Queues picture and descriptor transfers and works them off on background threads. download()
 * adds a task under mMutex and starts another worker until five exist. run() takes tasks from the
 * front, hands each to fetchDescriptor or fetchImage and passes a failure to onFailure, which
 * queues the task again or records its address. mTransferMutex lets one transfer run at a time,
 * while mMutex guards the queue, the folder and the error list and is free during a transfer.
 * requestDone() lets the workers drain the queue first, and interrupt() makes them leave the
 * remaining tasks where they are.
 */
#include "download/ImageDownloader.h"

#include "core/file/FilePtr.h"
#include "core/file/FileUtils.h"
#include "core/http/Session.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/ApplicationContext.h"
#include "server/ApiSession.h"
#include "server/ServerCodes.h"

#include <cstdio>

namespace {

// The folder with a trailing "/", created with its parents.
std::string preparedFolder(std::string folder)
{
    // fetchImage joins folder and name without a separator, so "pics" becomes "pics/". An empty
    // folder stays empty and names are then relative to the working directory.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    FileUtils::mkpath(folder.c_str());
    return folder;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The length test comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

ImageDownloader::ImageDownloader(std::string folder, bool replaceExisting)
    : mFolder(preparedFolder(std::move(folder))), mOverwrite(replaceExisting)
{
}

ImageDownloader::~ImageDownloader()
{
    // The workers use this object's members, so they must have ended before those are destroyed.
    // After an earlier requestDone() there is no worker left to wait for.
    requestDone();
}

bool ImageDownloader::isPlainFileName(const std::string& name)
{
    // The name later goes to C file functions that stop at a NUL, so one with a NUL inside would
    // open a different file from the one checked.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// mTaskCount and mWorkers are used outside mMutex, so calls of download() and requestDone() must
// not overlap.
void ImageDownloader::download(std::string url, std::string fileName, std::string folder)
{
    ImageDownloadTask task;
    task.id = ++mTaskCount;
    task.url = std::move(url);
    // Must run before the next line moves fileName away.
    task.isInf = endsWith(fileName, ".inf");
    task.fileName = std::move(fileName);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The new folder also holds for tasks still waiting, because run() reads mFolder when it
        // takes a task.
        if (!folder.empty()) mFolder = preparedFolder(std::move(folder));
        // A name from the server never leads out of the folder.
        if (!task.url.empty() && !isPlainFileName(task.fileName)) {
            __brdebug(LOG_ERROR, "download", "[DOWNLOAD][IMAGE][FILE][NAME][ERROR] refused file name: \"%s\", url: %s",
                      task.fileName.c_str(), logtext::lastUrl(task.url).c_str());
            // A refused name counts as a failed transfer, so error() reports it although nothing
            // was fetched.
            mErrors.push_back(task.url);
            return;
        }
        mTasks.push_back(std::move(task));
    }
    // launch::async gives each worker a thread at once; a deferred one would start only inside
    // requestDone().
    if (mWorkers.size() < MAX_WORKERS) mWorkers.push_back(std::async(std::launch::async, &ImageDownloader::run, this));
    mCondition.notify_one();
}

void ImageDownloader::requestDone()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the lock so that a worker between testing the condition and falling asleep
        // cannot miss the notice.
        mDone = true;
        mCondition.notify_all();
    }
    // Waits without mMutex, which the workers need to finish their tasks.
    for (std::future<void>& worker : mWorkers)
        worker.wait();
    mWorkers.clear();
}

void ImageDownloader::interrupt()
{
    // The progress callbacks poll this flag without a lock. Taking mMutex before the notice makes
    // sure a worker either sees the flag or is already asleep and gets woken.
    mInterrupted.exchange(true);
    std::lock_guard<std::mutex> lock(mMutex);
    mCondition.notify_all();
}

bool ImageDownloader::error() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return !mErrors.empty();
}

std::string ImageDownloader::errorDetails() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string details;
    for (const std::string& url : mErrors)
        details += url + ";";
    return details;
}

void ImageDownloader::run()
{
    // One transfer at a time, in queue order: a worker holds the transfer lock from taking a task
    // until its transfer ends, so a picture fetched by one task is found by the next task of that
    // name. The queue lock is held only to take a task, so queuing never waits for a transfer.
    for (;;) {
        std::lock_guard<std::mutex> transfer(mTransferMutex);
        std::unique_lock<std::mutex> lock(mMutex);
        // The sleeper keeps mTransferMutex, so the other workers queue behind it and at most one
        // waits here; one notice per task is enough.
        mCondition.wait(lock, [this] { return mInterrupted || mDone || !mTasks.empty(); });
        // An empty queue here means mDone is set. Tasks still queued at that time are handled
        // first, unless the downloader was interrupted.
        if (mInterrupted || mTasks.empty()) return;
        ImageDownloadTask task = std::move(mTasks.front());
        mTasks.pop_front();
        if (task.id == 0 || task.url.empty()) continue;
        // Copied under the lock, since download() may replace mFolder during the transfer.
        const std::string folder = mFolder;
        lock.unlock();
        http::Response response;
        const Outcome outcome = task.isInf ? fetchDescriptor(task, response) : fetchImage(task, folder, response);
        lock.lock();
        // A transfer cut short by interrupt() is neither retried nor recorded as an error.
        if (outcome == Outcome::Failed && !mInterrupted) onFailure(task, response);
    }
}

// Keeps the descriptor's text in the application context under task.fileName and writes no file.
// The response goes back through the reference because onFailure needs its error code.
ImageDownloader::Outcome ImageDownloader::fetchDescriptor(const ImageDownloadTask& task, http::Response& response)
{
    const char* function = "fetchDescriptor";
    const std::string shortUrl = logtext::lastUrl(task.url);
    http::Session session = apiSession(task.url, mTimeouts.descriptor, true);
    session.setProgressCallback([this](int64_t, int64_t, int64_t, int64_t) { return !mInterrupted; });
    __brdebug(LOG_DEBUG | LOG_QE_RQ, function,
              "[VTL_003][CAR][DOWNLOAD][AUTH][DEALER] sending the authorized request: url(%s)", shortUrl.c_str());
    response = session.get();
    const int status = static_cast<int>(response.statusCode);
    const int errorCode = static_cast<int>(response.error.code);
    __brdebug(LOG_INFO, function, "[VTL_003][INF][CAR][DOWNLOAD][AUTH][DEALER][URL][GET] url(%s), status(%d)",
              shortUrl.c_str(), status);
    const std::string shortName = logtext::lastFileName(task.fileName);
    if (!response.error && servercodes::isAnsweredStatus(status)) {
        ApplicationContext* context = ApplicationContext::getInstance();
        context->addMapInfFile(task.fileName, response.text);
        __brdebug(LOG_DEBUG | LOG_QE_RQ, function,
                  "[VTL_003][INF][CAR][DOWNLOAD][AUTH][DEALER][URL][GET] succ: url(%s), fileName(%s), mapsize(%d), "
                  "message: %s, status:%d, err_code:%d",
                  task.url.c_str(), task.fileName.c_str(), static_cast<int>(context->getMapInfFileCount()),
                  response.error.message.c_str(), status, errorCode);
        __brdebug(LOG_INFO, function,
                  "[VTL_003][INF][CAR][DOWNLOAD][AUTH][DEALER][URL][GET] url(%s), erCode(%d), fileName(%s), "
                  "r.status_code(%d)",
                  shortUrl.c_str(), errorCode, shortName.c_str(), status);
        return Outcome::Done;
    }
    __brdebug(LOG_ERROR | LOG_QE_RS_ERR, function,
              "[VTL_003][INF][CAR][DOWNLOAD][AUTH][DEALER][URL][GET][ERROR] inf info error: url(%s), fileName(%s), "
              "message: %s, status:%d, err_code:%d",
              task.url.c_str(), task.fileName.c_str(), response.error.message.c_str(), status, errorCode);
    __brdebug(LOG_INFO, function,
              "[VTL_003][INF][CAR][DOWNLOAD][AUTH][DEALER][URL][GET][ERROR] url(%s), err_code(%d), fileName(%s)",
              shortUrl.c_str(), errorCode, shortName.c_str());
    return Outcome::Failed;
}

ImageDownloader::Outcome ImageDownloader::fetchImage(const ImageDownloadTask& task, const std::string& folder,
                                                     http::Response& response)
{
    const char* function = "fetchImage";
    const std::string path = folder + task.fileName;
    // Applies whatever mOverwrite says: a file of 5000 bytes is removed and fetched again, one of
    // 5001 bytes is left for the next test.
    if (FileUtils::fileExists(path.c_str()) && FileUtils::getStatSize(path.c_str()) <= SMALL_IMAGE_BYTES)
        FileUtils::removeFile(path.c_str());
    if (!mOverwrite && FileUtils::fileExists(path.c_str())) return Outcome::Done;

    // The body goes to a file of its own and takes the picture's name only when complete.
    const std::string partial = path + ".part";
    // Starts true because an empty body never reaches the write callback.
    bool written = true;
    {
        FilePtr file(std::fopen(partial.c_str(), "wb"));
        if (!file) {
            __brdebug(LOG_ERROR, function, "[DOWNLOAD][IMAGE][FILE][OPEN][ERROR] file:%s, open fail",
                      logtext::lastFileName(partial).c_str());
            response.error = {http::ErrorCode::INTERNAL_ERROR, "cannot open the file"};
        } else {
            http::Session session;
            session.setUrl(task.url);
            session.setConnectTimeout(mTimeouts.imageConnect);
            session.setTimeout(mTimeouts.image);
            session.setProgressCallback([this](int64_t, int64_t, int64_t, int64_t) { return !mInterrupted; });
            session.setWriteCallback([&](const char* data, size_t size) {
                written = std::fwrite(data, 1, size, file.get()) == size;
                return written;
            });
            response = session.get();
        }
        // Closing may still have to write buffered bytes, so its failure counts as a failed write
        // and must be known before the rename.
        if (file && !closeFile(file)) written = false;
    }
    const bool complete = !response.error && written && response.statusCode < 400;
    if (complete && std::rename(partial.c_str(), path.c_str()) == 0) return Outcome::Done;

    std::remove(partial.c_str());
    __brdebug(LOG_ERROR, function,
              "[DOWNLOAD][IMAGE][FILE][URL][ERROR][STATUS] errCode:%d, statuc:%d, retry: %d, url: %s, file: %s",
              static_cast<int>(response.error.code), static_cast<int>(response.statusCode), task.retryCount,
              logtext::lastUrl(task.url).c_str(), logtext::lastFileName(task.fileName).c_str());
    return Outcome::Failed;
}

void ImageDownloader::onFailure(ImageDownloadTask& task, const http::Response& response)
{
    bool retry = false;
    // The two causes are counted apart. With a limit of 2, timeoutCount goes 0, 1, 2 and the third
    // time-out is recorded.
    if (response.error.code == http::ErrorCode::OPERATION_TIMEDOUT && task.timeoutCount < MAX_TIMEOUT_RETRIES) {
        ++task.timeoutCount;
        retry = true;
    } else if (response.error.code == http::ErrorCode::HOST_RESOLUTION_FAILURE && task.retryCount < MAX_HOST_RETRIES) {
        ++task.retryCount;
        retry = true;
    }
    if (retry) {
        // The task goes to the back with its raised counter, so tasks already waiting run before
        // the next try.
        mTasks.push_back(task);
        mCondition.notify_one();
        return;
    }
    mErrors.push_back(task.url);
}
