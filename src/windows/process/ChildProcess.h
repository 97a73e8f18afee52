#pragma once

#include "windows/base/WinHandle.h"

#include <windows.h>

#include <string>

// One program started by the layer. Its process and thread handles belong to the object and are
// closed with it; it inherits no handle of ours but the pipe of its output when that is collected.
class ChildProcess {
public:
    struct Options {
        // The program file; empty: the system looks up the first word of the command line.
        std::wstring application;
        // Standard output and standard error into output().
        bool collectOutput = false;
        DWORD creationFlags = 0;
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program could not be started (the thread's last error tells why).
    bool start(const std::wstring& commandLine, const Options& options);

    enum class Wait { Ended, TimedOut, Failed };
    // Waits up to `milliseconds` (INFINITE: for ever), collecting the output meanwhile.
    Wait wait(DWORD milliseconds);
    // False when the system gives no exit code.
    bool exitCode(DWORD& code) const;
    // Ends the program and waits until it has gone.
    void terminate(UINT code);

    const std::string& output() const { return mOutput; }
    DWORD processId() const { return mProcessId; }

private:
    void collect();

    UniqueHandle mProcess;
    UniqueHandle mThread;
    UniqueHandle mOutputPipe;
    DWORD mProcessId = 0;
    std::string mOutput;
};
