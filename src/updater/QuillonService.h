#pragma once

#include "platform/liveupdate/LiveUpdateScript.h"
#include "updater/IQuillonWork.h"
#include "updater/StagedInstall.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

class PrivateFolder;

namespace quillon {

class MainProgramExit;

namespace service {

class IQuillonService;

// The work of a self-update: reads the update description "packageInfo.xml" that the main program
// left in the work folder, chooses the package and install entry of this platform, downloads the
// package into the work folder on a thread of its own (reporting its percentage), installs it on a
// second thread, removes the old program and the downloads, and starts the main program again.
// Reports go to the listener on the worker thread that makes them. The threads are owned: stop()
// (also the destructor) ends and joins them.
class QuillonService : public IQuillonWork {
public:
    static constexpr const char* PLATFORM_NAME = "linux";
    // How long the install waits for the main program to end.
    static constexpr std::chrono::seconds MAIN_PROGRAM_EXIT_LIMIT{60};

    // `installPath` is the install folder, which holds the main program `mainProgram` (a file
    // name). The work folder and the main program's exit are not owned.
    QuillonService(std::string installPath, std::string mainProgram, PrivateFolder const& workFolder,
                   MainProgramExit const& mainProgramExit);
    ~QuillonService() override;
    QuillonService(const QuillonService&) = delete;
    QuillonService& operator=(const QuillonService&) = delete;

    void setListener(IQuillonService* listener) { mListener = listener; }
    // Reads the update description; an unreadable one leaves nothing to choose.
    void initialize();
    // Ends a running download or install (nothing is reported after) and joins the threads.
    void stop();

    bool findScriptPackageFromXml() override;
    bool findScriptFileFromXml() override;
    bool isWorkFolderReady() override;
    bool isBusy() override { return mRunning; }
    void runDownloadThread() override;
    void runInstallThread() override;
    void removeTempFiles() override;
    void restartVantello() override;
    std::string getReleaseVersion() override;
    std::string getPackageUrl() override;
    std::string getDownloadPath() override;

private:
    void report(int state, double progress);
    // The downloaded package's file name in the work folder; empty when the source gives none.
    std::string packageFileName() const;
    void download();
    void install();
    // The install steps up to the exchange; false (logged) at the first failure.
    bool installIntoStage(std::string const& package);

    const std::string mInstallPath;
    const std::string mMainProgram;
    PrivateFolder const& mWorkFolder;
    MainProgramExit const& mMainProgramExit;
    IQuillonService* mListener = nullptr;
    LiveUpdateScript mScript;
    ScriptPackage mScriptPackage;
    ScriptFile mScriptFile;
    StagedInstall mInstall;
    // A download or an install is under way (from the download's start until its last report has
    // been handled).
    std::atomic<bool> mRunning{false};
    // The download of this attempt was checked against the package description.
    std::atomic<bool> mPackageReady{false};
    std::atomic<bool> mStop{false};
    std::mutex mThreadLock;
    std::thread mDownloadThread;
    std::thread mInstallThread;
};

} // namespace service
} // namespace quillon
