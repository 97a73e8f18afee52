#pragma once

#include <QString>
#include <QTimer>

#include <functional>

// The start-up check for a newer version of the program, made once on the GUI thread 1000 ms into
// the event loop, and what its result does: no network shows the no-network notice over the home
// page; a started self-update ends the program; anything else changes nothing.
class VersionCheck {
public:
    // The check's results (LiveUpdateManager::checkNewVersion).
    static constexpr int NO_NETWORK = -1;
    static constexpr int STARTED = 1;
    static constexpr int DELAY_MS = 1000;
    static inline const QString NO_NETWORK_PAGE = QStringLiteral("qrc:/qml/notification/Noti_NoNetworkConnection.qml");

    // `check` makes the check and gives its result; `showPage` loads a page as a window of its own;
    // `quit` ends the event loop.
    VersionCheck(std::function<int()> check, std::function<bool(QString const&)> showPage, std::function<void()> quit);

    // Arms the one-shot timer; the check runs when the event loop has run for DELAY_MS.
    void schedule();
    // What a result does.
    void onResult(int result);
    // The last result (0 before the check).
    int result() const { return mResult; }

private:
    std::function<int()> mCheck;
    std::function<bool(QString const&)> mShowPage;
    std::function<void()> mQuit;
    QTimer mTimer;
    int mResult = 0;
};
