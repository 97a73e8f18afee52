#pragma once

#include <list>
#include <string>
#include <utility>
#include <vector>

// The Windows forms of the process services: web links in the user's browser, starting a program
// with arguments, and the list of running processes.
class ProcessUtils {
public:
    ProcessUtils() = delete;

    // Hands an http or https address whole to the system's handler for its scheme; any other
    // address (a file, a program, another scheme) is refused and logged.
    static void openURL(std::string const& url);
    // Starts the program with the arguments (no handle inherited). `async`: 0 once started;
    // otherwise its exit code after it ended. -8 when it cannot be started, -1 when the wait fails.
    static int runWindows(std::string const& program, std::list<std::string> const& args, bool async);
    static int runAsync(std::string const& program, std::list<std::string> const& args);
};

// The command line of runWindows: each item followed by one blank, written so that the started
// program's C runtime reads back exactly the items given (empty ones, blanks, tabs, double quotes
// and backslashes before them included).
std::string windowsCommandLine(std::string const& program, std::list<std::string> const& args);

// The running processes that may be opened for a query, in the system's order: process id and the
// executable's file name with extension.
using ProcessList = std::vector<std::pair<int, std::string>>;
ProcessList runningProcesses();
