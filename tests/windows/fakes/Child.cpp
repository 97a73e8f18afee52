// The child program of the process tests. It appends its command line to the file VTL_CHILD_RECORD
// names, and its arguments as its C runtime split them (one a line, each in "<" ">") to the file
// VTL_CHILD_ARGV names; "--wait NAME" waits (up to a minute) until the named event is set; "--exit N" ends with
// exit code N.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();
    return result;
}

// Appends `lines` to the file the environment variable `name` names, when it names one.
void appendTo(const wchar_t* name, const std::string& lines)
{
    wchar_t file[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, file, 1024);
    if (length == 0 || length >= 1024) return;
    if (FILE* out = _wfopen(file, L"ab")) {
        std::fputs(lines.c_str(), out);
        std::fclose(out);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    appendTo(L"VTL_CHILD_RECORD", utf8(GetCommandLineW()) + "\n");
    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments += "<" + utf8(argv[i]) + ">\n";
    appendTo(L"VTL_CHILD_ARGV", arguments);
    int code = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::wcscmp(argv[i], L"--wait") == 0) {
            if (HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, argv[i + 1])) {
                WaitForSingleObject(event, 60000);
                CloseHandle(event);
            }
        }
        if (std::wcscmp(argv[i], L"--exit") == 0) code = _wtoi(argv[i + 1]);
    }
    return code;
}
