#include "program/ServerCheckStep.h"

#include "app/SceneController.h"
#include "app/UpdateSceneController.h"
#include "core/log/Log.h"
#include "platform/IPlatformSettings.h"
#include "server/ServerConfirm.h"

ServerCheckStep ServerCheckStep::of(int result, bool afterSelfUpdate)
{
    ServerCheckStep step;
    switch (result) {
    case ServerConfirm::NORMAL:
        step.logLine = "[SYSTEM][CONFIRM] NORMAL ";
        step.logLevel = LOG_INFO;
        step.error = QStringLiteral("NORMAL");
        break;
    case ServerConfirm::ERROR_ASIA:
        step.logLine = "[SYSTEM][CONFIRM] ASIA ";
        step.logLevel = LOG_INFO;
        step.error = QStringLiteral("ERROR_ASIA");
        break;
    case ServerConfirm::ERROR_EUROPE:
        step.logLine = "[SYSTEM][CONFIRM] EUROPE ";
        step.logLevel = LOG_ERROR;
        step.error = QStringLiteral("ERROR_EUROPE");
        break;
    case ServerConfirm::ERROR_ALL:
        step.logLine = "[SYSTEM][CONFIRM] ALL ";
        step.logLevel = LOG_ERROR;
        step.error = QStringLiteral("ERROR_ALL");
        break;
    default:
        break;
    }
    const bool outage = result == ServerConfirm::ERROR_ASIA || result == ServerConfirm::ERROR_EUROPE ||
                        result == ServerConfirm::ERROR_ALL;
    if (outage) step.serverResult = result;
    step.clearDeeplink = outage;
    step.versionCheck = !outage && !afterSelfUpdate;
    return step;
}

void ServerCheckStep::apply(SceneController& scenes, UpdateSceneController& pages, IPlatformSettings& settings) const
{
    scenes.setServerCheckResult(ServerConfirm::NORMAL);
    emit scenes.liveServerStateChanged();
    if (logLine) __brdebug(logLevel, "main", "%s", logLine);
    if (!error.isNull()) pages.setError(error);
    if (serverResult != ServerConfirm::NORMAL) {
        scenes.setServerCheckResult(serverResult);
        emit scenes.liveServerStateChanged();
    }
    if (clearDeeplink) settings.setVtlINI(inihelper::KEY_DEEP_LINK, std::string(), inihelper::SECTION_COMMON);
}
