// Scene-controller test and tuning aids: the debug-mode time of the home page's footer and the
// self-update program's start in its screen-tuning mode.
#include "app/scenecontroller/SceneController.h"

#include "core/log/Log.h"
#include "platform/HPlatformInterface.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The version the self-update program shows in its tuning mode.
constexpr char kTuningVersion[] = "999.999.999.999";

} // namespace

void SceneController::debugModeRequest()
{
    constexpr char kFunction[] = "debugModeRequest";
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" +
                           QCoreApplication::applicationName() + "/debug";
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd hh:mm"));
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][DEBUG][MODE] DateTime => [ %s ]", time.toUtf8().constData());
    // A file of that name counts as well as a folder.
    const bool exists = QFileInfo::exists(folder);
    __brdebug(LOG_INFO, kFunction,
              exists ? "[SYSTEM][DEBUG][MODE][FOLDER][FILE] folder exists => [ %s ]"
                     : "[SYSTEM][DEBUG][MODE][FOLDER][FILE] folder not exists => [ %s ]",
              getLastFileName(folder.toStdString()).c_str());
    runOnGui([this, time, exists] {
        if (exists && getVtlDebugTime() == time) {
            __brdebug(LOG_INFO, "debugModeRequest", "[SYSTEM][DEBUG][MODE][FOLDER][FILE] Same Time");
            return;
        }
        __brdebug(LOG_INFO, "debugModeRequest", "[SYSTEM][DEBUG][TIME][SET]");
        announce(&ScreenState::vtlDebugTime, exists ? time : QString(), &SceneController::vtlDebugTimeChanged);
    });
}

void SceneController::executeQuillonForTuning()
{
    __brdebug(LOG_INFO, "executeQuillonForTuning", "[SYSTEM][VERSION][LIVE][TUNING] tempVer:%s", kTuningVersion);
    // The self-update program starts on its own; this program keeps running.
    if (HPlatformInterface* facade = mFacade) facade->executeQuillonApp(kTuningVersion, true);
}
