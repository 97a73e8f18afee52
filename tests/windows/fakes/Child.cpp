// The child program of the process tests. It appends its command line to the file VTL_CHILD_RECORD
// names; "--wait NAME" waits (up to a minute) until the named event is set; "--exit N" ends with
// exit code N.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    wchar_t record[1024] = {};
    const DWORD length = GetEnvironmentVariableW(L"VTL_CHILD_RECORD", record, 1024);
    if (length > 0 && length < 1024) {
        if (FILE* out = _wfopen(record, L"ab")) {
            const wchar_t* line = GetCommandLineW();
            const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
            std::string text(static_cast<size_t>(size), '\0');
            WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), size, nullptr, nullptr);
            text.pop_back();
            std::fprintf(out, "%s\n", text.c_str());
            std::fclose(out);
        }
    }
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
