/*
 * Keeps the guide pages' links and notices behind one mutex; getters return copies, so a caller
 * works on its own text or list without holding the lock.
 */
#include "app/scenecontroller/GuideLinksState.h"

QString GuideLinksState::systemInfoUrl() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSystemInfoUrl;
}

void GuideLinksState::setSystemInfoUrl(QString const& link)
{
    std::lock_guard<std::mutex> lock(mLock);
    mSystemInfoUrl = link;
}

QString GuideLinksState::guideLinkFromServer() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mGuideLinkFromServer;
}

void GuideLinksState::setGuideLinkFromServer(QString const& link)
{
    std::lock_guard<std::mutex> lock(mLock);
    mGuideLinkFromServer = link;
}

std::vector<NoticeInfo> GuideLinksState::notices() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mNotices;
}

void GuideLinksState::setNotices(std::vector<NoticeInfo> const& notices)
{
    std::lock_guard<std::mutex> lock(mLock);
    // The whole list is swapped under the lock: a reader gets the old notices or the new ones, not
    // a mix.
    mNotices = notices;
}
