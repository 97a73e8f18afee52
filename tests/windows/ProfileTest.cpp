// The hardware log lines, with BIOS values written into the prefix's registry (one left out). The
// management command's values are not compared: Wine's wmic answers in UTF-16.
#include "windows/base/SysInfo.h"
#include "windows/profile/UserProfileConfig.h"

#include "support/LogRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using ::testing::Contains;

// Builds the hardware profile from registry values the test has set itself and reads the result
// back from the log as texts in their order. The log must be cleared right before the profile is
// made, since profileLines fails the test for any recorded line with another function name or
// level. The order is part of the check: some lines have a fixed index, address lines are judged
// by their neighbours and the last three by their distance from the end. The version names are
// checked directly, without the log.
std::vector<std::string> profileLines()
{
    std::vector<std::string> texts;
    for (const auto& line : logrecorder::lines()) {
        // EXPECT and not ASSERT: a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_EQ(line.function, "AppEngine::makeUserProfileConfig");
        EXPECT_EQ(line.level, 8);
        texts.push_back(line.text);
    }
    return texts;
}

TEST(HardwareLog, LinesInOrderWithTheBiosValues)
{
    HKEY bios = nullptr;
    // A volatile key is held in memory and not saved with the registry. If the key is already
    // there it is just opened, and the option has no effect.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\BIOS", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &bios, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: "VB-1" gives (4 + 1) * 2 = 10.
    const auto set = [bios](const wchar_t* name, const std::wstring& value) {
        RegSetValueExW(bios, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    set(L"BaseBoardManufacturer", L"Vantello Boards");
    set(L"BaseBoardProduct", L"VB-1");
    set(L"BIOSVendor", L"Vantello BIOS");
    set(L"BIOSReleaseDate", L"01/02/2024");
    set(L"SystemManufacturer", L"Vantello Systems");
    set(L"SystemProductName", L"Test Bench 한");
    // Deleted and not just left unset, so an existing value cannot get in. The missing value is
    // then logged as "System SKU: 0".
    RegDeleteValueW(bios, L"SystemSKU");
    RegCloseKey(bios);

    logrecorder::clear();
    makeUserProfileConfig();
    const std::vector<std::string> lines = profileLines();
    // front() on an empty vector is undefined, so the test has to stop here.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Hardware information: ");
    EXPECT_EQ(lines[4], "kernelType: winnt");
    EXPECT_EQ(lines[7], "productVersion: 7");
    for (const char* line : {"Base Manufacturer: Vantello Boards", "Base Product: VB-1", "BIOS Vendor: Vantello BIOS",
                             "BIOS Release Date: 01/02/2024", "System Manufacturer: Vantello Systems",
                             u8"Product Name: Test Bench 한", "System SKU: 0", "Windows 7"})
        EXPECT_THAT(lines, Contains(std::string(line)));
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    // The newline is part of the logged text; Contains compares whole entries, so it has to be in
    // the expected one.
    EXPECT_THAT(lines, Contains("Number of processors: " + std::to_string(system.dwNumberOfProcessors) + "\n"));

    // Each IPv4 address of an interface that is up: interface, address and hardware address.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("IP: ", 0) != 0) continue;
        EXPECT_NE(lines[i], "IP: 127.0.0.1");
        // Both neighbours must exist before they are read: at i = 0 the unsigned i - 1 would wrap
        // round.
        ASSERT_GT(i, 0u);
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(lines[i - 1].rfind("Network Interface: ", 0), 0u);
        EXPECT_EQ(lines[i + 1].rfind("MAC: ", 0), 0u);
    }

    // The three management commands, last.
    ASSERT_GE(lines.size(), 3u);
    // Only the labels and their order are compared, as the values depend on the computer and on
    // the command's output.
    EXPECT_EQ(lines[lines.size() - 3].rfind("CPU : ", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("GPU : ", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 1].rfind("GPU RAM : ", 0), 0u);
}

TEST(HardwareLog, VersionNames)
{
    using sysinfo::WinVersion;
    EXPECT_STREQ(sysinfo::windowsVersionName(WinVersion::Win7), "Windows 7");
    EXPECT_STREQ(sysinfo::windowsVersionName(WinVersion::Win8_1), "Windows 8.1");
    EXPECT_STREQ(sysinfo::windowsVersionName(WinVersion::Vista), "Windows VISTA");
    EXPECT_STREQ(sysinfo::windowsVersionName(WinVersion::Other), "Other Windows");
    EXPECT_EQ(sysinfo::windowsVersion(), WinVersion::Win7);
    // The dot after 6.1 matters: 6.1.7601 passes, a version starting with 6.10 does not.
    EXPECT_EQ(sysinfo::kernelVersion().rfind("6.1.", 0), 0u);
}

} // namespace
