/*
 * Holds three independent start-up steps, each driven by something found on disk: a stored
 * deeplink, a develop file and a first-run INI file. The deeplink and the INI file are used up
 * when read, while the develop file stays and is looked for again at the next start.
 */
#include "program/StartupSteps.h"

#include "app/scenecontroller/SceneController.h"
#include "core/file/FileUtils.h"
#include "core/file/TrustedFile.h"
#include "core/ini/INI.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace startup {

std::string takeKeptDeeplink(IPlatformSettings& settings, QStringList const& arguments)
{
    std::string kept;
    if (!arguments.isEmpty()) {
        __brdebug(LOG_DEBUG, "main", "[macOS][DEEPLINK][SYSTEM] First deeplink running.");
        settings.getVtlINI(inihelper::KEY_DEEP_LINK, kept, inihelper::SECTION_COMMON);
        // With another first argument the link just read is discarded; without arguments it is not
        // even read.
        if (arguments.first() != QStringLiteral("Quillon")) kept.clear();
    }
    settings.setVtlINI(inihelper::KEY_DEEP_LINK, std::string(), inihelper::SECTION_COMMON);
    return kept;
}

void applyDevelopMode()
{
    const QString flag = QStandardPaths::locate(QStandardPaths::DocumentsLocation, QStringLiteral("develop"));
    const bool develop = !flag.isEmpty() && trustedfile::check(QFile::encodeName(flag).toStdString(),
                                                               "applyDevelopMode") == trustedfile::Outcome::Trusted;
    ApplicationContext::getInstance()->setIsDevelopMode(develop);
}

void firstRunConsent(HPlatformInterface& facade, SceneController& scenes)
{
    if (INI::FIRST_VTL_INI_PATH.empty() || !QFileInfo::exists(QString::fromStdString(INI::FIRST_VTL_INI_PATH))) return;
    // Deleted before the consent check runs, so a check that is cut short is not started again
    // next time.
    FileUtils::removeFile(INI::FIRST_VTL_INI_PATH.c_str());
    if (scenes.getRegionType().isKorea()) {
        scenes.setTermsAgreeCheck(true);
        facade.chkPrivateV2_NeedForSend(false, true, true, false);
        scenes.setTermsAgreeCheck(false);
    } else {
        facade.chkPrivateV2_NeedForSend(false, true, false, false);
    }
}

} // namespace startup
