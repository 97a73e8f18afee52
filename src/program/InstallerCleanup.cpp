/*
 * Tidies up after an installation: removes the installer's temporary folder and moves its log into
 * the "log" folder, both found through the common settings. It acts only while the first-running
 * setting is empty. As the folder to delete comes from a setting, it first passes a path check; a
 * refusal is logged and does not stop the log from being moved.
 */
#include "program/InstallerCleanup.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "platform/IPlatformSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr const char* kFunction = "removeInstallerTempFiles";

std::string common(IPlatformSettings& settings, inihelper::eKeyOfINI key)
{
    std::string value;
    settings.getVtlINI(key, value, inihelper::SECTION_COMMON);
    return value;
}

// The absolute path with links resolved where the folder exists, without "." and "..".
QString resolved(std::string const& path)
{
    // canonicalFilePath is empty for a path that does not exist, so the absolute path stands in.
    const QFileInfo info(QString::fromStdString(path));
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

} // namespace

bool isRemovableInstallerTempPath(std::string const& path, std::string const& home)
{
    if (path.empty()) return false;
    // Both paths are resolved before the comparison, so a link or ".." cannot hide that the folder
    // is the home folder. With home /home/user, "/home" and "/home/user" are refused and
    // "/home/user/tmp" is allowed. The added slash keeps "/home/us" from counting as a parent.
    const QString folder = resolved(path);
    if (QDir(folder).isRoot()) return false;
    const QString homeFolder = resolved(home);
    // The home folder, or a folder that holds it.
    return !(homeFolder == folder || homeFolder.startsWith(folder + QLatin1Char('/')));
}

void removeInstallerTempFiles(IPlatformSettings& settings, std::string const& home)
{
    const std::string firstRunning = common(settings, inihelper::KEY_FIRST_RUNNING);
    __brdebug(LOG_INFO, kFunction, "[SYSTEM] eKeyOfINI::FirstRunning [%s]", firstRunning.c_str());
    // A value of whatever kind ends the work here, before a path is read.
    if (!firstRunning.empty()) return;

    const std::string tempPath = common(settings, inihelper::KEY_INSTALLER_TEMP_PATH);
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][FILE][REMOVE] installerTempPath [%s]", tempPath.c_str());
    if (!isRemovableInstallerTempPath(tempPath, home)) {
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][FILE][REMOVE][WARNING] installerTempPath refused, not removed [%s]",
                  tempPath.c_str());
    } else if (QFileInfo::exists(QString::fromStdString(tempPath))) {
        FileUtils::removeDirectory(tempPath);
    } else {
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][FILE][REMOVE][WARNING] installerTempPath not exist [%s]",
                  tempPath.c_str());
    }

    const std::string installPath = common(settings, inihelper::KEY_INSTALL_PATH);
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][FILE][MOVE] installPath [%s]", installPath.c_str());
    // The move is tried whatever became of the temporary folder, and a missing log is only noted.
    const std::string source = installPath + "/InstallationLog.txt";
    const std::string target = installPath + "/log/InstallationLog.txt";
    if (QFileInfo::exists(QString::fromStdString(source)))
        FileUtils::moveFile(source.c_str(), target.c_str());
    else
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][FILE][MOVE][WARNING] installerLogFilePath not exist [%s]",
                  source.c_str());
}
