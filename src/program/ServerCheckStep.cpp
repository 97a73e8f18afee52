/*
 * Turns the status check's number into a set of changes first and carries them out afterwards.
 * of() looks the number up in kNamed and fills a step without touching screens or settings;
 * apply() then writes that step to the scene controller, the update pages and the INI settings.
 */
#include "program/ServerCheckStep.h"

#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "core/log/Log.h"
#include "platform/IPlatformSettings.h"
#include "server/ServerConfirm.h"

namespace {

// The results the status check names, with their log line, its level and strError.
struct Named {
    int result;
    const char* logLine;
    int logLevel;
    const char* error;
};
constexpr Named kNamed[] = {
    {ServerConfirm::NORMAL, "[SYSTEM][CONFIRM] NORMAL ", LOG_INFO, "NORMAL"},
    {ServerConfirm::ERROR_ASIA, "[SYSTEM][CONFIRM] ASIA ", LOG_INFO, "ERROR_ASIA"},
    {ServerConfirm::ERROR_EUROPE, "[SYSTEM][CONFIRM] EUROPE ", LOG_ERROR, "ERROR_EUROPE"},
    {ServerConfirm::ERROR_ALL, "[SYSTEM][CONFIRM] ALL ", LOG_ERROR, "ERROR_ALL"},
};

} // namespace

ServerCheckStep ServerCheckStep::of(int result, bool afterSelfUpdate)
{
    ServerCheckStep step;
    for (const Named& named : kNamed) {
        if (named.result != result) continue;
        step.logLine = named.logLine;
        step.logLevel = named.logLevel;
        step.error = QString::fromLatin1(named.error);
    }
    // A number missing from kNamed leaves logLine null and so is no outage: strError stays as it
    // is and the version check still depends on afterSelfUpdate alone. ERROR_EUROPE, by contrast,
    // is passed on as serverResult, clears the deeplink and rules the version check out.
    const bool outage = step.logLine && result != ServerConfirm::NORMAL;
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
