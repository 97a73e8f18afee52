#pragma once

#include <QString>

class IPlatformSettings;
class SceneController;
class UpdateSceneController;

// What the start-up server status check's result changes: the update pages' strError (read once by
// the home page, which shows the server-error popup when it holds "ERROR"), the scene
// controller's server check result, the kept deeplink and whether the version check is made.
struct ServerCheckStep {
    // The log line and its level; none for a result that is not an outage report nor normal.
    const char* logLine = nullptr;
    int logLevel = 0;
    // The new strError; unchanged when null.
    QString error;
    // The scene controller's server check result.
    int serverResult = 2000;
    // The kept deeplink is cleared (an outage).
    bool clearDeeplink = false;
    // The version check is scheduled: not after an outage, nor after a self-update (`afterSelfUpdate`).
    bool versionCheck = true;

    static ServerCheckStep of(int result, bool afterSelfUpdate);

    // Logs and makes the changes; the server check result is announced (liveServerStateChanged)
    // as 2000 first, and again when it is an outage's.
    void apply(SceneController& scenes, UpdateSceneController& pages, IPlatformSettings& settings) const;
};
