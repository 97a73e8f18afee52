#include "platform_shims/apple/FileSystemName.h"

#include <gtest/gtest.h>

namespace {

TEST(FileSystemNameTest, NamesCompareWithoutCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
        bool contains; // a contains b
    } cases[] = {
        {"exFAT", "exFAT", true, true}, {"exfat", "exFAT", true, true},   {"EXFAT", "exFAT", true, true},
        {"FAT32", "fat32", true, true}, {"exFAT", "FAT32", false, false}, {"exFAT ", "exFAT", false, true},
        {"NTFS", "ntfs", true, true},   {"HFS+", "HFS", false, true},     {"hfsplus", "HFS", false, true},
        {"", "", true, true},           {"", "NTFS", false, false},       {"FAT", "FAT32", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(apple::sameFileSystemName(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(apple::fileSystemNameContains(c.a, c.b), c.contains) << c.a << " " << c.b;
    }
}

} // namespace
