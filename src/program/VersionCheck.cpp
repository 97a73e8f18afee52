/*
 * Runs a check after a delay and answers its result with a page, a quit or nothing, through
 * functions its owner supplies.
 */
#include "program/VersionCheck.h"

#include "core/log/Log.h"

VersionCheck::VersionCheck(std::function<int()> check, std::function<bool(QString const&)> showPage,
                           std::function<void()> quit)
    : mCheck(std::move(check)), mShowPage(std::move(showPage)), mQuit(std::move(quit))
{
    mTimer.setSingleShot(true);
    mTimer.setInterval(DELAY_MS);
    QObject::connect(&mTimer, &QTimer::timeout, [this] { onResult(mCheck()); });
}

void VersionCheck::schedule()
{
    // Starting a running QTimer restarts it, so a second call postpones the check instead of
    // adding another.
    mTimer.start();
}

void VersionCheck::onResult(int result)
{
    mResult = result;
    if (result == NO_NETWORK) {
        mShowPage(NO_NETWORK_PAGE);
    } else if (result == STARTED) {
        __brdebug(LOG_INFO, "operator()", "[SYSTEM][UPDATE]Found New Version. Exit Vantello");
        mQuit();
    }
}
