// The online-map .ver readers and the rewrite of an earlier online-map download.
#include "catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>

using cataloguetest::fileRecord;
using cataloguetest::fixture;

namespace {

// Runs the static .ver readers on files whose content is written by the test, with no descriptor
// involved.
class OnlineMapReaderTest : public filetest::FileTest {
protected:
    std::string verPath() const { return at("CARX.ver"); }

    // The outputs start with recognisable values, so a test can tell an output that was left alone
    // from one that was set to empty.
    struct Lists {
        std::string swVersion = "sw-before";
        std::string mapVersion = "map-before";
        std::string headerFlag = "flag-before";
        OnlineNaviList sw, map, swZero, mapZero;
    };
    Lists load(const std::string& content)
    {
        testsupport::writeFile(verPath(), content);
        Lists lists;
        // A leftover entry shows whether the reader empties the lists: it goes when an online-map
        // file is read and stays when the file is a plain one.
        lists.sw["old"] = {};
        INFFileData::getAgFileOnlineSwAndMapFileList(verPath(), lists.swVersion, lists.mapVersion, lists.headerFlag,
                                                     lists.sw, lists.map, lists.swZero, lists.mapZero);
        return lists;
    }
};

} // namespace

// The header items are the kind, the map version, the software version, three more and the
// completion flag. The kind must be exactly "@", so "@@" and "@ " do not count as online. An item
// past the end reads as the first item, which is why "@|3" has the software version "@", while an
// item that is present but empty stays empty.
TEST_F(OnlineMapReaderTest, HeaderKindCompletionAndVersions)
{
    struct Case {
        const char* header;
        bool online;
        bool complete;
        const char* mapVersion;
        const char* swVersion;
    } cases[] = {
        {"@|3|1.0|B|V|M|1\n", true, true, "3", "1.0"},
        {"@|3|1.0|B|V|M|0\n", true, false, "3", "1.0"},
        {"@|3|1.0|B|V|M|1\r\n", true, false, "3", "1.0"}, // the CR stays part of the flag item
        {"+|3|1.0|B|V|M|1\n", false, true, "3", "1.0"},
        {"@@|3|1.0|B|V|M|1\n", false, true, "3", "1.0"},
        {"@ |3|1.0|B|V|M|1\n", false, true, "3", "1.0"},
        {"1\n", false, true, "1", "1"}, // without '|' every item is the whole line
        {"@|3\n", true, false, "3", "@"},
        {"@|3||B|V|M|\n", true, false, "3", ""},
        {"\n@|3|1.0|B|V|M|1\n", false, false, "map-before", "sw-before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        testsupport::writeFile(verPath(), c.header);
        EXPECT_EQ(INFFileData::isVerFileOnlineMap(verPath()), c.online);
        EXPECT_EQ(INFFileData::isVerFileDownloadComplted(verPath()), c.complete);
        std::string sw = "sw-before", map = "map-before";
        // The result is true for each header here, even for the empty first line that leaves both
        // versions untouched. True therefore does not mean that versions were found.
        EXPECT_TRUE(INFFileData::getVerFileSwVerAndMapVer(verPath(), sw, map));
        EXPECT_EQ(map, c.mapVersion);
        EXPECT_EQ(sw, c.swVersion);
    }
}

TEST_F(OnlineMapReaderTest, MissingFileAndPlainFileLeaveTheOutputsAlone)
{
    std::string sw = "sw-before", map = "map-before";
    EXPECT_FALSE(INFFileData::isVerFileDownloadComplted(verPath()));
    EXPECT_FALSE(INFFileData::getVerFileSwVerAndMapVer(verPath(), sw, map));
    EXPECT_EQ(sw, "sw-before");
    EXPECT_EQ(map, "map-before");
    Lists lists;
    INFFileData::getAgFileOnlineSwAndMapFileList(verPath(), lists.swVersion, lists.mapVersion, lists.headerFlag,
                                                 lists.sw, lists.map, lists.swZero, lists.mapZero);
    const std::string log = testsupport::readLog();
    EXPECT_TRUE(contains(log, "[VER][FILE][ONLINE][EXIST][ERROR] CARX.ver not exist"));
    EXPECT_TRUE(contains(log, "[VER][FILE][ONLINE][CHECK][SWFILE] not swFile: CARX.ver"));

    // A plain file is refused by its kind even though its header is complete: versions, flag and
    // the old entry all stay as they were.
    lists = load("+|2023.1|SW1|TV|CARX|MC01|1\nCARX|a.bin|1|2|3|1\n");
    EXPECT_EQ(lists.swVersion, "sw-before");
    EXPECT_EQ(lists.headerFlag, "flag-before");
    EXPECT_EQ(lists.sw.count("old"), 1u);
    EXPECT_TRUE(lists.map.empty());
}

TEST_F(OnlineMapReaderTest, FileLinesAreSortedByRegionAndData)
{
    // Items of a line are folder, file name, version, crc, size, region, sub-region and done flag.
    // Name and version form the key, as in "EU_MAP.zip/3". A line belongs to the map when region
    // and sub-region are both filled, otherwise to the software. When crc and size are both 0 it
    // goes to the zero list of its side, so ZERO.zip lands in mapZero and SIZED.zip, with size
    // 456, in map.
    const Lists lists = load("@|3|1.0|B|V|M|1\n"
                             "Map\\EU|EU_MAP.zip|3|123|456|EU|EU001|1\n"
                             "\n"
                             "Map\\EU|EU_MAP.zip|3|999|999|EU|EU001|0\n"       // same key: the first stays
                             "Map\\EU|ZERO.zip|1|0|0|EU|EU001|1\n"             // no data
                             "Map\\EU|SIZED.zip|1|0|456|EU|EU001|1\n"          // a size is data
                             "SW|EMPTYREGION.bin|2|5|6||EU001|1\n"             // no region without both items
                             "SW|CRLF.bin|2|5|6|||1\r\n"                       // CR before LF: not done
                             "/|BLOCK.dat|0|0|0|||1\n"                         // a double-compressed block line
                             "\n");
    EXPECT_EQ(lists.mapVersion, "3");
    EXPECT_EQ(lists.swVersion, "1.0");
    EXPECT_EQ(lists.headerFlag, "1");
    ASSERT_EQ(lists.map.count("EU_MAP.zip/3"), 1u);
    const AgInfo_OnlineNavi& map = lists.map.at("EU_MAP.zip/3");
    // Backslashes become slashes and a closing slash is added without a check, which is how the
    // folder "/" turns into "//" further down.
    EXPECT_EQ(map.destPath, "Map/EU/");
    EXPECT_EQ(map.fileCrc, "123");
    EXPECT_EQ(map.subRegion, "EU001");
    EXPECT_TRUE(map.downloaded);
    EXPECT_EQ(lists.map.count("SIZED.zip/1"), 1u);
    EXPECT_EQ(lists.mapZero.count("ZERO.zip/1"), 1u);
    EXPECT_EQ(lists.sw.count("EMPTYREGION.bin/2"), 1u);
    ASSERT_EQ(lists.sw.count("CRLF.bin/2"), 1u);
    EXPECT_FALSE(lists.sw.at("CRLF.bin/2").downloaded);
    ASSERT_EQ(lists.swZero.count("BLOCK.dat/0"), 1u);
    EXPECT_EQ(lists.swZero.at("BLOCK.dat/0").destPath, "//");
    EXPECT_EQ(lists.sw.count("old"), 0u);
}

namespace {

// A download folder holding what online_done.ver describes, and the current descriptor.
class OnlineMapRewriteTest : public filetest::FileTest {
protected:
    // Also called by hand inside the table tests, to put back the files and the .ver file that the
    // case before has deleted or rewritten. It resets the choices as well, so a case must set its
    // own after the call.
    void SetUp() override
    {
        FileTest::SetUp();
        context.supportOnlineMap = true;
        context.downloadSW = true;
        // KR makes the run use the whole map view. Tests for a region with sub-regions switch to
        // EU before they call descriptor().
        context.region = Region("KR");
        for (const char* file : {"CARX/SW/BIN/sw.img", "CARX/readme.txt", "CARX/MAP/EU/eu_map.bin",
                                 "CARX/MAP/EU/eu_old.bin", "CARX/MAP/EU/INNER/a.dat", "CARX/MAP/EU/EMPTY/c.dat",
                                 "CARX/SW/INNER/b.dat", "keep.txt"})
            place(file);
        testsupport::writeFile(verPath(), testsupport::readFile(fixture("ver/online_done.ver")));
    }

    std::string dl() const { return at("dl"); }
    std::string verPath() const { return at("dl/CARX/CARX.ver"); }
    void place(const std::string& relative)
    {
        const std::string path = dl() + "/" + relative;
        FileUtils::mkpath(FileUtils::dirname(path.c_str()).c_str());
        testsupport::writeFile(path, "x");
    }
    bool present(const std::string& relative) const { return exists(dl() + "/" + relative); }

    // Software: sw.img as before, readme.txt in a new version; map: eu_map.bin as before, two new.
    // The all list as the job preparation leaves it: the software records (unless `mapOnly`),
    // then the map records of the run.
    INFFileData descriptor(bool mapOnly = false, const char* subRegion = "EU010") const
    {
        INFFileData data;
        data.setVehicleInfo(cataloguetest::sampleVehicle());
        data.addDownloadVehicleInfo("UPDATE_VERSION", "2024.2");
        // The records are added to the split views only; the all list stays empty until it is put
        // together below. eu_map.bin takes the sub-region passed in, while the other two maps keep
        // theirs. "EU010" thus selects eu_map.bin and eu_new.bin, and "EU011" selects eu_map.bin
        // and eu2.bin.
        data.addFileRecord(fileRecord("SW\\BIN", "sw.img", "12", "4000000000", "1000"), true);
        data.addFileRecord(fileRecord("/", "readme.txt", "2", "77", "12"), true);
        data.addFileRecord(fileRecord("MAP\\EU", "eu_map.bin", "3", "555", "20", "EU", subRegion), true);
        data.addFileRecord(fileRecord("MAP\\EU", "eu_new.bin", "1", "557", "40", "EU", "EU010"), true);
        data.addFileRecord(fileRecord("MAP\\EU2", "eu2.bin", "1", "1", "1", "EU", "EU011"), true);
        data.selectMapSubRegion(subRegion);
        std::vector<INFFileData::Record> all;
        if (!mapOnly) all = data.getVectorDownloadInfoSw();
        // EU takes the selection, two maps with the default sub-region, and KR takes the three
        // maps of the view. Software comes first in the list, the order in which the rewritten
        // file shows its lines.
        const auto& maps = context.region == REGION_EU ? data.getVectorDownloadInfoSelected() : data.getVectorDownloadInfoMap();
        all.insert(all.end(), maps.begin(), maps.end());
        data.setVectorDownloadInfo(all);
        data.setChoices(context);
        return data;
    }

    // Reads the earlier state and rewrites it for `data`; the new file's content.
    std::string rewrite(const INFFileData& data, VER_REMAIN_OPT remain, VER_COPY_OPT copy)
    {
        std::string sw, map, flag;
        OnlineNaviList swFiles, mapFiles, swZero, mapZero;
        // The earlier state has to be read before the rewrite, which replaces this same file and
        // relies on the lists for what to keep, flag and delete.
        INFFileData::getAgFileOnlineSwAndMapFileList(verPath(), sw, map, flag, swFiles, mapFiles, swZero, mapZero);
        data.eraseAndCreateVerFileOnlineMap(remain, copy, verPath(), sw, map, flag, swFiles, mapFiles, swZero,
                                            mapZero);
        return testsupport::readFile(verPath());
    }

    DescriptorChoices context;
};

} // namespace

TEST_F(OnlineMapRewriteTest, KeepsTheSidesTheTableSays)
{
    // `remain` names the sides whose earlier state survives. On such a side a file with an
    // unchanged version keeps flag 1, a changed one such as readme.txt gets 0, and nothing is
    // deleted, not even eu_old.bin, which the new file no longer lists. On the other side the
    // listed files are deleted and the lines start at 0. A kept map also keeps its version 2024.1
    // in the header instead of 2024.2, and the zero lines of a kept side are added at the end.
    struct Case {
        const char* name;
        VER_REMAIN_OPT remain;
        VER_COPY_OPT copy;
        bool downloadSW;
        // The whole expected file, compared as text, so the order of the lines and the empty items
        // count too.
        const char* content;
        std::vector<const char*> gone;
        std::vector<const char*> kept;
    } cases[] = {
        {"nothing kept",
         VER_REMAIN_NONE,
         VER_COPY_ALL,
         true,
         "@|2024.2|SW1.2.3|TV|CARX|MC01|0\n"
         "CARX\\SW\\BIN|sw.img|12|4000000000|1000|||0\n"
         "CARX|readme.txt|2|77|12|||0\n"
         "CARX\\MAP\\EU|eu_map.bin|3|555|20|EU|EU010|0\n"
         "CARX\\MAP\\EU|eu_new.bin|1|557|40|EU|EU010|0\n"
         "CARX\\MAP\\EU2|eu2.bin|1|1|1|EU|EU011|0\n",
         {"CARX/SW/BIN", "CARX/readme.txt", "CARX/MAP/EU/eu_map.bin", "CARX/MAP/EU/eu_old.bin", "CARX/MAP/EU/INNER",
          "CARX/MAP/EU/EMPTY", "CARX/SW/INNER"},
         {"keep.txt", "CARX"}},
        {"software changed, map kept",
         VER_REMAIN_MAP,
         VER_COPY_ALL,
         true,
         "@|2024.1|SW1.2.3|TV|CARX|MC01|0\n"
         "CARX\\SW\\BIN|sw.img|12|4000000000|1000|||0\n"
         "CARX|readme.txt|2|77|12|||0\n"
         "CARX\\MAP\\EU|eu_map.bin|3|555|20|EU|EU010|1\n"
         "CARX\\MAP\\EU|eu_new.bin|1|557|40|EU|EU010|0\n"
         "CARX\\MAP\\EU2|eu2.bin|1|1|1|EU|EU011|0\n"
         "CARX\\MAP\\EU\\EMPTY|c.dat|0|0|0|EU|EU010|0\n",
         {"CARX/SW/BIN/sw.img", "CARX/readme.txt", "CARX/SW/INNER"},
         {"CARX/MAP/EU/eu_map.bin", "CARX/MAP/EU/eu_old.bin", "CARX/MAP/EU/INNER/a.dat", "CARX/MAP/EU/EMPTY/c.dat"}},
        {"software kept, map changed",
         VER_REMAIN_SW,
         VER_COPY_ALL,
         true,
         "@|2024.2|SW1.2.3|TV|CARX|MC01|0\n"
         "CARX\\SW\\BIN|sw.img|12|4000000000|1000|||1\n"
         "CARX|readme.txt|2|77|12|||0\n"
         "CARX\\MAP\\EU|eu_map.bin|3|555|20|EU|EU010|0\n"
         "CARX\\MAP\\EU|eu_new.bin|1|557|40|EU|EU010|0\n"
         "CARX\\MAP\\EU2|eu2.bin|1|1|1|EU|EU011|0\n"
         "CARX\\SW\\INNER|b.dat|0|0|0|||0\n",
         {"CARX/MAP/EU/eu_map.bin", "CARX/MAP/EU/eu_old.bin", "CARX/MAP/EU/INNER", "CARX/MAP/EU/EMPTY"},
         {"CARX/SW/BIN/sw.img", "CARX/readme.txt", "CARX/SW/INNER/b.dat"}},
        {"map only, software left out",
         VER_REMAIN_MAP,
         VER_COPY_MAP,
         false,
         "@|2024.1||TV|CARX|MC01|0\n"
         "CARX\\MAP\\EU|eu_map.bin|3|555|20|EU|EU010|1\n"
         "CARX\\MAP\\EU|eu_new.bin|1|557|40|EU|EU010|0\n"
         "CARX\\MAP\\EU2|eu2.bin|1|1|1|EU|EU011|0\n"
         "CARX\\MAP\\EU\\EMPTY|c.dat|0|0|0|EU|EU010|0\n",
         {"CARX/SW/BIN/sw.img", "CARX/SW/INNER"},
         {"CARX/MAP/EU/eu_map.bin"}},
        {"everything kept",
         VER_REMAIN_ALL,
         VER_COPY_ALL,
         true,
         "@|2024.1|SW1.2.3|TV|CARX|MC01|1\n"
         "CARX\\SW\\BIN|sw.img|12|4000000000|1000|||1\n"
         "CARX|readme.txt|2|77|12|||0\n"
         "CARX\\MAP\\EU|eu_map.bin|3|555|20|EU|EU010|1\n"
         "CARX\\MAP\\EU|eu_new.bin|1|557|40|EU|EU010|0\n"
         "CARX\\MAP\\EU2|eu2.bin|1|1|1|EU|EU011|0\n"
         "CARX\\SW\\INNER|b.dat|0|0|0|||1\n"
         "CARX\\MAP\\EU\\EMPTY|c.dat|0|0|0|EU|EU010|1\n",
         {},
         {"CARX/SW/BIN/sw.img", "CARX/MAP/EU/eu_old.bin", "CARX/MAP/EU/INNER/a.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the full folder and the earlier .ver file again. The choice below
        // follows this call because SetUp sets downloadSW to true.
        SetUp();
        context.downloadSW = c.downloadSW;
        // A copy of the map alone goes with an all list without software records, as the job
        // preparation would leave it.
        EXPECT_EQ(rewrite(descriptor(c.copy == VER_COPY_MAP), c.remain, c.copy), c.content);
        // The list of pending deletions must be gone once they are done, or the next run would
        // take them up again.
        EXPECT_FALSE(exists(verPath() + ".drop"));
        for (const char* path : c.gone)
            EXPECT_FALSE(present(path)) << path;
        for (const char* path : c.kept)
            EXPECT_TRUE(present(path)) << path;
    }
}

// Lines of a double-compressed package unpacked into the vehicle folder itself, or into the folder
// of a kept file, name that folder: only the files they list go, never the folder with the .ver
// file and what is kept.
TEST_F(OnlineMapRewriteTest, APackageInTheVehicleFolderTakesOnlyItsOwnFiles)
{
    struct Case {
        const char* name;
        VER_REMAIN_OPT remain;
        std::vector<const char*> gone;
        std::vector<const char*> kept;
    } cases[] = {
        {"software kept",
         VER_REMAIN_SW,
         {"CARX/cvc.dat", "CARX/SW/BIN/extra.dat", "CARX/MAP/EU/INNER"},
         {"CARX/SW/BIN/sw.img", "CARX/readme.txt", "CARX/SW/INNER/b.dat"}},
        {"nothing kept", VER_REMAIN_NONE, {"CARX/cvc.dat", "CARX/SW/BIN", "CARX/readme.txt"}, {"keep.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Both added lines carry a region and so belong to the map, although the files lie in the
        // vehicle folder and beside sw.img. When the software is kept, removing their folders
        // whole would take sw.img, readme.txt and the .ver file along.
        place("CARX/cvc.dat");
        place("CARX/SW/BIN/extra.dat");
        // cvc.dat has size 5 and is read into the map list, extra.dat has crc and size 0 and goes
        // to the zero list, so both ways of deleting are covered.
        testsupport::writeFile(verPath(), testsupport::readFile(fixture("ver/online_done.ver")) +
                                              "CARX|cvc.dat|0|0|5|EU|EU010|1\n" +
                                              "CARX\\SW\\BIN|extra.dat|0|0|0|EU|EU010|1\n");
        const std::string content = rewrite(descriptor(), c.remain, VER_COPY_ALL);
        EXPECT_TRUE(contains(content, "CARX\\MAP\\EU|eu_new.bin|1|557|40|EU|EU010|0\n")) << content;
        for (const char* path : c.gone)
            EXPECT_FALSE(present(path)) << path;
        for (const char* path : c.kept)
            EXPECT_TRUE(present(path)) << path;
    }
}

// The new file replaces the earlier one before anything is deleted: when it cannot be written,
// nothing is.
TEST_F(OnlineMapRewriteTest, ANewFileThatCannotBeWrittenDeletesNothing)
{
    std::string sw, map, flag;
    OnlineNaviList swFiles, mapFiles, swZero, mapZero;
    INFFileData::getAgFileOnlineSwAndMapFileList(verPath(), sw, map, flag, swFiles, mapFiles, swZero, mapZero);
    // Without entries there would be nothing to delete, and the checks below would pass without
    // proving anything.
    ASSERT_FALSE(mapFiles.empty());
    ::unlink(verPath().c_str());
    ASSERT_EQ(::mkdir(verPath().c_str(), 0755), 0); // in the way of the new file
    // Nothing is to be kept here, so a rewrite that got past the failed write would delete the
    // files checked below. The list of deletions must not stay behind either, since no rewrite
    // took place.
    EXPECT_FALSE(descriptor().eraseAndCreateVerFileOnlineMap(VER_REMAIN_NONE, VER_COPY_ALL, verPath(), sw, map, flag,
                                                             swFiles, mapFiles, swZero, mapZero));
    for (const char* file : {"CARX/SW/BIN/sw.img", "CARX/readme.txt", "CARX/MAP/EU/eu_map.bin",
                             "CARX/MAP/EU/INNER/a.dat", "CARX/SW/INNER/b.dat"})
        EXPECT_TRUE(present(file)) << file;
    EXPECT_FALSE(exists(verPath() + ".drop"));
}

// In EU and US a run lists the software and the map of the chosen sub-region, or no map without a
// choice: the count of unfinished lines waits for no others.
TEST_F(OnlineMapRewriteTest, ARegionWithSubRegionsCountsOnlyTheMapOfTheChoice)
{
    context.region = Region("EU");
    const std::string software = "@|2024.2|SW1.2.3|TV|CARX|MC01|0\n"
                                 "CARX\\SW\\BIN|sw.img|12|4000000000|1000|||1\n"
                                 "CARX|readme.txt|2|77|12|||1\n";
    testsupport::writeFile(verPath(), software);
    INFFileData unchosen = descriptor();
    // Empties the selection after the all list was built. That list still holds two EU010 maps, so
    // the 0 shows that the status follows the selection.
    unchosen.selectMapSubRegion("");
    EXPECT_EQ(unchosen.checkVerFileVectorFlagStatus(verPath()), 0);
    // The software lines are done but the file has no map line for EU011, which gives 1. With a
    // finished EU011 line added, the result is 0.
    EXPECT_EQ(descriptor(false, "EU011").checkVerFileVectorFlagStatus(verPath()), 1);
    testsupport::writeFile(verPath(), software + "CARX\\MAP\\EU2|eu2.bin|1|1|1|EU|EU011|1\n");
    EXPECT_EQ(descriptor(false, "EU011").checkVerFileVectorFlagStatus(verPath()), 0);
}

// A rewrite that ended after writing the new file, before its deletions, left the lines of what goes
// beside the .ver file: the next run deletes those files, never what the new file lists, and then
// the list.
TEST_F(OnlineMapRewriteTest, DeletionsLeftByARewriteThatEndedAreFinishedByTheNextRun)
{
    const std::string written = "@|2024.2|SW1.2.3|TV|CARX|MC01|0\n"
                                "CARX\\SW\\BIN|sw.img|12|4000000000|1000|||1\n"
                                "CARX\\MAP\\EU|eu_new.bin|1|557|40|EU|EU010|0\n";
    testsupport::writeFile(verPath(), written);
    // The list has the format of a .ver file with empty versions. sw.img stands in both files and
    // has to stay; eu_map.bin and a.dat stand only here and go, and INNER goes with its only file.
    testsupport::writeFile(verPath() + ".drop", "@||||||0\n"
                                                "CARX\\MAP\\EU|eu_map.bin|3|555|20|EU|EU010|0\n"
                                                "CARX\\MAP\\EU\\INNER|a.dat|0|0|5|EU|EU010|0\n"
                                                "CARX\\SW\\BIN|sw.img|12|4000000000|1000|||0\n");
    INFFileData::finishVerFileRewrite(verPath());
    for (const char* path : {"CARX/MAP/EU/eu_map.bin", "CARX/MAP/EU/INNER", "CARX/CARX.ver.drop"})
        EXPECT_FALSE(present(path)) << path;
    for (const char* path : {"CARX/SW/BIN/sw.img", "CARX/MAP/EU/eu_old.bin", "CARX/readme.txt"})
        EXPECT_TRUE(present(path)) << path;
    // Finishing the deletions leaves the .ver file itself unchanged to the byte.
    EXPECT_EQ(testsupport::readFile(verPath()), written);

    // Without such a list nothing goes.
    INFFileData::finishVerFileRewrite(verPath());
    // eu_old.bin was in neither file of the first run, so a file that no list names is not cleaned
    // up.
    EXPECT_TRUE(present("CARX/MAP/EU/eu_old.bin"));

    // Beside the earlier, complete file the list is one the rewrite did not act on: it goes alone.
    testsupport::writeFile(verPath(), testsupport::readFile(fixture("ver/online_done.ver")));
    testsupport::writeFile(verPath() + ".drop", "@||||||0\n"
                                                "CARX\\MAP\\EU|eu_old.bin|2|556|30|EU|EU010|0\n");
    INFFileData::finishVerFileRewrite(verPath());
    EXPECT_TRUE(present("CARX/MAP/EU/eu_old.bin"));
    EXPECT_FALSE(present("CARX/CARX.ver.drop"));
}

TEST_F(OnlineMapRewriteTest, AnotherSubRegionOfTheSameFileGetsARegionChangeLine)
{
    context.region = Region("EU");
    // Version, crc and size of eu_map.bin are the same as before and only the sub-region differs.
    // The map is not kept here, so the line names the new sub-region and starts again at 0.
    const std::string content = rewrite(descriptor(false, "EU011"), VER_REMAIN_SW, VER_COPY_ALL);
    EXPECT_TRUE(contains(content, "CARX\\MAP\\EU|eu_map.bin|3|555|20|EU|EU011|0\n")) << content;
}

TEST_F(OnlineMapRewriteTest, AListShorterThanTheSelectionStopsAtItsEnd)
{
    context.region = Region("EU");
    INFFileData data = descriptor();
    // Two selected map records, but the job preparation put only one into the all list.
    std::vector<INFFileData::Record> all = data.getVectorDownloadInfo();
    // Leaves sw.img, readme.txt and eu_map.bin, records 0 to 2, while the selection still has two
    // maps. The line for eu_new.bin would need record 3.
    all.pop_back();
    data.setVectorDownloadInfo(all);
    ASSERT_EQ(data.getVectorDownloadInfoSelected().size(), 2u);
    const std::string content = rewrite(data, VER_REMAIN_ALL, VER_COPY_ALL);
    // Only the line without a record is left out. Writing goes on behind it with the zero lines of
    // both kept sides.
    EXPECT_EQ(content, "@|2024.1|SW1.2.3|TV|CARX|MC01|0\n"
                       "CARX\\SW\\BIN|sw.img|12|4000000000|1000|||1\n"
                       "CARX|readme.txt|2|77|12|||0\n"
                       "CARX\\MAP\\EU|eu_map.bin|3|555|20|EU|EU010|1\n"
                       "CARX\\SW\\INNER|b.dat|0|0|0|||1\n"
                       "CARX\\MAP\\EU\\EMPTY|c.dat|0|0|0|EU|EU010|1\n");
    EXPECT_TRUE(contains(testsupport::readLog(), "the list ends at 3 records, line 3 not written"));
}

TEST_F(OnlineMapRewriteTest, NothingOutsideTheVehicleFolderAndNeverTheDownloadFolderIsDeleted)
{
    testsupport::writeFile(at("outside.txt"), "x");
    // With nothing kept, all four lines ask for a deletion. The third resolves to the existing
    // outside.txt through the list of files with data, the fourth through the zero list, so the
    // limit has to hold on both ways.
    testsupport::writeFile(verPath(), "@|2024.1|SW1.2.3|TV|CARX|MC01|1\n"
                                      "|root.dat|0|0|0|||1\n"         // names the download folder itself
                                      "CARX\\..|zero.dat|0|0|0|||1\n" // reduces to it
                                      "..|outside.txt|1|5|5|||1\n"    // leaves it
                                      "CARX\\..\\..|outside.txt|0|0|0|||1\n");
    const std::string content = rewrite(descriptor(), VER_REMAIN_NONE, VER_COPY_ALL);
    EXPECT_TRUE(exists(dl()));
    EXPECT_TRUE(present("keep.txt"));
    EXPECT_TRUE(present("CARX/SW/BIN/sw.img")); // not listed in this .ver file
    EXPECT_TRUE(exists(at("outside.txt")));
    EXPECT_TRUE(contains(testsupport::readLog(), "[PATH][RULE][ERROR]"));
    // Refused paths do not stop the rewrite: the new file is still written from the descriptor.
    EXPECT_TRUE(contains(content, "CARX|readme.txt|2|77|12|||0\n"));

    // A kept line of the download folder carries an empty folder item.
    testsupport::writeFile(verPath(), "@|2024.1|SW1.2.3|TV|CARX|MC01|1\n|root.dat|0|0|0|||1\n");
    EXPECT_TRUE(contains(rewrite(descriptor(), VER_REMAIN_SW, VER_COPY_ALL), "\n|root.dat|0|0|0|||0\n"));
    EXPECT_TRUE(exists(dl()));
}

// A folder of the vehicle that is a link (moved to another disk and linked back): the lines of the
// sides not kept take the link away at most, never a file behind it.
TEST_F(OnlineMapRewriteTest, NothingIsDeletedThroughALink)
{
    for (const char* file : {"other/f.dat", "other/INNER/a.dat"}) {
        FileUtils::mkpath(FileUtils::dirname(at(file).c_str()).c_str());
        testsupport::writeFile(at(file), "x");
    }
    // The links must exist, or the lines below would name nothing and the files would survive for
    // the wrong reason.
    ASSERT_EQ(::symlink(at("other").c_str(), (dl() + "/CARX/LINKED").c_str()), 0);
    ASSERT_EQ(::symlink(at("other").c_str(), (dl() + "/CARX/MAP/LINKED").c_str()), 0);
    // None of the lines has a region, so they are software lines, and with nothing kept each one
    // is up for deletion. CARX\MAP\LINKED is not checked afterwards, because that link itself may
    // go.
    testsupport::writeFile(verPath(), "@|2024.1|SW1.2.3|TV|CARX|MC01|1\n"
                                      "CARX\\LINKED|f.dat|1|5|5|||1\n"        // a file behind a link
                                      "CARX\\LINKED\\INNER|a.dat|0|0|0|||1\n" // a folder behind a link
                                      "CARX\\MAP\\LINKED|a.dat|0|0|0|||1\n"); // a folder that is a link
    rewrite(descriptor(), VER_REMAIN_NONE, VER_COPY_ALL);
    EXPECT_TRUE(exists(at("other/f.dat")));
    EXPECT_TRUE(exists(at("other/INNER/a.dat")));
    EXPECT_TRUE(present("CARX/LINKED"));
}
