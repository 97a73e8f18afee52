/*
 * Checks the parser behind the mount table in three steps: undoing the octal escapes of one field,
 * turning whole mountinfo text into entries, and reading a table from a path. The first two work
 * on fixed text. The last reads the running system's own table, so it needs a Linux /proc.
 */
#include "platform_shims/apple/MountInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(MountInfoTest, DecodesEveryOctalEscape)
{
    // An escape is a backslash and three octal digits giving one byte: \040 is 4 * 8 = 32, a
    // blank. Too few digits (\04) or a digit above 7 (\089) leave the text as it stands. The
    // expected "\x9c" is split from "ber" because b and e would otherwise be read as more hex
    // digits.
    const std::pair<std::string, std::string> cases[] = {
        {"/media/u/MY\\040STICK", "/media/u/MY STICK"},
        {"/media/u/A\\011B", "/media/u/A\tB"},
        {"/media/u/A\\012B", "/media/u/A\nB"},
        {"/media/u/back\\134slash", "/media/u/back\\slash"},
        {"/media/u/\\303\\234ber", "/media/u/\xc3\x9c"
                                   "ber"},
        {"/media/u/two\\040\\040blanks", "/media/u/two  blanks"},
        {"/media/u/short\\04", "/media/u/short\\04"},
        {"/media/u/not\\089octal", "/media/u/not\\089octal"},
        {"trailing\\", "trailing\\"},
        {"", ""},
    };
    for (const auto& [field, decoded] : cases)
        EXPECT_EQ(apple::decodeMountField(field), decoded) << field;
}

TEST(MountInfoTest, ParsesLinesWithAndWithoutOptionalFields)
{
    // Nine lines give six entries: the line without fields, the one with device x:y and the one
    // without the " - " separator are dropped without ending the parse. So entries[5] is the /proc
    // line, the ninth.
    const std::string text =
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
        "46 28 8:17 / /media/u/MY\\040STICK rw,nosuid,nodev shared:1 master:2 - fuseblk /dev/sdb1 rw,user_id=0\n"
        "47 28 179:1 / /media/u/SD\\011CARD ro,nosuid - exfat /dev/mmcblk0p1 rw\n"
        "48 28 8:33 / /media/u/LOCKED rw - vfat /dev/sdc1 ro,uid=1000\n"
        "49 28 8:17 /sub /srv/bind rw - fuseblk /dev/sdb1 rw\n"
        "malformed line\n"
        "50 28 x:y / /bad rw - ext4 /dev/x rw\n"
        "51 28 8:1 / /no/separator rw ext4 /dev/sda1 rw\n"
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n";
    const std::vector<apple::MountEntry> entries = apple::parseMountInfo(text);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].mountPoint, "/");
    EXPECT_EQ(entries[0].fsType, "ext4");
    EXPECT_EQ(entries[1].major, 8u);
    EXPECT_EQ(entries[1].minor, 17u);
    EXPECT_EQ(entries[1].mountPoint, "/media/u/MY STICK");
    EXPECT_EQ(entries[1].fsType, "fuseblk");
    EXPECT_EQ(entries[1].source, "/dev/sdb1");
    EXPECT_FALSE(entries[1].readOnly);
    EXPECT_EQ(entries[2].mountPoint, "/media/u/SD\tCARD");
    // Either option list can make an entry read-only: SD CARD has ro before the separator, LOCKED
    // has it after.
    EXPECT_TRUE(entries[2].readOnly) << "read-only mount";
    EXPECT_TRUE(entries[3].readOnly) << "read-only file system";
    EXPECT_EQ(entries[4].root, "/sub");
    EXPECT_EQ(entries[5].major, 0u);
    EXPECT_EQ(entries[5].fsType, "proc");
}

TEST(MountInfoTest, AMissingTableReadsAsEmpty)
{
    EXPECT_TRUE(apple::readMountInfo("/nonexistent/mountinfo").empty());
    EXPECT_FALSE(apple::readMountInfo("/proc/self/mountinfo").empty());
}

} // namespace
