/*
 * Downloads the descriptor of the newest release into a work folder, reads it, and hands over to a
 * separate program that does the update. The two calls meet in that folder: the request leaves
 * packageInfo.xml there, and the launch passes the folder's path as an argument without checking
 * that the descriptor exists. So the request comes first, and its state has to be OK before a
 * launch makes sense. Each request removes the previous descriptor before it connects, so a failed
 * attempt does not leave an old one to act on.
 */
#include "platform/liveupdate/LiveUpdateService.h"

#include "catalogue/INFFileData.h"
#include "core/file/FileUtils.h"
#include "core/file/PrivateFolder.h"
#include "core/http/Session.h"
#include "core/http/UrlScheme.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "core/process/ProcessUtils.h"
#include "platform/ConfigScript.h"
#include "platform/liveupdate/LiveUpdateScript.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <iterator>
#include <list>
#include <system_error>

namespace {

using C = LiveUpdateConstants;

// Joining folder and name with "/" doubles the slash when the folder already ends in one:
// "/opt/app/" gives "/opt/app//Quillon", which becomes "/opt/app/Quillon".
std::string withSingleSlashes(std::string path)
{
    INFFileData::replaceAll(path, "//", "/");
    return path;
}

// Changes only the ASCII letters A to Z, by adding 32 ('T' 84 becomes 't' 116). The result does
// not depend on the process locale, and bytes of multi-byte characters pass through unchanged.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

// Writes the whole text into the new file `name` of the folder.
bool writeNewFile(PrivateFolder const& folder, std::string const& name, std::string const& text)
{
    FileDescriptor fd = folder.createFile(name);
    if (!fd.isOpen()) return false;
    QFile file;
    // The descriptor stays owned by fd, which closes it on return. Without DontCloseHandle, QFile
    // would close it too, and the second close could hit an unrelated file that had been given the
    // same number.
    if (!file.open(fd.get(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return false;
    // A short write counts as failure. QFile buffers, so the explicit flush is what brings a late
    // error, such as a full disk, into the result.
    return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
           file.flush();
}

} // namespace

// Only a reference to the config is kept, so the config must outlive the service. The paths and
// the timeout are copies and stay fixed.
LiveUpdateService::LiveUpdateService(ConfigScript const& config, std::string installPath, std::string workFolder,
                                     std::chrono::milliseconds timeout)
    : mConfig(config), mInstallPath(std::move(installPath)), mWorkFolder(std::move(workFolder)), mTimeout(timeout)
{
    __brdebug(LOG_DEBUG, "LiveUpdateService", "[LIVE][UPDATE] Constructor");
    __brdebug(LOG_INFO, "LiveUpdateService", "[LIVE][UPDATE] mInstallPath: %s",
              logtext::lastFileName(mInstallPath).c_str());
}

// Qt knows this folder only once the application object exists, so the default argument must not
// be evaluated before that.
std::string LiveUpdateService::defaultInstallPath()
{
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string LiveUpdateService::defaultWorkFolder()
{
    return FileUtils::appDataPath() + "/" + C::WORK_FOLDER;
}

// The names are indexed by the enum's numbers, so their order must follow eHLiveUpdateState. The
// cast turns a negative state into a huge number (-1 becomes 4294967295), so one comparison
// rejects both ends; NotAsked (8) is just past the eight names and gives an empty text.
std::string liveUpdateStateName(int state)
{
    static const char* const names[] = {"OK",           "ParsingError",          "InfoFileError",
                                        "NetworkError", "Connection_Failure",    "Host_Resoultion_Failure",
                                        "Internal_error", "Operation_TimedOut"};
    return static_cast<unsigned>(state) < std::size(names) ? names[state] : "";
}

// The return value speaks only of downgrades: false is also the normal answer for a good
// descriptor, so callers must look at state to detect a failure. On each failing path
// newVersionInfo and unsupportedRegions keep what the caller had in them.
bool LiveUpdateService::requestNewVtlAppVersionInfo(eHLiveUpdateState& state, std::string& newVersionInfo,
                                                    std::string& unsupportedRegions)
{
    constexpr char kFunction[] = "requestNewVtlAppVersionInfo";
    // A developer address replaces host and path together, and it must pass the same https check
    // below.
    const bool developerAddress = !mConfig.mLiveUpdatingUrl.empty();
    const std::string url =
        developerAddress ? mConfig.mLiveUpdatingUrl : C::URL_HOST.value() + C::URL_PATH_VERSION_FILE_INFO;
    __brdebug(LOG_INFO, kFunction, "[LIVE][UPDATE][URL] Request url: %s", logtext::lastUrl(url).c_str());

    const PrivateFolder folder(mWorkFolder);
    if (!folder.isOpen()) {
        __brdebug(LOG_ERROR, kFunction, "[LIVE][UPDATE][ERROR] work folder %s %s",
                  logtext::lastFileName(folder.path()).c_str(), folder.error().c_str());
        state = eHLiveUpdateState::InfoFileError;
        return false;
    }
    const std::string path = withSingleSlashes(folder.filePath(C::PACKAGE_INFO_FILE));
    __brdebug(LOG_INFO, kFunction, "[LIVE][UPDATE][FILE] infoXmlFilePath: %s", logtext::lastFileName(path).c_str());
    // Done ahead of the checks that can still fail, so that a refused address or a broken transfer
    // leaves no earlier descriptor behind.
    folder.removeFile(C::PACKAGE_INFO_FILE);
    // What the self-update installs is only taken from a server that proved who it is.
    if (!http::isHttpsUrl(url)) {
        __brdebug(LOG_ERROR, kFunction,
                  "[LIVE][UPDATE][ERROR] the self-update address of the %s is not https: refused, no update",
                  developerAddress ? "developer file (LiveUpdatingUrl)" : "deployment file (update/host)");
        state = eHLiveUpdateState::InfoFileError;
        return false;
    }

    http::Session session;
    session.setUrl(url);
    session.setConnectTimeout(C::CONNECT_TIMEOUT);
    session.setTimeout(mTimeout);
    const http::Response response = session.get();
    if (response.error) {
        __brdebug(LOG_ERROR, kFunction, "[LIVE][UPDATE][ERROR] Err_Code(%s): %s", getErrCode(response.error.code),
                  response.error.message.c_str());
        state = eHLiveUpdateState::NetworkError;
        return false;
    }
    // Only the server's own answer counts: an error page is no descriptor, whatever it holds.
    if (response.statusCode != 200) {
        __brdebug(LOG_ERROR, kFunction, "[LIVE][UPDATE][ERROR] HTTP status %ld, no descriptor",
                  response.statusCode);
        state = eHLiveUpdateState::InfoFileError;
        return false;
    }
    __brdebug(LOG_INFO, kFunction, "[LIVE][UPDATE][VERSION] Version Info: %s", response.text.c_str());
    if (!writeNewFile(folder, C::PACKAGE_INFO_FILE, response.text)) {
        __brdebug(LOG_ERROR, kFunction, "[LIVE][UPDATE][ERROR][PACKAGEINFO] %s cannot be written: %s",
                  logtext::lastFileName(path).c_str(), std::generic_category().message(errno).c_str());
        state = eHLiveUpdateState::InfoFileError;
        return false;
    }
    // OK at this point means downloaded and stored; a parsing failure below overwrites it.
    state = eHLiveUpdateState::OK;

    LiveUpdateScript script;
    if (!script.parseInfoXml(path)) {
        __brdebug(LOG_ERROR, kFunction, "[LIVE][UPDATE][ERROR][PACKAGEINFO] Unable to load script %s",
                  logtext::lastFileName(path).c_str());
        // Nothing unreadable is left for the self-update program.
        folder.removeFile(C::PACKAGE_INFO_FILE);
        state = eHLiveUpdateState::InfoFileError;
        return false;
    }
    const ScriptRelease& release = script.release();
    __brdebug(LOG_INFO, kFunction, "[LIVE][UPDATE] Release Information: %s, %s", release.version.c_str(),
              release.date.c_str());
    // A well-formed descriptor without a release element still ends with OK, and both texts are
    // then empty.
    newVersionInfo = release.version;
    unsupportedRegions = release.unsupportedRegions;
    __brdebug(LOG_INFO, kFunction, "[LIVE][UPDATE] Release Information unsupportedRegions: %s",
              unsupportedRegions.c_str());
    // Only the word counts: "TRUE" allows a downgrade, while "1" or a missing element does not.
    return lowerCase(release.downgrade) == "true";
}

bool LiveUpdateService::executeQuillonApp(std::string const& version, bool tuning)
{
    constexpr char kFunction[] = "executeQuillonApp";
    const PrivateFolder folder(mWorkFolder);
    if (!folder.isOpen()) {
        __brdebug(LOG_ERROR, kFunction, "[LIVE][UPDATE][EXE][ERROR] Unable to restart main app  work folder %s %s",
                  logtext::lastFileName(folder.path()).c_str(), folder.error().c_str());
        return false;
    }
    const std::string program = withSingleSlashes(mInstallPath + "/" + C::QUILLON_EXEC);
    const std::list<std::string> arguments{C::PRODUCT_NAME, version, tuning ? "1" : "0", folder.path()};
    __brdebug(LOG_INFO, kFunction, "[LIVE][UPDATE][EXE] execute Quillon application: %s",
              logtext::lastFileName(program).c_str());
    int error = 0;
    // A negative result means that the start failed, with the reason as an errno value in error;
    // the child's own later outcome is not seen here.
    if (ProcessUtils::runAsyncUnix(program, arguments, true, &error) < 0) {
        __brdebug(LOG_ERROR, kFunction, "[LIVE][UPDATE][EXE][ERROR] Unable to restart main app  %s",
                  std::generic_category().message(error).c_str());
        return false;
    }
    return true;
}
