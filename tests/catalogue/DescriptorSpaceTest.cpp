/*
 * Checks the arithmetic and path building that a download rests on: the disk space needed, the
 * total size, destination folders, and the handling of multi-part archives on disk. The space
 * tests feed records through withFiles and read the totals back, with the online-map choices
 * deciding which views count. The archive tests share a fixture that lays real parts under the
 * vehicle folder, then deletes or moves them by record index and looks at the files and the log.
 */
#include "catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

using cataloguetest::fileRecord;

namespace {

// With splitViews false the records land in the all list, with true in the software and map views,
// which count only in online-map mode.
INFFileData withFiles(std::initializer_list<INFFileData::Record> records, bool splitViews = false)
{
    INFFileData data;
    for (const auto& record : records)
        data.addFileRecord(record, splitViews);
    return data;
}

} // namespace

TEST(DescriptorSpaceTest, NeededSpaceRoundsAtHalfAGigabyte)
{
    // The needed space is in units of 1000000000 bytes, rounded to the nearest whole number, plus
    // 2: 499999999 bytes round to 0 and give 2, 500000000 round to 1 and give 3. The 3.4 GB case
    // gives 3 + 2 = 5. The total counts the content alone, without archive sizes.
    struct Case {
        INFFileData data;
        double needed;
        long long total;
    };
    const Case cases[] = {
        {INFFileData(), 2, 0},
        {withFiles({fileRecord("A", "a.bin", "1", "1", "499999999")}), 2, 499999999},
        {withFiles({fileRecord("A", "a.bin", "1", "1", "500000000")}), 3, 500000000},
        // 1 GB packed in a 400 MB archive: the parts and the content, 1.4 GB.
        {withFiles({fileRecord("A", "a.bin", "1", "1", "1000000000", "", "", "2", "a.zip", "400000000")}), 3,
         1000000000},
        // Double-compressed: the inner archives and their content too, 3.4 GB.
        {withFiles({fileRecord("A", "MAP.EXE", "1", "1", "1000000000", "", "", "2", "MAP.zip", "400000000")}), 5,
         1000000000},
        // -1 is a size sent as a signed 32-bit number: 4,294,967,295 bytes.
        {withFiles({fileRecord("A", "a.bin", "1", "1", "-1")}), 6, 4294967295LL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.data.calculateNeededSpace(), c.needed);
        EXPECT_EQ(c.data.getTotalSize(), c.total);
    }
}

TEST(DescriptorSpaceTest, OnlineMapModeCountsTheChosenFiles)
{
    DescriptorChoices context;
    context.supportOnlineMap = true;
    // The sizes are different powers of ten, so a sum shows which records were counted: 11100 is
    // 100 + 1000 + 10000. The 7 of all.bin would betray a use of the all list.
    INFFileData data = withFiles({fileRecord("SW", "sw.bin", "1", "1", "100"),
                                  fileRecord("MAP", "eu1.bin", "1", "1", "1000", "EU", "EU1"),
                                  fileRecord("MAP", "eu2.bin", "1", "1", "10000", "EU", "EU2")},
                                 true);
    data.addFileRecord(fileRecord("ALL", "all.bin", "1", "1", "7"), false);

    context.downloadSW = true;
    data.setChoices(context);
    EXPECT_EQ(data.getTotalSize(), 11100); // no selection: every map file after the software
    data.selectMapSubRegion("EU2");
    EXPECT_EQ(data.getTotalSize(), 10100);
    context.downloadSW = false;
    data.setChoices(context);
    EXPECT_EQ(data.getTotalSize(), 10000);
    // Outside online-map mode the views and the selection no longer matter, and only the all list
    // is summed.
    context.supportOnlineMap = false;
    data.setChoices(context);
    EXPECT_EQ(data.getTotalSize(), 7);
}

TEST(DescriptorSpaceTest, VehicleNameAndDestinationFolders)
{
    INFFileData data;
    VehicleInfo vehicle;
    // The name loses what follows its last dot, so ".inf" leaves nothing and a name without a dot
    // stays whole.
    for (const auto& [name, folder] :
         {std::pair<const char*, const char*>{"A.B.C", "A.B"}, {"NODOT", "NODOT"}, {".inf", ""}}) {
        vehicle.commonInfoName = name;
        data.setVehicleInfo(vehicle);
        EXPECT_EQ(data.getVehicleName(), folder) << name;
    }
    // The destination comes from destPath and not from the name, which is still ".inf" here.
    // Backslashes become slashes, and a doubled one becomes a single slash.
    vehicle.destPath = "CARX";
    data.setVehicleInfo(vehicle);
    EXPECT_EQ(data.extractValue("MAP\\\\DATA\\X", 0), "CARX/MAP/DATA/X");
    EXPECT_EQ(data.extractValue("MAP/DATA/X", 1), "/CARX/MAP/DATA/X");
    EXPECT_EQ(data.extractValue("", 1), "/CARX/");
    vehicle.destPath = "/CARX";
    data.setVehicleInfo(vehicle);
    // The leading slash that 1 asks for is put in front without a look at destPath, so a destPath
    // with its own slash ends up with two.
    EXPECT_EQ(data.extractValue("MAP", 1), "//CARX/MAP");
}

TEST(DescriptorSpaceTest, TextHelpers)
{
    std::string slashes = "a///b";
    // One pass that goes on behind each replacement: the first two slashes become one and the
    // third stays. The argument itself is changed too.
    EXPECT_EQ(INFFileData::replaceAll(slashes, "//", "/"), "a//b");
    EXPECT_EQ(slashes, "a//b");
    std::string grow = "aXa";
    // The replacement contains the searched text, so searching the inserted text again would never
    // end.
    EXPECT_EQ(INFFileData::replaceAll(grow, "a", "aa"), "aaXaa");
    EXPECT_EQ(INFFileData::stringFormat("%s|%d|%lld|%c\n", "x", -3, 4294967296LL, '0'), "x|-3|4294967296|0\n");
    const std::string longText(1000, 'y');
    EXPECT_EQ(INFFileData::stringFormat("%s", longText.c_str()), longText);
    EXPECT_EQ(INFFileData::stringFormat("bytes=%llu-", 12345ULL), "bytes=12345-");
}

class ZippedPartsTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        mData.setVehicleInfo(cataloguetest::sampleVehicle());
        mData.setPathToDownloadFiles(at("dl"));
        // Record 0 is an archive in three parts, named map.z01, map.z02 and, for the last,
        // map.zip. Record 1 has no archive name and serves the error path.
        mData.addFileRecord(fileRecord("MAP", "map.bin", "1", "1", "10", "", "", "3", "map.zip", "30"), false);
        mData.addFileRecord(fileRecord("MAP", "none.bin", "1", "1", "10"), false);
        FileUtils::mkpath(at("dl/CARX/MAP").c_str());
        for (const char* part : {"map.z01", "map.z02", "map.zip", "keep.txt"})
            testsupport::writeFile(at("dl/CARX/MAP/") + part, "x");
    }
    INFFileData mData;
};

TEST_F(ZippedPartsTest, DeleteRemovesEveryPartAndNothingElse)
{
    mData.deleteZippedFiles(0);
    for (const char* part : {"map.z01", "map.z02", "map.zip"})
        EXPECT_FALSE(exists(at("dl/CARX/MAP/") + part));
    EXPECT_TRUE(exists(at("dl/CARX/MAP/keep.txt")));

    mData.deleteZippedFiles(1);
    EXPECT_TRUE(contains(testsupport::readLog(), "[INF][ZIP][DELETE][ERROR] strZipName empty"));
}

TEST_F(ZippedPartsTest, MoveTakesOnePartOrAll)
{
    mData.moveUnZipErrorFilesToTemp(0, 2);
    EXPECT_TRUE(exists(at("dl/DownloadError/CARX/MAP/map.z02")));
    EXPECT_TRUE(exists(at("dl/CARX/MAP/map.z01")));

    // An invalid number is logged and then treated as a request for every part. map.z02 has
    // already moved, and its absence does not stop the others.
    mData.moveUnZipErrorFilesToTemp(0, -3);
    EXPECT_TRUE(contains(testsupport::readLog(), "[INF][ZIP][MOVE][ERROR] errNum is invalid: -3"));
    EXPECT_TRUE(exists(at("dl/DownloadError/CARX/MAP/map.z01")));
    EXPECT_TRUE(exists(at("dl/DownloadError/CARX/MAP/map.zip")));
    EXPECT_FALSE(exists(at("dl/CARX/MAP/map.zip")));
}
