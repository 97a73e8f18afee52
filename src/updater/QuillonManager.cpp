/*
 * Turns a state number into actions on the service and the screens, looping as long as a state
 * names a successor. A run begins with STATE_START, ends where a worker thread takes over and is
 * taken up again when that thread reports through listener(), so one update is a chain of runs on
 * different threads. The class has no lock of its own, which is why the version has to be set
 * before the first state.
 */
#include "updater/QuillonManager.h"

#include "core/log/Log.h"
#include "platform_shims/FileDescriptor.h"
#include "updater/FileWrite.h"
#include "updater/IQuillonScreen.h"
#include "updater/IQuillonWork.h"
#include "updater/QuillonLog.h"
#include "updater/Screens.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillon {

namespace {

constexpr const char* kMachine = "QuillonManager::onStateMachine";

} // namespace

// Keeps the listener interface out of the public class and forwards each report to onStateMachine
// on the thread that made it.
class QuillonManager::Impl : public service::IQuillonService {
public:
    explicit Impl(QuillonManager& owner) : mOwner(owner) {}
    void onStateChanged(const int& state, double progress) override { mOwner.onStateMachine(state, progress); }

private:
    QuillonManager& mOwner;
};

QuillonManager::QuillonManager(IQuillonWork& work, IQuillonScreen& screen, std::string errorLogPath)
    : mImpl(std::make_unique<Impl>(*this)), mWork(work), mScreen(screen), mErrorLogPath(std::move(errorLogPath))
{
    writeLog(LOG_LEVEL_INFO, "QuillonManager::QuillonManager", "Constructor");
}

QuillonManager::~QuillonManager()
{
    writeLog(LOG_LEVEL_INFO, "QuillonManager::~QuillonManager", "Destructor");
}

service::IQuillonService& QuillonManager::listener()
{
    return *mImpl;
}

void QuillonManager::setCurrentVersionVantello(std::string const& version)
{
    mCurrentVersionVantello = version;
    writeLog(LOG_LEVEL_INFO, "QuillonManager::setCurrentVersionVantello", "mCurrentVersionVantello: %s",
             version.c_str());
}

// A report of state 7 with progress 100 runs 7, 8, 9 and 10 in this one call, so the reporting
// thread comes back only after the restart and finish().
void QuillonManager::onStateMachine(int state, double progress)
{
    while (state != 0) {
        writeLog(LOG_LEVEL_INFO, kMachine, "run onStateMachine (state:%d)", state);
        const int next = runState(state, progress);
        if (next == 0) break;
        state = next;
        // The progress belongs to the reported state alone: 100 fills the download bar in state 4,
        // and the install bar of state 6 then starts at 0.
        progress = 0;
    }
    writeLog(LOG_LEVEL_INFO, kMachine, "exit onStateMachine (state:%d)", state);
}

std::string QuillonManager::versionDetails()
{
    return "LOV:" + mCurrentVersionVantello + ",LNV:" + mWork.getReleaseVersion();
}

int QuillonManager::runState(int state, double progress)
{
    // Bars take the whole part of a percentage.
    const int bar = static_cast<int>(progress);
    switch (state) {
    case STATE_IDLE: return 0;
    case STATE_START:
        // Asked first, because findScriptPackageFromXml replaces the chosen package, which a
        // running download or install still reads.
        if (mWork.isBusy()) {
            writeLog(LOG_LEVEL_ERROR, kMachine, "an update runs already");
            return 0;
        }
        if (!mWork.findScriptPackageFromXml()) return STATE_NO_UPDATE_FILE;
        if (!mWork.isWorkFolderReady()) {
            writeLog(LOG_LEVEL_ERROR, kMachine, "mkpath fail: %s", mWork.getDownloadPath().c_str());
            return STATE_UPDATE_FAILED;
        }
        // The bar shows 0 before the thread that moves it exists, so none of its reports comes
        // before the 0.
        onStateMachine(STATE_DOWNLOAD_PROGRESS, 0);
        mWork.runDownloadThread();
        return 0;
    case STATE_DOWNLOAD_PROGRESS: mScreen.setDownloadProgressBar(bar); return 0;
    case STATE_DOWNLOAD_FINISHED: mScreen.setDownloadProgressBar(bar); return STATE_INSTALL_START;
    case STATE_INSTALL_START:
        // Reached on the download thread, within its report of state 4. The install entry has to
        // be chosen before runInstallThread, whose thread reads it.
        if (!mWork.findScriptFileFromXml()) return STATE_NO_UPDATE_FILE;
        mScreen.setScene(screens::INSTALLING);
        mWork.runInstallThread();
        return STATE_INSTALL_PROGRESS;
    case STATE_INSTALL_PROGRESS: mScreen.setInstallProgressBar(bar); return 0;
    case STATE_INSTALL_FINISHED:
        mScreen.setInstallProgressBar(bar);
        writeErrorLog("D:1", versionDetails());
        return STATE_CLEAN_UP;
    case STATE_CLEAN_UP: mWork.removeTempFiles(); return STATE_RESTART;
    case STATE_RESTART: mWork.restartVantello(); return STATE_QUIT;
    case STATE_QUIT: mScreen.finish(); return 0;
    case STATE_NO_UPDATE_FILE:
        // Also reached from STATE_INSTALL_START, when the package was found and downloaded but has
        // no install entry; FP then holds the package's address, while it is empty when no package
        // was chosen.
        writeErrorLog("E:2", versionDetails() + ",ED:404,FP:" + mWork.getPackageUrl());
        mScreen.setScene(screens::NO_UPDATE_FILE);
        return 0;
    case STATE_DOWNLOAD_FAILED:
        writeErrorLog("E:1", "PS:99,ED:1000");
        mScreen.setScene(screens::NO_NETWORK);
        return 0;
    // Adds no line to the error log, unlike the two failure states above.
    case STATE_UPDATE_FAILED: mScreen.setScene(screens::UPDATE_FAIL_RETRY); return 0;
    default: writeLog(LOG_LEVEL_NONE, kMachine, "unknown state: %d", state); return 0;
    }
}

void QuillonManager::writeErrorLog(std::string const& code, std::string const& details)
{
    // With old version 1.0 and new version 1.1 a success reads
    // "[D:1,T:10:20:30,LOV:1.0,LNV:1.1][QL-SUCCESS]".
    const std::string line = "[" + code + ",T:" + formatCurrentTime("%H:%M:%S") + "," + details + "]" +
                             (code == "D:1" ? "[QL-SUCCESS]" : "") + "\n";
    // O_APPEND puts the write at the end the file has at that moment, so a file shortened while
    // this call waited for the lock gets no gap. Closing the descriptor releases the lock.
    FileDescriptor file(::open(mErrorLogPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    // The main program cuts the uploaded lines off the front under this lock.
    const bool written =
        file.isOpen() && ::flock(file.get(), LOCK_EX) == 0 && writeAll(file.get(), line.data(), line.size());
    if (!written)
        writeLog(LOG_LEVEL_ERROR, "QuillonManager::writeErrorLog", "writeFile open Exception: %s",
                 std::strerror(errno));
}

} // namespace quillon
