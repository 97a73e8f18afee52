/*
 * Carries out the update: it picks this platform's records from the parsed description, downloads
 * the package on one thread and installs it on a second. initialize() comes before the find
 * methods, and these before the threads that read their choice. Control alternates with the
 * listener: download() reports state 4, the listener starts install() within that report, and
 * install()'s report of state 7 brings the clean-up and the restart. mThreadLock guards the two
 * thread handles, while mStop ends the work early.
 */
#include "updater/QuillonService.h"

#include "core/file/FileUtils.h"
#include "core/file/PrivateFolder.h"
#include "core/process/ProcessUtils.h"
#include "platform/liveupdate/LiveUpdateConstants.h"
#include "storage/Zminizip.h"
#include "updater/IQuillonService.h"
#include "updater/InstanceLock.h"
#include "updater/MainProgramExit.h"
#include "updater/PackageDownload.h"
#include "updater/QuillonLog.h"
#include "updater/ZipExtractor.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

// The function field of the service's log lines.
#define SERVICE_FUNCTION(name) "quillon::service::QuillonService::" name

namespace quillon::service {

namespace {

constexpr const char* kRestartArgument = "Quillon";

// A file name of its own: no folder, no "..", no absolute path, no drive letter.
bool isBareFileName(std::string const& installPath, std::string const& name)
{
    return name.find_first_of("/\\") == std::string::npos && Zminizip::isSafeEntryName(installPath, name);
}

// lstat looks at the name itself, so a symbolic link fails even when it points to a regular file.
// The bits in `need` must all be set; 0 asks for none.
bool isRegularFile(std::string const& path, mode_t need = 0)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & need) == need;
}

// The first record of this platform (exact name) in file order; null, logged, when there is none.
template <typename Record>
const Record* firstOfThisPlatform(std::vector<Record> const& records, const char* function)
{
    for (const Record& record : records)
        if (record.platform == QuillonService::PLATFORM_NAME) return &record;
    writeLog(LOG_LEVEL_ERROR, function, "not found platform information from packageInfo.xml");
    return nullptr;
}

// Joins a worker that has ended or is about to.
void join(std::thread& thread)
{
    if (thread.joinable()) thread.join();
}

} // namespace

QuillonService::QuillonService(std::string installPath, std::string mainProgram, PrivateFolder const& workFolder,
                               MainProgramExit const& mainProgramExit)
    : mInstallPath(std::move(installPath)), mMainProgram(std::move(mainProgram)), mWorkFolder(workFolder),
      mMainProgramExit(mainProgramExit), mInstall(mInstallPath)
{
    writeLog(LOG_LEVEL_INFO, SERVICE_FUNCTION("QuillonService"), "Constructor");
    writeLog(LOG_LEVEL_INFO, SERVICE_FUNCTION("QuillonService"), "mInstallPath: %s", mInstallPath.c_str());
}

QuillonService::~QuillonService()
{
    // Both workers use the members, so they have to be joined before the members go.
    stop();
    writeLog(LOG_LEVEL_INFO, SERVICE_FUNCTION("~QuillonService"), "Destructor");
}

void QuillonService::initialize()
{
    const std::string path = mWorkFolder.filePath(LiveUpdateConstants::PACKAGE_INFO_FILE);
    writeLog(LOG_LEVEL_INFO, SERVICE_FUNCTION("initialize"), "Load packageInfo.xml to mScript: %s", path.c_str());
    // A failure is logged but not returned; the find methods then work with whatever mScript
    // holds.
    if (!mWorkFolder.isOpen() || !mScript.parseInfoXml(path))
        writeLog(LOG_LEVEL_ERROR, SERVICE_FUNCTION("initialize"), "Unable to load script %s", path.c_str());
}

void QuillonService::stop()
{
    // Set before the lock is taken: the two run methods test it under the same lock, so once
    // stop() has moved a handle out, no new thread can take its place. Neither worker may call
    // stop(), since it would join itself.
    mStop = true;
    // A download that has just finished may still start the install: it is joined first.
    std::thread download;
    {
        std::lock_guard<std::mutex> lock(mThreadLock);
        // The handle is moved out so that the join happens without the lock. The download thread
        // may be waiting for that lock in runInstallThread, and joining it with the lock held
        // would never end.
        download = std::move(mDownloadThread);
    }
    join(download);
    std::thread install;
    {
        std::lock_guard<std::mutex> lock(mThreadLock);
        install = std::move(mInstallThread);
    }
    join(install);
}

void QuillonService::report(int state, double progress)
{
    // The listener runs on the calling thread, and report() returns only when it is done. After a
    // stop nothing is reported, so no further state is started by a worker.
    if (mListener && !mStop) mListener->onStateChanged(state, progress);
}

bool QuillonService::findScriptPackageFromXml()
{
    constexpr const char* kFunction = SERVICE_FUNCTION("findScriptPackageFromXml");
    const ScriptPackage* package = firstOfThisPlatform(mScript.packages(), kFunction);
    // The record is copied, and a failed search empties the earlier choice, so getPackageUrl()
    // does not return the address of a previous attempt.
    mScriptPackage = package ? *package : ScriptPackage();
    if (!package) return false;
    writeLog(LOG_LEVEL_INFO, kFunction, "found script package info");
    writeLog(LOG_LEVEL_INFO, kFunction, "  name: %s", package->name.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  sha1: %s", package->sha1.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  host: %s", package->host.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  source: %s", package->source.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  platform: %s", package->platform.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  size: %lld", static_cast<long long>(package->size));
    return true;
}

bool QuillonService::findScriptFileFromXml()
{
    constexpr const char* kFunction = SERVICE_FUNCTION("findScriptFileFromXml");
    const ScriptFile* file = firstOfThisPlatform(mScript.files(), kFunction);
    // Written on the thread that starts the install, before that thread exists, so install() sees
    // the finished record without a lock.
    mScriptFile = file ? *file : ScriptFile();
    if (!file) return false;
    writeLog(LOG_LEVEL_INFO, kFunction, "found script file info");
    writeLog(LOG_LEVEL_INFO, kFunction, "  name: %s", file->name.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  package: %s", file->package.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  linkTarget: %s", file->linkTarget.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  platform: %s", file->platform.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  exec: %s", file->exec.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "  permissions: %d", file->permissions);
    writeLog(LOG_LEVEL_INFO, kFunction, "  isMainBinary: %d", file->isMainBinary ? 1 : 0);
    return true;
}

bool QuillonService::isWorkFolderReady()
{
    if (!mWorkFolder.isOpen())
        writeLog(LOG_LEVEL_ERROR, SERVICE_FUNCTION("isWorkFolderReady"), "work folder %s %s",
                 mWorkFolder.path().c_str(), mWorkFolder.error().c_str());
    return mWorkFolder.isOpen();
}

std::string QuillonService::getReleaseVersion()
{
    return mScript.release().version;
}

std::string QuillonService::getPackageUrl()
{
    // Nothing is put between the two parts, so the description itself has to supply a slash where
    // one is needed.
    return mScriptPackage.host + mScriptPackage.source;
}

std::string QuillonService::getDownloadPath()
{
    return mWorkFolder.path();
}

std::string QuillonService::packageFileName() const
{
    // Download, install and clean-up all take the name from here, so they agree on the file
    // without storing its path.
    const std::string name = FileUtils::fileName(mScriptPackage.source.c_str());
    // The work folder's own files are never replaced by a download.
    if (name == LiveUpdateConstants::PACKAGE_INFO_FILE || name == InstanceLock::FILE_NAME) return {};
    return name;
}

void QuillonService::runDownloadThread()
{
    std::lock_guard<std::mutex> lock(mThreadLock);
    if (mStop) return;
    // An earlier attempt's thread has made its last report.
    join(mDownloadThread);
    // Both flags are set before the thread exists; set afterwards, they could overwrite what a
    // quick download has already stored.
    mRunning = true;
    mPackageReady = false;
    mDownloadThread = std::thread([this] { download(); });
}

void QuillonService::runInstallThread()
{
    std::lock_guard<std::mutex> lock(mThreadLock);
    if (mStop) return;
    // Runs on the download thread, so only the earlier install thread may be joined here. The join
    // is needed because assigning to a std::thread that is still joinable ends the program.
    join(mInstallThread);
    mInstallThread = std::thread([this] { install(); });
}

// Fetches the package into the work folder and reports the outcome: 3 while it runs, 4 for a
// checked package, 12 for a network error and 13 for all other failures.
void QuillonService::download()
{
    constexpr const char* kFunction = SERVICE_FUNCTION("runDownloadThread::download");
    const std::string name = packageFileName();
    const std::string path = mWorkFolder.filePath(name);
    writeLog(LOG_LEVEL_INFO, kFunction, "downloadFilePath: %s", path.c_str());
    FileDescriptor file = mWorkFolder.createFile(name);
    if (!file.isOpen()) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "cannot open the download file %s: %s", path.c_str(),
                 std::strerror(errno));
        report(13, 0);
        mRunning = false;
        return;
    }
    double percent = 0;
    PackageDownload transfer(getPackageUrl(), mScriptPackage.size, mScriptPackage.sha1);
    const PackageDownload::Result result = transfer.run(
        file.get(),
        [this, &percent](double now) {
            // Kept outside the callback so that a network error can be reported with the last
            // percentage.
            percent = now;
            report(3, now);
        },
        mStop);
    // Closed before the report, because the install started within it opens the file by its path.
    file.reset();
    if (result == PackageDownload::Result::Done) {
        writeLog(LOG_LEVEL_INFO, kFunction, "download success: %s", path.c_str());
        // Has to precede the report: install() reads the flag and refuses the package while it is
        // false.
        mPackageReady = true;
        report(4, 100);
        return;
    }
    // Nothing that failed a check stays to be installed later.
    mWorkFolder.removeFile(name);
    // Result::Stopped matches neither line, so a stopped download ends without a report.
    if (result == PackageDownload::Result::NetworkError) report(12, percent);
    if (result == PackageDownload::Result::NotThePackage) report(13, 0);
    mRunning = false;
}

// Builds the new folder in a stage, waits for the main program to end and only then exchanges the
// folders, so a failure before the exchange leaves the installed program as it was.
void QuillonService::install()
{
    constexpr const char* kFunction = SERVICE_FUNCTION("runInstallThread::install");
    const std::string package = mWorkFolder.filePath(packageFileName());
    writeLog(LOG_LEVEL_INFO, kFunction, "downloadFilePath: %s", package.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "unzipDirPath: %s", mInstallPath.c_str());
    writeLog(LOG_LEVEL_INFO, kFunction, "vantelloFilePath: %s", (mInstallPath + "/" + mScriptFile.exec).c_str());
    bool ready = true;
    if (!mPackageReady || !FileUtils::fileExists(package.c_str())) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "%s is not exist", package.c_str());
        ready = false;
    }
    if (!FileUtils::fileExists(mInstallPath.c_str())) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "%s is not exist", mInstallPath.c_str());
        ready = false;
    }
    // The long work is done before the wait, so the main program may still be running while the
    // package is unpacked and checked.
    bool installed = ready && installIntoStage(package);
    if (installed && mMainProgramExit.isStartedByMainProgram())
        writeLog(LOG_LEVEL_INFO, kFunction, "waiting for the main program to end");
    // waitForEnd is also false after a stop, which is not an error; hence the second look at mStop
    // before logging.
    if (installed && !mMainProgramExit.waitForEnd(mStop, MAIN_PROGRAM_EXIT_LIMIT)) {
        if (!mStop) writeLog(LOG_LEVEL_ERROR, kFunction, "the main program has not ended: nothing is installed");
        installed = false;
    }
    // The last point at which a stop prevents the installation; it is not asked again once
    // exchange() has begun.
    installed = installed && !mStop && mInstall.exchange();
    if (installed) {
        if (!mScriptFile.linkTarget.empty())
            writeLog(LOG_LEVEL_INFO, kFunction, "mScriptFile.linkTarget: %s", mScriptFile.linkTarget.c_str());
        // The clean-up and the restart follow on this thread, within the report.
        report(7, 100);
    } else {
        // Also reached when a missing package or folder kept prepare() from being called, so
        // discard() has to cope with having no stage.
        mInstall.discard();
        // A package that could not be installed is fetched again by the next attempt.
        mWorkFolder.removeFile(packageFileName());
        report(13, 0);
    }
    // Cleared after the report, so the clean-up and the restart still belong to the running
    // update.
    mRunning = false;
}

// Fills the stage and checks the result. It returns false at the first failure and cleans nothing
// up itself; install() discards the stage.
bool QuillonService::installIntoStage(std::string const& package)
{
    constexpr const char* kFunction = SERVICE_FUNCTION("runInstallThread::install");
    // Checked before the name is joined to a path, because the joined path is later removed,
    // written and given new permissions, and must stay directly inside the stage.
    if (!isBareFileName(mInstallPath, mScriptFile.exec)) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "exec %s is not a file name: refused", mScriptFile.exec.c_str());
        return false;
    }
    if (!mInstall.prepare()) return false;
    const std::string target = mInstall.stage() + "/" + mScriptFile.exec;
    // A filled package field means that the download is an archive; with an empty one the download
    // is the exec file itself and is copied under that name.
    if (!mScriptFile.package.empty()) {
        writeLog(LOG_LEVEL_INFO, kFunction, "startUnZip: %s -> %s", package.c_str(), mInstall.stage().c_str());
        if (!ZipExtractor().unzip(package, mInstall.stage(), mStop)) {
            writeLog(LOG_LEVEL_ERROR, kFunction, "startUnZip fail: %s", package.c_str());
            return false;
        }
        writeLog(LOG_LEVEL_INFO, kFunction, "startUnZip success: %s", package.c_str());
    } else {
        writeLog(LOG_LEVEL_INFO, kFunction, "copyFile: %s -> %s", package.c_str(), target.c_str());
        std::error_code error;
        // A link of that name is replaced, never written through.
        fs::remove(target, error);
        // Removing a file that does not exist sets no error, so a first copy passes. copy_file
        // without options refuses an existing target, which is why the removal has to come first.
        if (error || !fs::copy_file(package, target, error)) {
            writeLog(LOG_LEVEL_ERROR, kFunction, "copyFile fail: %s", error.message().c_str());
            return false;
        }
    }
    // A successful unpacking does not prove that the archive held this file, and a link of that
    // name is refused as well.
    if (!isRegularFile(target)) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "exec %s is not in the package", mScriptFile.exec.c_str());
        return false;
    }
    // 0 leaves the mode as it is. The mask keeps the read, write and execute bits only: 2541 is
    // octal 4755 and becomes 0755, without the set-user-id bit.
    if (mScriptFile.permissions != 0 &&
        ::chmod(target.c_str(), static_cast<mode_t>(mScriptFile.permissions) & 0777) != 0) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "cannot set the permissions of %s: %s", target.c_str(),
                 std::strerror(errno));
        return false;
    }
    const std::string mainProgram = mInstall.stage() + "/" + mMainProgram;
    // Tested after the chmod, so that permissions just given count when exec and the main program
    // are the same file. The owner's execute bit is required, since a folder whose program cannot
    // start must not replace the old one.
    if (!isRegularFile(mainProgram, S_IXUSR)) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "the new folder has no main program %s that can run",
                 mMainProgram.c_str());
        return false;
    }
    // A stop during the last steps makes a complete stage count as failed.
    return !mStop;
}

// Called from STATE_CLEAN_UP, after the exchange has succeeded and before the restart; once the
// backup is removed there is no old program to go back to.
void QuillonService::removeTempFiles()
{
    constexpr const char* kFunction = SERVICE_FUNCTION("removeTempFiles");
    mInstall.removeBackup();
    writeLog(LOG_LEVEL_INFO, kFunction, "remove_path %s", mWorkFolder.path().c_str());
    const std::string name = packageFileName();
    // packageFileName() is empty when the source names one of the folder's own files, and then
    // there is no download to remove.
    if (!name.empty()) mWorkFolder.removeFile(name);
    mWorkFolder.removeFile(LiveUpdateConstants::PACKAGE_INFO_FILE);
}

void QuillonService::restartVantello()
{
    constexpr const char* kFunction = SERVICE_FUNCTION("restartVantello");
    // Without the flag nothing is started, yet the state machine goes on to STATE_QUIT, as it does
    // after a failed start.
    if (!mScriptFile.isMainBinary) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "not main binary");
        return;
    }
    const std::string program = mInstallPath + "/" + mMainProgram;
    writeLog(LOG_LEVEL_INFO, kFunction, "restart Vantello: %s", program.c_str());
    int error = 0;
    // A negative result means that the program was not started, and `error` then supplies the
    // reason for the log.
    if (ProcessUtils::runAsyncUnix(program, {kRestartArgument}, true, &error) < 0)
        writeLog(LOG_LEVEL_ERROR, kFunction, "restart Vantello fail: %s", std::strerror(error));
}

} // namespace quillon::service
