// Stand-in for the system's format library, put beside the test programs (Wine has none). Its
// FormatEx appends its arguments to the file VTL_FMIFS_RECORD names and plays the callback
// commands of VTL_FMIFS_SCRIPT, comma-separated: a command number, with ":1" or ":0" for the
// success byte its argument points to (e.g. "15,11:1" formats and completes; "" completes never).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using Callback = BOOLEAN(WINAPI*)(int, DWORD, PVOID);

namespace {

std::string utf8(const wchar_t* text)
{
    if (!text || !*text) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.pop_back();
    return result;
}

std::string environment(const char* name)
{
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

} // namespace

extern "C" __declspec(dllexport) void WINAPI FormatEx(PWCHAR root, DWORD media, PWCHAR fileSystem, PWCHAR label,
                                                      BOOL quick, DWORD clusterSize, Callback callback)
{
    const std::string record = environment("VTL_FMIFS_RECORD");
    if (!record.empty()) {
        if (FILE* out = std::fopen(record.c_str(), "ab")) {
            std::fprintf(out, "%s|%lu|%s|%s|%d|%lu|%lu\n", utf8(root).c_str(), media, utf8(fileSystem).c_str(),
                         utf8(label).c_str(), quick, clusterSize, GetCurrentThreadId());
            std::fclose(out);
        }
    }
    const std::string script = environment("VTL_FMIFS_SCRIPT");
    size_t start = 0;
    while (start < script.size()) {
        const size_t end = std::min(script.find(',', start), script.size());
        const std::string item = script.substr(start, end - start);
        const size_t colon = item.find(':');
        BOOLEAN success = colon != std::string::npos && item.substr(colon + 1) == "1";
        callback(std::atoi(item.c_str()), 0, colon != std::string::npos ? &success : nullptr);
        start = end + 1;
    }
}
