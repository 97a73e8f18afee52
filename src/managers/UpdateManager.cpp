/*
 * Creates the process-wide instance on first use and keeps it until exit; a mutex lets threads
 * share the start-time text.
 */
#include "managers/UpdateManager.h"

UpdateManager* UpdateManager::getInstance()
{
    static UpdateManager* instance = new UpdateManager();
    return instance;
}

std::string UpdateManager::getDownloadStartTimeText() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mDownloadStartTimeText;
}

void UpdateManager::setDownloadStartTimeText(std::string text)
{
    std::lock_guard<std::mutex> lock(mLock);
    mDownloadStartTimeText = std::move(text);
}
