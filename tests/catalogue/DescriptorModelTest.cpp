/*
 * Exercises INFFileData, the in-memory descriptor, with small descriptors built in code. Global
 * pairs go in through addDownloadVehicleInfo and file records through addFileRecord, whose last
 * argument chooses between the all list and the separate software and map views.
 * selectMapSubRegion then fills a selected view from the map records. Getters read a record by its
 * index in one of these views, and the numeric ones convert its text. Saved values live apart:
 * setUpdateCompleteData stores them, clearDatas leaves them and vehicleDataReplace brings them
 * back.
 */
#include "catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using cataloguetest::fileRecord;

// Characters other than digits and minus signs are dropped before the conversion, so "1 234" is
// 1234. A negative size is read as an unsigned 32-bit number by adding 4294967296: "-100" becomes
// 4294967196. The readers differ on odd text: "--5" is a size of 4294967291 but 0 as an integer,
// and 4294967296 stops at 2147483647 in 32 bits.
TEST(DescriptorModelTest, NumbersReadAsTheDescriptorWritesThem)
{
    struct Case {
        const char* text;
        long long size;
        long long int64;
        int int32;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"-", 0, 0, 0},
        {"1 234", 1234, 1234, 1234},
        {"-1", 4294967295LL, -1, -1},
        {"-100", 4294967196LL, -100, -100},
        {"--5", 4294967291LL, 0, 0},
        {"12-3", 12, 12, 12},
        {"4294967296", 4294967296LL, 4294967296LL, 2147483647},
        {"size: 77 bytes", 77, 77, 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(INFFileData::readSize(c.text), c.size) << c.text;
        EXPECT_EQ(INFFileData::readInt64(c.text), c.int64) << c.text;
        EXPECT_EQ(INFFileData::readInt32(c.text), c.int32) << c.text;
    }
    // Empty text gives "0" but text without digits gives an empty string; the readers turn both
    // into 0.
    EXPECT_EQ(INFFileData::getOnlyNum(""), "0");
    EXPECT_EQ(INFFileData::getOnlyNum("abc"), "");
    EXPECT_EQ(INFFileData::getOnlyNum("bytes=-12a3"), "-123");
}

TEST(DescriptorModelTest, ReadersOfEveryViewConvertTheirKeys)
{
    INFFileData data;
    // With false the record goes to the all list, with true to the software or map view instead,
    // so index 0 means all.bin in one view and sw.bin in another.
    data.addFileRecord(fileRecord("MAP", "all.bin", "7", "-5", "-100", "", "", "3", "all.zip", "-1"), false);
    data.addFileRecord(fileRecord("SW", "sw.bin", "1", "1", "10", "", "", "2", "sw.zip", "20"), true);
    data.addFileRecord(fileRecord("MAP", "eu.bin", "2", "2", "30", "EU", "EU010", "4", "eu.zip", "40"), true);
    data.addFileRecord(fileRecord("MAP", "us.bin", "2", "2", "50", "", "US005", "1", "us.zip", "60"), true);
    data.selectMapSubRegion("EU010");

    EXPECT_EQ(data.getAgFileName(0), "all.bin");
    EXPECT_EQ(data.getAgFileSize(0), 4294967196LL);
    EXPECT_EQ(data.getAgZIPSize(0), 4294967295LL);
    EXPECT_EQ(data.getAgFileNumSpan(0), 3);
    EXPECT_EQ(data.getAgFileCRC(0), -5);
    EXPECT_EQ(data.getAgFileCRCString(0), "-5");
    EXPECT_EQ(data.getAgVersion(0), 7);
    EXPECT_EQ(data.getMapDataDirPath(0), "MAP");
    EXPECT_EQ(data.getFileInfoPath(0), "/files/all.bin");

    // Stops the test when the view is empty, because the indexed getters below throw on a missing
    // record.
    ASSERT_EQ(data.getVectorDownloadInfoSw().size(), 1u);
    EXPECT_EQ(data.getAgFileNameSw(0), "sw.bin");
    EXPECT_EQ(data.getAgZIPSizeSw(0), 20);
    // A record with only a sub-region is a map record too.
    ASSERT_EQ(data.getVectorDownloadInfoMap().size(), 2u);
    EXPECT_EQ(data.getAgFileNameMap(1), "us.bin");
    EXPECT_EQ(data.getAgFileNumSpanMap(1), 1);

    ASSERT_EQ(data.getVectorDownloadInfoSelected().size(), 1u);
    EXPECT_EQ(data.getAgFileNameSelectedMap(0), "eu.bin");
    // The two getters read the same record, one as the stored text and one as a number.
    EXPECT_EQ(data.getAgFileSizeSelected(0), "30");
    EXPECT_EQ(data.getAgFileSizeSelectedMap(0), 30);
    EXPECT_EQ(data.getAgVersionSelected(0), "2");
    EXPECT_EQ(data.getDownloadInfoVarSelected(0, "AG_ZIPNAME"), data.getDownloadInfoVarSelectedMap(0, "AG_ZIPNAME"));

    const AgInfo info = data.getAgInfo(0);
    EXPECT_EQ(info.fileName, "all.bin");
    EXPECT_EQ(info.crc, -5);
    EXPECT_EQ(info.numSpan, 3);
    EXPECT_EQ(info.zipName, "all.zip");
    EXPECT_EQ(info.zipSize, 4294967295LL);
    EXPECT_EQ(info.fileSize, 4294967196LL);
    // Megabytes of 1048576 bytes, not cut down: 4294967196 bytes are 100 short of 4096 MB and
    // still show as 4096.
    EXPECT_EQ(data.toString(0), "agZipName: all.zip agFileName: all.bin agZipSize_mb: 4096 agFileSize_mb: 4096");
}

TEST(DescriptorModelTest, LookupsTakeTheFirstPairAndRefuseIndexesOutsideTheList)
{
    INFFileData data;
    data.addDownloadVehicleInfo("ROOT_URL", "https://host/a/2022.1/");
    data.addDownloadVehicleInfo("ROOT_URL", "second");
    data.addDownloadVehicleInfo("SUMS", "sums");
    INFFileData::Record record = fileRecord("MAP", "a.bin", "1", "1", "1");
    record.emplace_back("AG_FILENAME", "b.bin");
    data.addFileRecord(record, false);

    EXPECT_EQ(data.getRootURL(), "https://host/a/2022.1/");
    EXPECT_FALSE(data.isSums());
    EXPECT_EQ(data.getAgFileName(0), "a.bin");
    // An unknown key is an ordinary empty answer, while an index outside the list throws, for
    // setters as well as getters.
    EXPECT_EQ(data.getDownloadInfoVar(0, "NO_SUCH_KEY"), "");
    EXPECT_THROW(data.getDownloadInfoVar(1, "AG_FILENAME"), std::out_of_range);
    EXPECT_THROW(data.getDownloadInfoVar(-1, "AG_FILENAME"), std::out_of_range);
    EXPECT_THROW(data.getAgFileSizeSw(0), std::out_of_range);
    EXPECT_THROW(data.setAgFileSize(3, 1), std::out_of_range);

    // A size above 32 bits must survive the way through text. Setters change a pair that exists;
    // one for an unknown key adds nothing.
    data.setAgFileSize(0, 4294967296LL);
    data.setAgFileName(0, "c.bin");
    data.setDownloadInfoVar(0, "NO_SUCH_KEY", "x");
    EXPECT_EQ(data.getDownloadInfoVar(0, "AG_FILESIZE"), "4294967296");
    EXPECT_EQ(data.getAgFileName(0), "c.bin");
    EXPECT_EQ(data.getDownloadInfoVar(0, "NO_SUCH_KEY"), "");
}

TEST(DescriptorModelTest, ZipNameExtensionSwitch)
{
    for (const auto& [value, on] :
         {std::pair<const char*, bool>{"1", true}, {"0", false}, {"-3", false}, {"", false}}) {
        // A fresh descriptor for each value, since a repeated key would keep answering with its
        // first one.
        INFFileData data;
        data.addDownloadVehicleInfo("AG_ZIPNAME_EXT", value);
        EXPECT_EQ(data.isAgZipNameExt(), on) << value;
    }
}

TEST(DescriptorModelTest, ClearKeepsTheSelectionAndTheSavedValues)
{
    INFFileData data;
    VehicleInfo first;
    first.commonInfoName = "FIRST.inf";
    data.setVehicleInfo(first);
    data.addDownloadVehicleInfo("UPDATE_VERSION", "1");
    data.addFileRecord(fileRecord("MAP", "m.bin", "1", "1", "1", "EU", "EU1"), true);
    data.selectMapSubRegion("EU1");
    // Must run before clearDatas, while the FIRST values are still in place to be saved.
    data.setUpdateCompleteData();

    data.clearDatas();
    VehicleInfo second;
    second.commonInfoName = "SECOND.inf";
    data.setVehicleInfo(second);
    data.addDownloadVehicleInfo("UPDATE_VERSION", "2");
    data.addFileRecord(fileRecord("SW", "s.bin", "1", "1", "1"), false);
    EXPECT_TRUE(data.getVectorDownloadInfoMap().empty());
    // The selection still holds m.bin although the map view it was taken from is now empty.
    EXPECT_EQ(data.getVectorDownloadInfoSelected().size(), 1u);

    // A copy carries everything; the restore brings back the vehicle and the global values only.
    INFFileData copy = data;
    copy.vehicleDataReplace();
    EXPECT_EQ(copy.getVehicleName(), "FIRST");
    EXPECT_EQ(copy.getUpdateVersion(), "1");
    EXPECT_EQ(copy.getAgFileName(0), "s.bin");
    EXPECT_EQ(data.getVehicleName(), "SECOND");
}
