// The drive list, space, access and TRIM queries, the shell's drive notifications and the check
// for the program's own open files, on the prefix's folder drives: E: removable ("floppy"), F:
// fixed; Q: is never present. Wine answers neither the write-protection nor the TRIM query.
#include "windows/base/WinHandle.h"
#include "windows/drives/StorageService.h"
#include "windows/text/INFFileData.h"

#include "support/LogRecorder.h"
#include "support/StorageRecorder.h"
#include "support/WorkFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <cstdlib>
#include <vector>

namespace {

class DrivesTest : public ::testing::Test {
protected:
    void SetUp() override { logrecorder::clear(); }

    // Raises a drive event through the shell, as the system does when a drive comes or goes.
    static void notify(LONG event, const wchar_t* root)
    {
        SHChangeNotify(event, SHCNF_PATHW, root, nullptr);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    StorageRecorder listener;
};

TEST_F(DrivesTest, ListsTheRemovableFolderDriveOnly)
{
    StorageService service(&listener);
    StorageDeviceList drives;
    service.getRemovableDriveInfo(drives);
    ASSERT_EQ(drives.size(), 1u) << logrecorder::dump();
    EXPECT_EQ(drives[0].first, "E:");
    const StorageDeviceInfo& e = drives[0].second;
    EXPECT_EQ(e.volumeName, "E:");
    EXPECT_EQ(e.volumePath, "E:");
    EXPECT_FALSE(e.fileSystemName.empty());
    EXPECT_GT(e.totalSize, 0);
    EXPECT_GT(e.freeSize, 0);
    DWORD serial = 0;
    ASSERT_TRUE(GetVolumeInformationW(L"E:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(e.serialNumber, std::to_string(serial));
    // No write-protection answer under Wine: the drive counts as read-only.
    EXPECT_TRUE(e.readOnly);
    EXPECT_TRUE(logrecorder::contains("find removable drive E:"));
    EXPECT_TRUE(logrecorder::contains("IOCTL_DISK_IS_WRITABLE unkown_error", "StorageService::getWriteAccess"));

    StorageDeviceInfo found;
    EXPECT_TRUE(service.getRemovableDriveInfo("E:", found));
    EXPECT_EQ(found.serialNumber, e.serialNumber);
    EXPECT_FALSE(service.getRemovableDriveInfo("F:", found));
    EXPECT_FALSE(service.getRemovableDriveInfo("e:", found));
}

TEST_F(DrivesTest, RemovableFixedAndMissingDrives)
{
    StorageService service(&listener);
    EXPECT_TRUE(service.isRemovableDisk("E:"));
    EXPECT_FALSE(service.isRemovableDisk("F:"));
    EXPECT_FALSE(service.isRemovableDisk("C:"));
    EXPECT_FALSE(service.isRemovableDisk("Q:"));

    double total = 0, free = 0;
    service.getFreeSize("E:/any/folder", total, free);
    EXPECT_GT(total, 0);
    EXPECT_GT(free, 0);
    service.getFreeSize("relative/path", total, free);
    EXPECT_GT(total, 0);
    service.getFreeSize("Q:/gone", total, free);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(free, 0);
    EXPECT_TRUE(logrecorder::contains("GetDiskFreeSpaceExW failed: ", "StorageService::getFreeSize"));
    EXPECT_TRUE(logrecorder::contains("driveName:Q:/gone, total:0, free:0"));
}

// Wine opens the device but answers neither query: the failure roads.
TEST_F(DrivesTest, WriteProtectionAndTrimQueriesFailUnderWine)
{
    StorageService service(&listener);
    EXPECT_FALSE(service.getWriteAccess("E:"));
    EXPECT_TRUE(logrecorder::contains("IOCTL_DISK_IS_WRITABLE unkown_error"));
    EXPECT_TRUE(service.checkReadOnlyDrive("E:\\folder"));
    EXPECT_FALSE(service.getWriteAccess("Q:"));
    EXPECT_TRUE(logrecorder::contains("return false 1"));

    EXPECT_EQ(service.getSelectedDiskType(), 0);
    service.setDiskInfo("Q:/Downloads/Vtl");
    EXPECT_EQ(service.getSelectedDiskType(), 2);
    service.setDiskInfo("C:/users/Downloads/Vtl");
    EXPECT_EQ(service.getSelectedDiskType(), 0);
    EXPECT_FALSE(logrecorder::contains("TRIM  "));

    std::string out;
    EXPECT_TRUE(service.getWriteAccessAndEnoughDriverSpace("E:", out));
}

// Gives the folder a protected access list: the current user may read (and list) only, or, with
// `full`, do anything.
bool restrictFolder(const std::wstring& folder, bool full)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    const UniqueHandle ownToken(token);
    std::vector<BYTE> user(512);
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size)) return false;
    PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    std::vector<BYTE> aclBuffer(1024);
    auto* acl = reinterpret_cast<ACL*>(aclBuffer.data());
    const DWORD rights = full ? FILE_ALL_ACCESS : FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
    if (!InitializeAcl(acl, static_cast<DWORD>(aclBuffer.size()), ACL_REVISION) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE, rights, sid))
        return false;
    SECURITY_DESCRIPTOR descriptor{};
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE))
        return false;
    return SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            &descriptor);
}

TEST_F(DrivesTest, FolderWithoutWriteRightsGivesSecurityStatusOne)
{
    const WorkFolder work("security");
    const std::string readOnly = work / u8"읽기 전용";
    std::filesystem::create_directory(fsPath(readOnly));
    const std::wstring wide = INFFileData::Utf8ToUtf16(readOnly);
    // Wine keeps access lists in extended attributes, which not every file system has.
    if (!restrictFolder(wide, false)) GTEST_SKIP() << "the folder's access list cannot be set here";
    StorageService service(&listener);
    const int readOnlyStatus = service.getSecurityStatus(readOnly);
    const bool readable = service.CanAccessFolder(readOnly, GENERIC_READ);
    restrictFolder(wide, true);
    EXPECT_EQ(readOnlyStatus, 1);
    EXPECT_TRUE(readable);
    EXPECT_TRUE(logrecorder::contains("security: 1"));
    EXPECT_EQ(service.getSecurityStatus(readOnly), 0);
    EXPECT_TRUE(logrecorder::contains("drivername: " + readOnly));

    EXPECT_EQ(service.getSecurityStatus(work / "missing"), 1);
    EXPECT_TRUE(logrecorder::contains("GetFileSecurity Error - 1", "StorageService::CanAccessFolder"));
}

TEST_F(DrivesTest, ShellNotificationsReportInsertAndRemoval)
{
    StorageService service(&listener);
    ASSERT_TRUE(logrecorder::contains("SHChangeNotifyRegister success: ")) << logrecorder::dump();

    notify(SHCNE_MEDIAINSERTED, L"E:\\");
    notify(SHCNE_DRIVEADD, L"E:\\");
    // A drive still present is not reported as removed; an empty slot (no size) not as inserted.
    notify(SHCNE_MEDIAREMOVED, L"E:\\");
    notify(SHCNE_MEDIAINSERTED, L"Q:\\");
    notify(SHCNE_DRIVEREMOVED, L"Q:\\");

    const auto events = listener.events();
    ASSERT_EQ(events.size(), 3u) << logrecorder::dump();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].second, eDetectRemovableDrive::INSERT);
        ASSERT_EQ(events[i].first.size(), 1u);
        EXPECT_EQ(events[i].first[0].first, "E:");
        EXPECT_EQ(events[i].first[0].second.volumeName, "E:");
        EXPECT_EQ(events[i].first[0].second.volumePath, "E:");
        EXPECT_EQ(events[i].first[0].second.totalSize, 0);
    }
    EXPECT_EQ(events[2].second, eDetectRemovableDrive::REMOVE);
    EXPECT_EQ(events[2].first[0].first, "Q:");
    EXPECT_TRUE(logrecorder::contains("WM_APP_MEDIACHANGED USB INSERT: E:"));
    EXPECT_TRUE(logrecorder::contains("WM_APP_MEDIACHANGED USB REMOVE: Q:"));
}

// The hidden window's class stays registered: a service made after another one is gone watches too.
TEST_F(DrivesTest, LaterServiceWatchesToo)
{
    {
        StorageService first(&listener);
    }
    StorageRecorder second;
    StorageService service(&second);
    notify(SHCNE_MEDIAINSERTED, L"E:\\");
    EXPECT_EQ(second.events().size(), 1u);
    EXPECT_TRUE(listener.events().empty());
}

TEST_F(DrivesTest, FileHeldOpenByTheProgramRefusesTheUnlock)
{
    const std::string folder = "E:/" + std::string(u8"잠금-") + std::to_string(GetCurrentProcessId());
    std::filesystem::create_directory(fsPath(folder));
    const std::string file = folder + u8"/열림.txt";
    StorageService service(&listener);
    {
        const UniqueHandle held = ownHandle(
            CreateFileW(INFFileData::Utf8ToUtf16(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(held);
        EXPECT_FALSE(service.unLockFiles("E:"));
        EXPECT_FALSE(service.unLockFiles(file));
        EXPECT_TRUE(service.unLockFiles(folder + "/other.txt"));
        EXPECT_TRUE(logrecorder::contains("[Unlocker] held open by this program: \\\\?\\E:\\"));
        EXPECT_TRUE(logrecorder::contains("[Unlocker] failed E:  unlock."));
        // The handle is still the caller's.
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(held.get(), "x", 1, &written, nullptr));
    }
    logrecorder::clear();
    EXPECT_TRUE(service.unLockFiles("E:"));
    EXPECT_TRUE(logrecorder::contains("unlock file isn't exist."));
    std::filesystem::remove_all(fsPath(folder));
}

// Drives set before a Wine server of their own starts (its own CTest entry): H:, a folder drive
// with a Korean and German label, and, as root, G:, whose device is a FAT32 image on a loop device.
TEST(OwnDrives, LabelComesInUtf8)
{
    logrecorder::clear();
    StorageRecorder listener;
    StorageService service(&listener);
    StorageDeviceInfo h;
    ASSERT_TRUE(service.getRemovableDriveInfo("H:", h)) << logrecorder::dump();
    EXPECT_EQ(h.volumeLabel, u8"지도 Größe");
    EXPECT_TRUE(logrecorder::contains(u8"  volume name: 지도 Größe"));
}

TEST(OwnDrives, Fat32LabelAndSerialComeFromTheDevice)
{
    const char* fat32 = std::getenv("VTL_FAT32_DRIVE");
    if (!fat32 || std::string(fat32) != "1") GTEST_SKIP() << "no loop device (needs root)";
    logrecorder::clear();
    StorageRecorder listener;
    StorageService service(&listener);
    StorageDeviceInfo g;
    ASSERT_TRUE(service.getRemovableDriveInfo("G:", g)) << logrecorder::dump();
    EXPECT_EQ(g.volumeLabel, "VTL FAT32");
    EXPECT_EQ(g.fileSystemName, "FAT32");
    EXPECT_EQ(g.serialNumber, std::to_string(0x5A17C0DEu));
    EXPECT_TRUE(logrecorder::contains("  file system name: FAT32"));
}

} // namespace
