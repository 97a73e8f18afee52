/*
 * Answers questions about the running Windows and about this build, as short strings or a
 * WinVersion value. The system's version numbers come from one helper, which the version queries
 * call afresh each time, and nothing is cached. When that helper fails its numbers are all zero,
 * and the callers turn this into "other", "unknown" or "0.0.0" instead of reporting an error.
 */
#include "windows/base/SysInfo.h"

#include "windows/text/INFFileData.h"

#include <windows.h>

namespace sysinfo {

namespace {

struct Version {
    unsigned long major = 0;
    unsigned long minor = 0;
    unsigned long build = 0;
};

Version kernel()
{
    using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    // RtlGetVersion requires the structure's size to be filled in before the call.
    info.dwOSVersionInfoSize = sizeof info;
    // ntdll is already loaded in a Windows process, so this takes no reference and there is
    // nothing to free.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto call =
        ntdll ? reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
              : nullptr;
    // Zero is STATUS_SUCCESS; anything else gives the all-zero version.
    if (!call || call(&info) != 0) return {};
    return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

const char* architectureName(WORD architecture)
{
    switch (architecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return "x86_64";
    case PROCESSOR_ARCHITECTURE_INTEL: return "i386";
    case PROCESSOR_ARCHITECTURE_ARM64: return "arm64";
    case PROCESSOR_ARCHITECTURE_ARM: return "arm";
    case PROCESSOR_ARCHITECTURE_IA64: return "ia64";
    default: return "unknown";
    }
}

} // namespace

WinVersion windowsVersion()
{
    const Version v = kernel();
    // Windows 11 still reports major version 10, so it is Win10 here too.
    if (v.major >= 10) return WinVersion::Win10;
    if (v.major == 6) {
        switch (v.minor) {
        case 0: return WinVersion::Vista;
        case 1: return WinVersion::Win7;
        case 2: return WinVersion::Win8;
        case 3: return WinVersion::Win8_1;
        default: return WinVersion::Other;
        }
    }
    if (v.major == 5) {
        switch (v.minor) {
        case 0: return WinVersion::Win2000;
        case 1: return WinVersion::XP;
        // 5.2 lands here, and so would any higher minor number.
        default: return WinVersion::Win2003;
        }
    }
    if (v.major == 4) return WinVersion::NT;
    return WinVersion::Other;
}

const char* windowsVersionName(WinVersion version)
{
    switch (version) {
    case WinVersion::NT: return "Windows NT";
    case WinVersion::Win2000: return "Windows 2000";
    case WinVersion::XP: return "Windows XP";
    case WinVersion::Win2003: return "Windows 2003";
    case WinVersion::Vista: return "Windows VISTA";
    case WinVersion::Win7: return "Windows 7";
    case WinVersion::Win8: return "Windows 8";
    case WinVersion::Win8_1: return "Windows 8.1";
    case WinVersion::Win10: return "Windows 10";
    default: return "Other Windows";
    }
}

std::string kernelVersion()
{
    const Version v = kernel();
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build);
}

std::string currentCpuArchitecture()
{
    SYSTEM_INFO info{};
    // The native call matters for a 32-bit build on 64-bit Windows: on an x64 machine this gives
    // "x86_64" while buildCpuArchitecture() gives "i386".
    GetNativeSystemInfo(&info);
    return architectureName(info.wProcessorArchitecture);
}

std::string buildCpuArchitecture()
{
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "arm64";
#else
    return "i386";
#endif
}

std::string buildAbi()
{
    // The pointer size picks the data model: "x86_64-little_endian-llp64" for a 64-bit build,
    // "i386-little_endian-ilp32" for a 32-bit x86 one.
    return buildCpuArchitecture() + (sizeof(void*) == 8 ? "-little_endian-llp64" : "-little_endian-ilp32");
}

std::string kernelType()
{
    return "winnt";
}

std::string productType()
{
    return "windows";
}

std::string productVersion()
{
    switch (windowsVersion()) {
    case WinVersion::Vista: return "vista";
    case WinVersion::Win7: return "7";
    case WinVersion::Win8: return "8";
    case WinVersion::Win8_1: return "8.1";
    case WinVersion::Win10: return "10";
    case WinVersion::XP: return "xp";
    case WinVersion::Win2003: return "2003";
    // NT, Windows 2000 and Other have no product version.
    default: return "";
    }
}

std::string prettyProductName()
{
    const std::string version = productVersion();
    // Windows 2000, for example, gives "Windows (unknown) (5.0.2195)".
    return "Windows " + (version.empty() ? std::string("(unknown)") : version) + " (" + kernelVersion() + ")";
}

std::string machineHostName()
{
    wchar_t name[256] = {};
    // Going in, the size counts the terminating null; after success it is the length without it. A
    // name that does not fit makes the call fail, and the result is empty.
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return {};
    return INFFileData::Utf16ToUtf8(std::wstring(name, size));
}

} // namespace sysinfo
