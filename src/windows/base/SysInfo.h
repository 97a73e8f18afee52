#pragma once

#include <string>

// Facts about the running Windows, from the system's own calls (the Windows build has no Qt).
namespace sysinfo {

// The Windows versions the program tells apart, oldest first.
enum class WinVersion { Other, NT, Win2000, XP, Win2003, Vista, Win7, Win8, Win8_1, Win10 };

// From the kernel's version numbers (RtlGetVersion), which no compatibility manifest trims.
WinVersion windowsVersion();
// "Windows 7", "Windows 10", ... and "Other Windows".
const char* windowsVersionName(WinVersion version);

// The system's version as "major.minor.build".
std::string kernelVersion();
// "x86_64", "i386", "arm64", ... for the processor the system runs on, and the one built for.
std::string currentCpuArchitecture();
std::string buildCpuArchitecture();
std::string buildAbi();
// "winnt".
std::string kernelType();
// "windows".
std::string productType();
// "7", "8", "8.1", "10", ... ; "" for another version.
std::string productVersion();
// "Windows 10 (10.0.19045)".
std::string prettyProductName();
// The computer's DNS host name.
std::string machineHostName();

} // namespace sysinfo
