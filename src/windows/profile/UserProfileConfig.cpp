/*
 * Gathers facts about the computer and writes them to the log one line at a time, under one tag.
 * makeUserProfileConfig() runs the steps in turn: system facts from sysinfo, network interfaces,
 * BIOS values from the registry, processor data and, on an NT kernel, the output of three wmic
 * commands run through ChildProcess. A step without data logs "0" or an empty value or leaves its
 * lines out, and the next one goes on.
 */
#include "windows/profile/UserProfileConfig.h"

#include "core/log/LogLevel.h"
#include "windows/base/SysInfo.h"
#include "windows/process/ChildProcess.h"
#include "windows/text/INFFileData.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <netioapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kTag = "AppEngine::makeUserProfileConfig";

// `format` goes to the log as a printf format with `value` as its one argument, so it must hold
// exactly one %s.
void logLine(const char* format, const std::string& value)
{
    __brdebug(LOG_INFO, kTag, format, value.c_str());
}

void logSystem()
{
    logLine("buildCpuArchitecture: %s", sysinfo::buildCpuArchitecture());
    logLine("currentCpuArchitecture: %s", sysinfo::currentCpuArchitecture());
    logLine("buildAbi: %s", sysinfo::buildAbi());
    logLine("kernelType: %s", sysinfo::kernelType());
    logLine("kernelVersion: %s", sysinfo::kernelVersion());
    logLine("productType: %s", sysinfo::productType());
    logLine("productVersion: %s", sysinfo::productVersion());
    logLine("prettyProductName: %s", sysinfo::prettyProductName());
    logLine("machineHostName: %s", sysinfo::machineHostName());
}

std::string interfaceName(const IP_ADAPTER_ADDRESSES& adapter)
{
    wchar_t name[NDIS_IF_MAX_STRING_SIZE + 1] = {};
    // When the system has no name for the interface's LUID, the adapter's own identifier stands in
    // for it.
    if (ConvertInterfaceLuidToNameW(&adapter.Luid, name, std::size(name)) == NO_ERROR)
        return INFFileData::Utf16ToUtf8(name);
    return adapter.AdapterName ? adapter.AdapterName : "";
}

std::string hardwareAddress(const IP_ADAPTER_ADDRESSES& adapter)
{
    std::string text;
    for (ULONG i = 0; i < adapter.PhysicalAddressLength; ++i) {
        // Room for a colon, two hex digits and the null. The bytes 00 1A 2B give "00:1A:2B", and
        // an adapter without a hardware address gives an empty text.
        char part[4] = {};
        std::snprintf(part, sizeof part, i ? ":%02X" : "%02X", adapter.PhysicalAddress[i]);
        text += part;
    }
    return text;
}

// Every interface that is up and not the loopback, with each of its IPv4 addresses.
void logNetworkInterfaces()
{
    constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16384;
    std::vector<BYTE> buffer(size);
    ULONG result = 0;
    // On overflow the call puts the size it needs into `size`. It is repeated in a loop because an
    // adapter may be added between two calls, which makes the new size too small again.
    while ((result = GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                          reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size)) ==
           ERROR_BUFFER_OVERFLOW)
        buffer.resize(size);
    if (result != NO_ERROR) return;
    // The entries are linked by pointers into `buffer`, which must therefore not be resized during
    // the walk.
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter; adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
        for (auto* address = adapter->FirstUnicastAddress; address; address = address->Next) {
            if (address->Address.lpSockaddr->sa_family != AF_INET) continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address->Address.lpSockaddr);
            if (!inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text)) continue;
            // The three lines are written per address, so an adapter with two addresses repeats
            // its name and MAC.
            logLine("Network Interface: %s", interfaceName(*adapter));
            logLine("IP: %s", text);
            logLine("MAC: %s", hardwareAddress(*adapter));
        }
    }
}

// A value of the BIOS key as text; "0" when missing.
std::string biosValue(const wchar_t* name)
{
    DWORD size = 0;
    DWORD type = 0;
    const wchar_t* key = L"HARDWARE\\DESCRIPTION\\System\\BIOS";
    // Without a data buffer the call only reports the size in bytes; the value is read by the
    // second call. A value that grew in between no longer fits if it exceeds the reported size,
    // and gives "0" too.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ | RRF_RT_REG_DWORD, &type, nullptr, &size) !=
        ERROR_SUCCESS)
        return "0";
    // The zeroed extra character leaves room behind the value, so reading it as text below ends
    // inside the buffer.
    std::vector<BYTE> data(size + sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ | RRF_RT_REG_DWORD, &type, data.data(), &size) !=
        ERROR_SUCCESS)
        return "0";
    // Numbers are logged in decimal; the flags above admit no type but this one and REG_SZ.
    if (type == REG_DWORD) return std::to_string(*reinterpret_cast<const DWORD*>(data.data()));
    return INFFileData::Utf16ToUtf8(reinterpret_cast<const wchar_t*>(data.data()));
}

void logBios()
{
    struct Row {
        const wchar_t* value;
        const char* line;
    };
    // Each `line` is a format for logLine() and carries its one %s.
    static constexpr Row kRows[] = {
        {L"BaseBoardManufacturer", "Base Manufacturer: %s"},
        {L"BaseBoardProduct", "Base Product: %s"},
        {L"BIOSVendor", "BIOS Vendor: %s"},
        {L"BIOSReleaseDate", "BIOS Release Date: %s"},
        {L"SystemManufacturer", "System Manufacturer: %s"},
        {L"SystemProductName", "Product Name: %s"},
        {L"SystemSKU", "System SKU: %s"},
    };
    for (const Row& row : kRows)
        logLine(row.line, biosValue(row.value));
}

// The standard output of a management command (the raw bytes), waited for up to 30 s; whatever
// came before a failure or the time-out.
std::string commandOutput(const wchar_t* command)
{
    ChildProcess process;
    ChildProcess::Options options;
    options.collectOutput = true;
    // wmic is a console program and would otherwise open a window of its own.
    options.creationFlags = CREATE_NO_WINDOW;
    if (!process.start(command, options)) return {};
    // A command that ran out of time or could not be waited for is ended here, because destroying
    // `process` only closes handles; the text collected until then is still returned.
    if (process.wait(30000) != ChildProcess::Wait::Ended) process.terminate(1);
    return process.output();
}

// substr() throws when the start lies beyond the end, so a short text gives an empty result
// instead: "abcdef" with 4 skipped gives "ef", "abc" gives "".
std::string from(const std::string& text, size_t skipped)
{
    return text.size() > skipped ? text.substr(skipped) : std::string();
}

} // namespace

void makeUserProfileConfig()
{
    __brdebug(LOG_INFO, kTag, "Hardware information: ");
    logSystem();
    logNetworkInterfaces();
    logBios();

    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    __brdebug(LOG_INFO, kTag, "Number of processors: %u\n", static_cast<unsigned>(system.dwNumberOfProcessors));
    __brdebug(LOG_INFO, kTag, "Processor type: %u", static_cast<unsigned>(system.dwProcessorType));
    __brdebug(LOG_INFO, kTag, "%s", sysinfo::windowsVersionName(sysinfo::windowsVersion()));

    if (sysinfo::kernelType() != "winnt") return;
    std::string cpu = commandOutput(L"wmic cpu get name");
    // toupper() is undefined for negative values, hence the step through unsigned char.
    std::transform(cpu.begin(), cpu.end(), cpu.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    // The numbers here and below count leading bytes of the raw output to drop, so they depend on
    // the exact layout the command prints.
    logLine("CPU : %s", from(cpu, 46));
    logLine("GPU : %s", from(commandOutput(L"wmic PATH Win32_videocontroller get VideoProcessor "), 33));
    logLine("GPU RAM : %s", from(commandOutput(L"wmic PATH Win32_VideoController get AdapterRAM"), 15));
}
