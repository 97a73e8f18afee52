#pragma once

#include "server/responses/NoticeResponse.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

// Any thread: the texts under its own mutex, the flag atomic.
// The links and notices the guide pages show: the system-guide link built last, the guide link the
// server gave with a refused sign-in, the server notices, and whether the last folder or web page
// stayed closed because nothing on this computer opens it.
class GuideLinksState {
public:
    QString systemInfoUrl() const;
    void setSystemInfoUrl(QString const& link);
    QString guideLinkFromServer() const;
    void setGuideLinkFromServer(QString const& link);
    std::vector<NoticeInfo> notices() const;
    void setNotices(std::vector<NoticeInfo> const& notices);

    std::atomic<bool> noProgramToOpen{false};

private:
    mutable std::mutex mLock;
    QString mSystemInfoUrl;
    QString mGuideLinkFromServer;
    std::vector<NoticeInfo> mNotices;
};
