#pragma once

#include "updater/IQuillonService.h"

#include <memory>
#include <string>

namespace quillon {

class IQuillonScreen;
class IQuillonWork;

// The numbered states of one self-update.
enum QuillonState : int {
    STATE_IDLE = 1,
    STATE_START = 2,
    STATE_DOWNLOAD_PROGRESS = 3,
    STATE_DOWNLOAD_FINISHED = 4,
    STATE_INSTALL_START = 5,
    STATE_INSTALL_PROGRESS = 6,
    STATE_INSTALL_FINISHED = 7,
    STATE_CLEAN_UP = 8,
    STATE_RESTART = 9,
    STATE_QUIT = 10,
    STATE_NO_UPDATE_FILE = 11,
    STATE_DOWNLOAD_FAILED = 12,
    STATE_UPDATE_FAILED = 13,
};

// Quillon's state machine: it drives the self-update service through one update (find the package,
// download, install, clean up, restart the main program), switches the screens and appends at most
// one result line per attempt to the main program's error log, which the main program uploads.
// A state runs on the thread that reports it (the GUI thread for the start, the service's worker
// threads afterwards); the screens take their changes on the GUI thread.
class QuillonManager {
public:
    // Becomes the service's listener. `errorLogPath` is the main program's error log.
    QuillonManager(IQuillonWork& work, IQuillonScreen& screen, std::string errorLogPath);
    ~QuillonManager();
    QuillonManager(const QuillonManager&) = delete;
    QuillonManager& operator=(const QuillonManager&) = delete;

    // The listener to give the service.
    service::IQuillonService& listener();

    // The main program's version as given on the command line; set before the first state.
    void setCurrentVersionVantello(std::string const& version);

    // Runs the machine from `state` until a state waits for a report or ends the run.
    void onStateMachine(int state, double progress);

    // Appends "[code,T:hh:mm:ss,details]" (with "[QL-SUCCESS]" behind a "D:1" line) and a line
    // break; a failure is logged, never raised.
    void writeErrorLog(std::string const& code, std::string const& details);

private:
    class Impl;

    // The next state, or 0 when the run ends here.
    int runState(int state, double progress);
    std::string versionDetails();

    std::unique_ptr<Impl> mImpl;
    IQuillonWork& mWork;
    IQuillonScreen& mScreen;
    const std::string mErrorLogPath;
    std::string mCurrentVersionVantello;
};

} // namespace quillon
