#pragma once

#include <list>
#include <string>

// Dealings with other processes: start a program and wait for it, replace the running program,
// run a program with administrator rights, wait for a process. A program is a path or a bare
// name looked up in PATH; its arguments do not include the program itself.
class ProcessUtils {
public:
    ProcessUtils() = delete;

    static int currentProcessId();

    // Exit status of the program as a signed 8-bit value; -1 when it could not be started or
    // waited for or was killed; -8 when it could not be executed.
    static int runSync(const std::string& program, const std::list<std::string>& arguments);
    static int runSyncUnix(const std::string& program, const std::list<std::string>& arguments);
    // As runSyncUnix, with the program's standard output and standard error collected in `output`
    // (standard input is empty). Output that a process left behind by the program still writes
    // after the program ended is not waited for.
    static int runSyncUnix(const std::string& program, const std::list<std::string>& arguments, std::string& output);

    // inChild: starts the program in a child process and returns its id (-1 when no child could
    // be created). With `startError` the caller also learns whether the program runs: it gets the
    // errno of a failed start (no child, or the program could not be executed, which the child
    // reports on a close-on-exec pipe) or 0, and a child that could not execute the program is
    // reaped and -1 returned. Without inChild the calling process becomes the program and the call
    // never returns; a program that cannot be executed ends the process with status 248.
    static int runAsyncUnix(const std::string& program, const std::list<std::string>& arguments, bool inChild,
                            int* startError = nullptr);
    static int runAsync(const std::string& program, const std::list<std::string>& arguments);

    // Runs the program through pkexec, which asks for authorisation, and waits for it: the raw
    // wait status, or 255 when pkexec is missing, the authorisation is refused or nothing ran.
    static int runElevated(const std::string& program, const std::list<std::string>& arguments);
    // As runElevated, with the output collected as runSyncUnix collects it.
    static int runElevated(const std::string& program, const std::list<std::string>& arguments, std::string& output);

    // Reaps the child `pid`; false (and a log line) when the wait fails.
    static bool waitForProcess(int pid);

    // Path of the running executable; empty when the system does not tell.
    static std::string currentProcessPath();

private:
    static int runElevatedCollecting(const std::string& program, const std::list<std::string>& arguments,
                                     std::string* output);
};

// The arguments joined by blanks (and ending with one); an argument holding a blank is put in
// double quotes unless it already begins and ends with one.
std::string quoteArgs(const std::list<std::string>& arguments);
