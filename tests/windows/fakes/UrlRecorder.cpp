// The prefix's http and https handler in the tests: appends the address it was given (its first
// argument, in UTF-8) as one line to the file VTL_URL_RECORD names.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    wchar_t record[1024] = {};
    const DWORD length = GetEnvironmentVariableW(L"VTL_URL_RECORD", record, 1024);
    if (length == 0 || length >= 1024 || argc < 2) return 1;
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, text.data(), size, nullptr, nullptr);
    text.pop_back();
    FILE* out = _wfopen(record, L"ab");
    if (!out) return 1;
    std::fprintf(out, "%s\n", text.c_str());
    std::fclose(out);
    return 0;
}
