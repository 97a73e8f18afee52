/*
 * Opens web addresses through the shell, builds command lines, runs programs through ChildProcess
 * and lists the running processes from a system snapshot. runWindows() joins program and arguments
 * with windowsCommandLine(), which quotes item by item in UTF-8, and converts the finished line to
 * UTF-16 for the start. Refused addresses and failed starts or waits go to the log; a process that
 * cannot be queried is left out of the list.
 */
#include "windows/process/ProcessUtils.h"

#include "core/log/LogLevel.h"
#include "windows/base/WinHandle.h"
#include "windows/file/FileUtils.h"
#include "windows/process/ChildProcess.h"
#include "windows/text/INFFileData.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>

namespace {

bool isWebAddress(const std::string& url)
{
    const auto startsWith = [&url](const char* scheme) {
        const std::string prefix = scheme;
        return url.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    // A double quote or a control character would end the address inside the handler's command
    // line and start arguments of its own.
    const bool plain = std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, the bytes of non-ASCII UTF-8 are negative and would count as
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte == '"' || byte < 0x20 || byte == 0x7f;
    });
    return plain && (startsWith("http://") || startsWith("https://"));
}

// COM for the shell's open call on this thread, as long as the object lives.
class ScopedCom {
public:
    // A repeated initialization (S_FALSE) also succeeds and needs its own CoUninitialize; a thread
    // already set up in another mode fails, and then nothing may be undone.
    ScopedCom() : mOwned(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ScopedCom()
    {
        if (mOwned) CoUninitialize();
    }
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;

private:
    bool mOwned;
};

// An item as the started program's C runtime splits the line again into the same text: one that
// is empty or holds a blank, a tab or a double quote goes in double quotes, where a double quote is
// escaped with a backslash and the backslashes before it or before the closing quote are doubled.
std::string commandLineItem(const std::string& item)
{
    // Backslashes alone need no quoting, since they are literal unless a double quote follows:
    // C:\dir\tool stays as it is.
    if (!item.empty() && item.find_first_of(" \t\n\v\"") == std::string::npos) return item;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : item) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character decides: before a double quote one
        // becomes three (two for itself, one for the quote), before a letter it stays one.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

} // namespace

std::string windowsCommandLine(std::string const& program, std::list<std::string> const& args)
{
    std::string line;
    const auto add = [&line](const std::string& item) {
        line += commandLineItem(item);
        line += ' ';
    };
    add(program);
    for (const std::string& argument : args)
        add(argument);
    return line;
}

void ProcessUtils::openURL(std::string const& url)
{
    if (url.empty()) {
        __brdebug(LOG_INFO, "ProcessUtils::openURL", "url is empty");
        return;
    }
    if (!isWebAddress(url)) {
        __brdebug(LOG_ERROR, "ProcessUtils::openURL", "open url refused: not an http or https address");
        return;
    }
    const ScopedCom com;
    const std::wstring address = INFFileData::Utf8ToUtf16(url);
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // SEE_MASK_NOASYNC lets the call finish its work before it returns, as COM is closed with this
    // function; without the system's error box, a failure shows only in the log.
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.lpVerb = L"open";
    request.lpFile = address.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&request))
        __brdebug(LOG_INFO, "ProcessUtils::openURL", "open url");
    else
        __brdebug(LOG_ERROR, "ProcessUtils::openURL", "open url failed");
}

int ProcessUtils::runWindows(std::string const& program, std::list<std::string> const& args, bool async)
{
    const std::string path = FileUtils::toUnixPathSeparators(program);
    ChildProcess child;
    ChildProcess::Options options;
    options.application = INFFileData::Utf8ToUtf16(path);
    if (!child.start(INFFileData::Utf8ToUtf16(windowsCommandLine(path, args)), options)) {
        __brdebug(LOG_ERROR, "ProcessUtils::runWindows", "Failed to start child process. %s, Last error: %s",
                  path.c_str(), std::to_string(GetLastError()).c_str());
        return -8;
    }
    // `child` closes its handles on return, which does not end the program.
    if (async) return 0;
    if (child.wait(INFINITE) != ChildProcess::Wait::Ended) {
        __brdebug(LOG_ERROR, "ProcessUtils::runWindows", "Failed to wait for process to finish");
        return -1;
    }
    DWORD code = 0;
    if (!child.exitCode(code)) {
        __brdebug(LOG_ERROR, "ProcessUtils::runWindows", "Failed to get exit code for process");
        return 0;
    }
    // Codes above 0x7FFFFFFF, such as 0xC0000005 for an access violation, come out negative.
    return static_cast<int>(code);
}

int ProcessUtils::runAsync(std::string const& program, std::list<std::string> const& args)
{
    return runWindows(program, args, true);
}

ProcessList runningProcesses()
{
    ProcessList processes;
    const UniqueHandle snapshot = ownHandle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return processes;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // The limited right is enough for the image path and is granted for more processes than
        // the full query right. A process that ended since the snapshot fails here and is skipped.
        const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process) continue;
        wchar_t image[MAX_PATH * 4] = {};
        // On entry the room in characters, on return the length without the null; it is therefore
        // set anew for each process.
        DWORD size = static_cast<DWORD>(std::size(image));
        if (!QueryFullProcessImageNameW(process.get(), 0, image, &size)) continue;
        const std::string path = INFFileData::Utf16ToUtf8(std::wstring(image, size));
        processes.emplace_back(static_cast<int>(entry.th32ProcessID), FileUtils::fileName(path.c_str()));
    }
    return processes;
}
