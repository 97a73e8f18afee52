#include "platform_shims/apple/FileSystemName.h"

#include <gtest/gtest.h>

namespace {

// A name from the server may carry blanks or a line end: " exFAT" is exFAT.
TEST(FileSystemNameTest, NamesCompareWithoutCaseAndSurroundingBlanks)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
        bool contains; // a contains b
    } cases[] = {
        {"exFAT", "exFAT", true, true}, {"exfat", "exFAT", true, true},   {"EXFAT", "exFAT", true, true},
        {"FAT32", "fat32", true, true}, {"exFAT", "FAT32", false, false}, {"exFAT ", "exFAT", true, true},
        {"NTFS", "ntfs", true, true},   {"HFS+", "HFS", false, true},     {"hfsplus", "HFS", false, true},
        {"", "", true, true},           {"", "NTFS", false, false},       {"FAT", "FAT32", false, false},
        {" exFAT", "exFAT", true, true}, {"exFAT\r", "EXFAT", true, true}, {"\tFAT32\r\n", "fat32", true, true},
        {" ", "", true, true},           {"ex FAT", "exFAT", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(apple::sameFileSystemName(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(apple::fileSystemNameContains(c.a, c.b), c.contains) << c.a << " " << c.b;
    }
}

// Where a name comes in from outside it is kept as the program writes it.
TEST(FileSystemNameTest, ANameFromOutsideIsKeptInTheProgramsSpelling)
{
    const std::pair<const char*, const char*> cases[] = {
        {" exFAT\r", "exFAT"}, {"exfat", "exFAT"}, {"\tFAT32\r\n", "FAT32"}, {"fat32 ", "FAT32"}, {" NTFS ", "NTFS"},
        {"HFS+", "HFS+"},      {"", ""},           {"ex FAT", "ex FAT"},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(apple::fileSystemName(text), name) << text;
}

// A drive's volume kind comes upper-cased; the drive card shows the name users know.
TEST(FileSystemNameTest, ADrivesKindIsShownByItsUsualName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"EXFAT", "exFAT"}, {"MSDOS", "FAT"}, {"msdos", "FAT"}, {"FAT32", "FAT32"}, {"NTFS", "NTFS"}, {"", ""},
    };
    for (const auto& [kind, shown] : cases)
        EXPECT_EQ(apple::shownFileSystemName(kind), shown) << kind;
}

} // namespace
