/*
 * Pins down the plain values that the storage code passes on: the fields of a drive record, the
 * numbers of the drive change enum and the names looked up for state numbers. A reordered
 * constructor argument, enum value or table entry makes it fail.
 */
#include "storage/StorageDeviceInfo.h"
#include "storage/UpdateState.h"

#include <gtest/gtest.h>

namespace {

TEST(StorageDeviceInfoTest, DefaultAndEightValueRecords)
{
    const StorageDeviceInfo none;
    // The joined text is empty exactly when each of the five strings is.
    EXPECT_EQ(none.volumeName + none.volumePath + none.volumeLabel + none.fileSystemName + none.serialNumber, "");
    EXPECT_EQ(none.totalSize, 0);
    EXPECT_EQ(none.freeSize, 0);
    EXPECT_FALSE(none.readOnly);

    // The values come in the order name, path, label, file system, read-only, total, free, serial.
    const StorageDeviceInfo drive("STICK", "/media/STICK", "sdb", "EXFAT", true, 28.5, 3.25, "1234-ABCD");
    EXPECT_EQ(drive.volumeName, "STICK");
    EXPECT_EQ(drive.volumePath, "/media/STICK");
    EXPECT_EQ(drive.volumeLabel, "sdb");
    EXPECT_EQ(drive.fileSystemName, "EXFAT");
    EXPECT_TRUE(drive.readOnly);
    EXPECT_EQ(drive.totalSize, 28.5);
    EXPECT_EQ(drive.freeSize, 3.25);
    EXPECT_EQ(drive.serialNumber, "1234-ABCD");
    // Compared as integers, so inserting a new value before an existing one is noticed.
    EXPECT_EQ(static_cast<int>(eDetectRemovableDrive::NONE), 0);
    EXPECT_EQ(static_cast<int>(eDetectRemovableDrive::INSERT), 1);
    EXPECT_EQ(static_cast<int>(eDetectRemovableDrive::REMOVE), 2);
}

TEST(UpdateStateTest, NamesOfTheStatesForLogLines)
{
    EXPECT_EQ(updateStateName(0), "UpdateStateIdle");
    // The spelling is compared letter by letter, odd as it is; changing it changes the log text.
    EXPECT_EQ(updateStateName(29), "ArchvieStateCRCError");
    EXPECT_EQ(updateStateName(30), "ArChvieStateFileSizeError");
    EXPECT_EQ(updateStateName(67), "UpdateStateDownloadRequest");
    EXPECT_EQ(updateStateName(68), "FileCopyStateDriveFullError");
    // Numbers on either side of the table, 69 just after the last name and -1 before the first,
    // give an empty name.
    EXPECT_EQ(updateStateName(69), "");
    EXPECT_EQ(updateStateName(-1), "");
}

} // namespace
