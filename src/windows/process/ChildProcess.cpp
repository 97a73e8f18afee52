/*
 * Starts a program, optionally gathers what it prints through an anonymous pipe, and waits for it
 * or ends it. start() fills the handles that the other methods work on: without a process wait()
 * gives Failed, exitCode() gives false and terminate() does nothing. When output is collected,
 * wait() alternates between draining the pipe through collect() and short waits on the process, so
 * the text grows only during wait().
 */
#include "windows/process/ChildProcess.h"

#include <algorithm>
#include <vector>

namespace {

struct AttributeListDeleter {
    void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const
    {
        // The list has to be deleted while its heap block still exists, so the block is freed
        // second.
        DeleteProcThreadAttributeList(list);
        HeapFree(GetProcessHeap(), 0, list);
    }
};
using AttributeList = std::unique_ptr<std::remove_pointer_t<LPPROC_THREAD_ATTRIBUTE_LIST>, AttributeListDeleter>;

// An attribute list that lets the child inherit `handle` and nothing else.
AttributeList inheritOnly(HANDLE* handle)
{
    SIZE_T size = 0;
    // This first call is expected to fail: it only reports in `size` how many bytes a list with
    // one attribute takes.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    auto* list = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(HeapAlloc(GetProcessHeap(), 0, size));
    if (!list) return nullptr;
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
        HeapFree(GetProcessHeap(), 0, list);
        return nullptr;
    }
    // The deleter may only see an initialized list, which is why the failure above frees the plain
    // block by hand.
    AttributeList owned(list);
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handle, sizeof(HANDLE), nullptr,
                                   nullptr))
        return nullptr;
    return owned;
}

} // namespace

bool ChildProcess::start(const std::wstring& commandLine, const Options& options)
{
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    DWORD flags = options.creationFlags;
    bool inherit = false;
    UniqueHandle childOutput;
    AttributeList attributes;
    if (options.collectOutput) {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
        mOutputPipe.reset(readEnd);
        childOutput.reset(writeEnd);
        // CreatePipe made both ends inheritable; the program needs the write end alone, so the
        // read end loses the flag.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        HANDLE inherited = childOutput.get();
        attributes = inheritOnly(&inherited);
        if (!attributes) return false;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = nullptr;
        startup.StartupInfo.hStdOutput = childOutput.get();
        startup.StartupInfo.hStdError = childOutput.get();
        startup.lpAttributeList = attributes.get();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
        inherit = true;
    }
    // CreateProcessW may write into the command line, so it gets a changeable copy with its own
    // terminating null.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(options.application.empty() ? nullptr : options.application.c_str(), line.data(), nullptr,
                        nullptr, inherit, flags, nullptr, nullptr, &startup.StartupInfo, &started))
        return false;
    mProcess.reset(started.hProcess);
    mThread.reset(started.hThread);
    mProcessId = started.dwProcessId;
    return true;
}

void ChildProcess::collect()
{
    if (!mOutputPipe) return;
    DWORD available = 0;
    // ReadFile would block on an empty pipe, so each turn first asks how much is waiting; 10000
    // bytes take reads of 4096, 4096 and 1808.
    while (PeekNamedPipe(mOutputPipe.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(mOutputPipe.get(), buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) || got == 0)
            return;
        mOutput.append(buffer, got);
    }
}

ChildProcess::Wait ChildProcess::wait(DWORD milliseconds)
{
    if (!mProcess) return Wait::Failed;
    if (!mOutputPipe) {
        const DWORD result = WaitForSingleObject(mProcess.get(), milliseconds);
        return result == WAIT_OBJECT_0 ? Wait::Ended : result == WAIT_TIMEOUT ? Wait::TimedOut : Wait::Failed;
    }
    // Collected output is read while the program runs, so a full pipe never holds it up.
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        collect();
        const ULONGLONG now = GetTickCount64();
        // A wait of 120 ms is cut into slices of about 50, 50 and 20; once the deadline has
        // passed, the slice is 0 and merely polls.
        const DWORD slice = milliseconds == INFINITE
                                ? 50
                                : static_cast<DWORD>(std::min<ULONGLONG>(50, deadline > now ? deadline - now : 0));
        const DWORD result = WaitForSingleObject(mProcess.get(), slice);
        if (result == WAIT_OBJECT_0) {
            // Picks up what the program wrote between the last read and its end.
            collect();
            return Wait::Ended;
        }
        if (result != WAIT_TIMEOUT) return Wait::Failed;
        if (milliseconds != INFINITE && GetTickCount64() >= deadline) return Wait::TimedOut;
    }
}

bool ChildProcess::exitCode(DWORD& code) const
{
    // While the program runs the call succeeds with STILL_ACTIVE (259), so the code means
    // something only after wait() gave Ended.
    return mProcess && GetExitCodeProcess(mProcess.get(), &code);
}

void ChildProcess::terminate(UINT code)
{
    if (!mProcess) return;
    TerminateProcess(mProcess.get(), code);
    // TerminateProcess only requests the end and returns at once.
    WaitForSingleObject(mProcess.get(), INFINITE);
}
