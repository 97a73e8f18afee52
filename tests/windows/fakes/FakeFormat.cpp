// Stand-in for the system's format.com (wine-run.sh puts it into the prefix's system folder). It
// appends to the file VTL_FORMAT_RECORD: its own path, its command line, its process id and what
// the handle value VTL_FORMAT_PROBE_HANDLE means inside it (a file path when the handle was
// inherited, else "none"); then waits VTL_FORMAT_SLEEP_MS and exits with VTL_FORMAT_EXIT.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string utf8(const std::wstring& text)
{
    if (text.empty()) return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length, nullptr,
                        nullptr);
    return result;
}

std::string environment(const char* name)
{
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::string probe(const std::string& value)
{
    if (value.empty()) return "none";
    const auto handle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(std::strtoull(value.c_str(), nullptr, 10)));
    wchar_t path[MAX_PATH] = {};
    if (GetFileType(handle) != FILE_TYPE_DISK) return "none";
    const DWORD length = GetFinalPathNameByHandleW(handle, path, MAX_PATH, VOLUME_NAME_DOS);
    return length > 0 && length < MAX_PATH ? utf8(std::wstring(path, length)) : "none";
}

} // namespace

int main()
{
    const std::string record = environment("VTL_FORMAT_RECORD");
    if (!record.empty()) {
        wchar_t module[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
        if (FILE* out = std::fopen(record.c_str(), "ab")) {
            std::fprintf(out, "module=%s\ncommand=%s\npid=%lu\nprobe=%s\n", utf8(std::wstring(module, length)).c_str(),
                         utf8(GetCommandLineW()).c_str(), GetCurrentProcessId(),
                         probe(environment("VTL_FORMAT_PROBE_HANDLE")).c_str());
            std::fclose(out);
        }
    }
    Sleep(static_cast<DWORD>(std::atoi(environment("VTL_FORMAT_SLEEP_MS").c_str())));
    return std::atoi(environment("VTL_FORMAT_EXIT").c_str());
}
