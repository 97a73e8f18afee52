#pragma once

#include <mutex>
#include <string>

// The state machine of an update run, one per process.
class UpdateManager {
public:
    static UpdateManager* getInstance();

    UpdateManager(const UpdateManager&) = delete;
    UpdateManager& operator=(const UpdateManager&) = delete;

    // Local time ("%Y%m%d%H%M%S") at which the download of the current vehicle started; the
    // download statistics send it. Read from the request thread.
    std::string getDownloadStartTimeText() const;
    void setDownloadStartTimeText(std::string text);

private:
    UpdateManager() = default;

    mutable std::mutex mLock;
    std::string mDownloadStartTimeText;
};
