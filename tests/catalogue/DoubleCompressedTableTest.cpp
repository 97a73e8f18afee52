/*
 * Checks the table of double-compressed archives, which is searched by the last path component in
 * any letter case and names a folder for most entries in upper case.
 */
#include "catalogue/DoubleCompressedTable.h"

#include <gtest/gtest.h>

namespace {

struct LookupCase {
    const char* name;
    bool doubleCompressed;
    // Also empty for cvc.exe, which is in the table, so an empty folder alone does not mean an
    // ordinary file.
    const char* folder;
};

TEST(DoubleCompressedTableTest, DoubleCompressedArchivesByLastComponentInAnyCase)
{
    const LookupCase cases[] = {
        {"MAP.EXE", true, "MAP"},
        {"/Users/me/Downloads/Vtl/CAR/map.exe", true, "MAP"},
        {"/Users/me/Downloads/Vtl/CAR/map.zip", false, ""},
        {"cvc.exe", true, ""},
        {"Html.Exe", true, "HTML"},
        {"dir/SPOT.EXE", true, "SPOT"},
        {"IMAGE.EXE", true, "IMAGE"},
        {"MAP.EXE/inner.bin", false, ""},
        {"XMAP.EXE", false, ""},
        {"", false, ""},
    };
    for (const LookupCase& lookup : cases) {
        SCOPED_TRACE(lookup.name);
        EXPECT_EQ(doublecompressed::isDoubleCompressedFile(lookup.name), lookup.doubleCompressed);
        EXPECT_EQ(doublecompressed::getDoubleCompressFolder(lookup.name), lookup.folder);
    }
}

} // namespace
