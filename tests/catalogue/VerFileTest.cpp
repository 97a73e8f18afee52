/*
 * Follows a .ver file through its life: written from a descriptor, extended with the contents of
 * double compressed packages, read back, its flags set in place, and its unfinished files counted.
 * Results are compared byte for byte with fixture files where the layout matters. INFFileData
 * needs the file to exist before it appends or sets flags, and needs the flag offsets recorded
 * before it writes one. The last tests cover damaged and unreadable files and writes that fail
 * half way.
 */
#include "catalogue/CatalogueTestSupport.h"
#include "catalogue/CopyFileInfo.h"
#include "catalogue/LineReader.h"
#include "catalogue/VerFileLayout.h"
#include "catalogue/VersionFileControl.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

using cataloguetest::fileRecord;
using cataloguetest::fixture;

namespace {

// A download folder with the vehicle folder of the sample descriptor.
class VerFileTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        FileUtils::mkpath(at("dl/CARX").c_str());
    }
    std::string dl() const { return at("dl"); }
    std::string verPath() const { return at("dl/CARX/CARX.ver"); }
    // Puts the fixture's content where the sample vehicle's .ver file is looked for, so the
    // fixture file itself is not touched by the code under test.
    void useFixture(const std::string& name)
    {
        testsupport::writeFile(verPath(), testsupport::readFile(fixture("ver/" + name)));
    }

    // The descriptor of online.ver: two map files, also in the all list as a run puts them there.
    static INFFileData onlineDescriptor()
    {
        INFFileData data;
        data.setVehicleInfo(cataloguetest::sampleVehicle());
        // This value becomes the map version, the second item of the header line.
        data.addDownloadVehicleInfo("UPDATE_VERSION", "2023.1");
        // The two sub-regions differ so that choosing EU011 leaves one file, while the first file
        // line names EU010. The sub-region test depends on this.
        for (const auto& record : {fileRecord("MAP\\DATA", "map.bin", "3", "-12345", "-1", "EU", "EU010"),
                                   fileRecord("MAP", "map2.bin", "3", "5", "20", "EU", "EU011")})
            data.addFileRecord(record, true);
        // Has to follow the loop, since it hands over the list the loop fills.
        data.setVectorDownloadInfo(data.getVectorDownloadInfoMap());
        return data;
    }
};

} // namespace

TEST_F(VerFileTest, PlainFileIsWrittenByteForByteAndNeverOverwritten)
{
    const INFFileData data = cataloguetest::plainDescriptor();
    EXPECT_EQ(data.vehicleFolder(dl() + "/").verFile(), verPath());
    ASSERT_TRUE(data.createVerFile(dl()));
    EXPECT_EQ(testsupport::readFile(verPath()), testsupport::readFile(fixture("ver/plain.ver")));

    // The text is not a valid .ver file, so any rewrite would be noticed. An existing file counts
    // as success and stays as it is, because a fresh one would start again with its file flags
    // unfinished.
    testsupport::writeFile(verPath(), "kept");
    EXPECT_TRUE(data.createVerFile(dl()));
    EXPECT_EQ(testsupport::readFile(verPath()), "kept");
    EXPECT_TRUE(contains(testsupport::readLog(), "is created already"));
}

TEST_F(VerFileTest, OnlineMapFormHasRegionItemsAndLeavesOutTheSoftwareVersion)
{
    DescriptorChoices context;
    context.supportOnlineMap = true;
    INFFileData data = onlineDescriptor();
    data.setChoices(context);
    ASSERT_TRUE(data.createVerFile(dl()));
    EXPECT_EQ(testsupport::readFile(verPath()), testsupport::readFile(fixture("ver/online.ver")));

    // A batch dealer run writes the plain form.
    context.dealerBatch = true;
    data.setChoices(context);
    // A second download folder is needed: in the first one the existing CARX.ver would be kept and
    // no plain form written.
    FileUtils::mkpath(at("batch/CARX").c_str());
    ASSERT_TRUE(data.createVerFile(at("batch")));
    // The 30 characters reach up to the bar before the state flag. "SW1.2.3" among them is what
    // sets the plain form apart from the online one.
    EXPECT_EQ(testsupport::readFile(at("batch/CARX/CARX.ver")).substr(0, 30), "+|2023.1|SW1.2.3|TV|CARX|MC01|");
}

TEST_F(VerFileTest, DoubleCompressedBlocksAreAppendedAfterAnEmptyLine)
{
    const INFFileData data = cataloguetest::plainDescriptor();
    std::vector<CopyFileInfo> files(2);
    files[0].setCopyFileInfo(dl() + "/CARX/MAP/INNER/a.dat", "", 5, 0, 0);
    files[1].setCopyFileInfo(dl() + "/CARX/MAP/INNER/SUB/b.dat", "", 0, 0, 1);

    // Appending never starts a file: without a .ver file the call fails and leaves none behind.
    EXPECT_FALSE(data.addVerFileDblDecomVector(dl(), files, "", ""));
    EXPECT_FALSE(exists(verPath()));

    ASSERT_TRUE(data.createVerFile(dl()));
    ASSERT_TRUE(data.addVerFileDblDecomVector(dl(), files, "", ""));
    EXPECT_EQ(testsupport::readFile(verPath()), testsupport::readFile(fixture("ver/double_block.ver")));

    // A file that does not lie below the download folder gets no line.
    std::vector<CopyFileInfo> outside(1);
    outside[0].setCopyFileInfo(at("elsewhere/c.dat"), "", 1, 0, 0);
    ASSERT_TRUE(data.addVerFileDblDecomVector(dl(), outside, "", ""));
    // The call still succeeds and writes the empty line that opens a block, hence the single extra
    // line end.
    EXPECT_EQ(testsupport::readFile(verPath()), testsupport::readFile(fixture("ver/double_block.ver")) + "\n");
}

TEST_F(VerFileTest, DataRootIsReplacedWhole)
{
    const INFFileData data = cataloguetest::plainDescriptor();
    // The old text is longer than the new one, so writing over it without cutting the file would
    // leave its tail. Unlike the .ver file, this one is replaced when it exists.
    testsupport::writeFile(at("dl/CARX/DATA_ROOT.txt"), "an older and longer version text\n");
    ASSERT_TRUE(data.createVerFileTxt(dl(), "2023.1"));
    EXPECT_EQ(testsupport::readFile(at("dl/CARX/DATA_ROOT.txt")), testsupport::readFile(fixture("ver/DATA_ROOT.txt")));
}

TEST_F(VerFileTest, WrittenFileReadsBackAsAVersionFile)
{
    // Writer and reader are separate classes, so this ties the order of the header items in one to
    // that in the other.
    ASSERT_TRUE(cataloguetest::plainDescriptor().createVerFile(dl()));
    VersionFileControl version;
    std::string path = verPath();
    ASSERT_EQ(version.readVersionFile(VERSION_FILE_VER, path), VERSION_FILE_VER);
    EXPECT_EQ(version.getMapVersion(), "2023.1");
    EXPECT_EQ(version.getSoftwareVersion(), "SW1.2.3");
    EXPECT_EQ(version.getBrand(), "TV");
    EXPECT_EQ(version.getModelName(), "CARX");
    EXPECT_EQ(version.getModelCode(), "MC01");
    EXPECT_EQ(version.getStateFlag(), "0");
    EXPECT_EQ(version.getSecondLineItem(), "3");
}

TEST_F(VerFileTest, FlagsAreSetInPlaceAndCounted)
{
    INFFileData data = cataloguetest::plainDescriptor();
    ASSERT_TRUE(data.createVerFile(dl()));
    // Records where each flag stands in the file; the set and get calls below go by these offsets.
    cataloguetest::indexFlags(data, verPath());
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), 3);

    std::string expected = testsupport::readFile(fixture("ver/plain.ver"));
    ASSERT_TRUE(data.setVerFileVectorFlag(dl(), "CARX\\MAP\\DATA", "map.bin", '1'));
    ASSERT_TRUE(data.setVerFileVectorFlag(dl(), "CARX", "readme.txt", '1'));
    // The flag is one character that is overwritten, so the file keeps its length and the other
    // offsets stay valid. "4294967295" takes positions 0 to 9 and the bar 10, so the flag is at
    // 11.
    expected[expected.find("4294967295|0") + 11] = '1';
    // Name, version, CRC and size with their bars fill positions 0 to 18, so the flag is at 19.
    expected[expected.find("readme.txt|0|77|12|0") + 19] = '1';
    EXPECT_EQ(testsupport::readFile(verPath()), expected);
    EXPECT_EQ(data.getVerFileVectorFlag(dl(), "CARX", "readme.txt"), '1');
    // Three files, two of them now at '1', leave one.
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), 1);

    // A file the index does not know changes nothing.
    EXPECT_FALSE(data.setVerFileVectorFlag(dl(), "CARX", "unknown.bin", '1'));
    EXPECT_EQ(data.getVerFileVectorFlag(dl(), "CARX", "unknown.bin"), '\0');
    EXPECT_EQ(testsupport::readFile(verPath()), expected);

    // A flag of '2' is not finished: the count stays at 1 until the same flag becomes '1'.
    ASSERT_TRUE(data.setVerFileVectorFlag(dl(), "CARX\\SW\\BIN", "sw.img", '2'));
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), 1);
    ASSERT_TRUE(data.setVerFileVectorFlag(dl(), "CARX\\SW\\BIN", "sw.img", '1'));
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), 0);
    expected[expected.find("1000|0") + 5] = '1';

    // The header flag is still '0' with all file flags at '1'; it does not follow from them and
    // has to be set by its own call.
    EXPECT_EQ(data.getVerFileHeaderFlag(dl()), '0');
    ASSERT_TRUE(data.setVerFileHeaderFlag(dl(), '1'));
    EXPECT_EQ(data.getVerFileHeaderFlag(dl()), '1');
    // The header flag is the last character before the first line end.
    expected[expected.find('\n') - 1] = '1';
    EXPECT_EQ(testsupport::readFile(verPath()), expected);
}

TEST_F(VerFileTest, FlagOperationsWithoutAFile)
{
    INFFileData data = cataloguetest::plainDescriptor();
    // '\0' means that no flag could be read and must be kept apart from the character '0', which
    // is a flag of an unfinished file. The setters report false, and none of the calls creates the
    // file.
    EXPECT_EQ(data.getVerFileHeaderFlag(dl()), '\0');
    EXPECT_EQ(data.getVerFileVectorFlag(dl(), "CARX", "readme.txt"), '\0');
    EXPECT_FALSE(data.setVerFileHeaderFlag(dl(), '1'));
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), VER_FILE_NOT_EXIST);
    EXPECT_FALSE(exists(verPath()));
}

TEST_F(VerFileTest, AFlagIsNeverWrittenOutsideItsFile)
{
    INFFileData data = cataloguetest::plainDescriptor();
    ASSERT_TRUE(data.createVerFile(dl()));
    const std::string before = testsupport::readFile(verPath());
    // No archive status check has recorded the header yet: offset 0 is the leader, not a flag.
    EXPECT_FALSE(data.setVerFileHeaderFlag(dl(), '1'));
    // An offset ten bytes behind the end, as a stale index might hold. Writing there would
    // lengthen the file instead of replacing a flag.
    data.setVerFileVectorFlagIndex("CARX", "readme.txt", static_cast<int>(before.size()) + 10);
    EXPECT_FALSE(data.setVerFileVectorFlag(dl(), "CARX", "readme.txt", '1'));
    EXPECT_EQ(testsupport::readFile(verPath()), before);
}

TEST_F(VerFileTest, DamagedFilesNeverCountAsComplete)
{
    INFFileData data = cataloguetest::plainDescriptor();
    struct Case {
        const char* file;
        int unfinished;
    };
    // The count is taken against the descriptor's three files and not against the lines found, so
    // a missing line is an unfinished file. In cut.ver the last character happens to be '1', which
    // shows that a line's last character is not enough to count as its flag.
    const Case cases[] = {
        {"crlf.ver", 0},         // every flag '1', CRLF line ends
        {"short.ver", 1},        // the third line is missing
        {"cut.ver", 1},          // the third line ends early, in a '1'
        {"empty_record.ver", 2}, // an empty line where the second file line belongs
        {"damaged.ver", 1},      // the third file line has no flag
    };
    for (const Case& c : cases) {
        useFixture(c.file);
        EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), c.unfinished) << c.file;
    }
    testsupport::writeFile(verPath(), "");
    // One more than the three files, as the header line is missing too.
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), 4);
}

TEST_F(VerFileTest, AnUnreadableFileIsAnErrorNotACount)
{
    INFFileData data = cataloguetest::plainDescriptor();
    // A folder in the file's place cannot be read as a file by any user, whereas taking away read
    // permission would not stop a run as root.
    ASSERT_EQ(::mkdir(verPath().c_str(), 0755), 0);
    // A count of 0 would read as "all finished", so a failed read has a result of its own.
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), VER_FILE_UNREADABLE);
    EXPECT_TRUE(contains(testsupport::readLog(), "[VER][FILE][STATUS][CHECK][ERROR]"));
}

TEST_F(VerFileTest, SubRegionOfTheLastLineIsComparedInEuropeAndTheUnitedStates)
{
    DescriptorChoices context;
    context.supportOnlineMap = true;
    INFFileData data = onlineDescriptor();
    std::string file = testsupport::readFile(fixture("ver/online.ver"));
    // Sets all flags to finished, the header's included, so that a count above 0 can come from the
    // sub-region comparison alone.
    INFFileData::replaceAll(file, "|0\n", "|1\n");
    testsupport::writeFile(verPath(), file);

    // No sub-region chosen yet: nothing to compare with.
    context.region = Region("EU");
    data.setChoices(context);
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), 0);
    // The chosen sub-region's one file is counted: its line says EU010, the choice is EU011.
    data.selectMapSubRegion("EU011");
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), 1);
    // File and chosen sub-region stay the same; only the region changes, and the mismatch no
    // longer counts.
    context.region = Region("KR");
    data.setChoices(context);
    EXPECT_EQ(data.checkVerFileVectorFlagStatus(verPath()), 0);
}

namespace {

// Files may grow to `bytes` only; a write past that fails (instead of ending the process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        // Ignored before the limit is lowered. A write past the limit then returns an error
        // (EFBIG) that the code under test has to handle.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mOld;
        // Only the soft limit is lowered. An unprivileged process may raise that again up to the
        // hard limit, but could not get a lowered hard limit back.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first, while the signal is still ignored; the other way round, a write
    // in between could end the process.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
};

} // namespace

TEST_F(VerFileTest, AFailedWriteLeavesNoShorterFile)
{
    INFFileData data = cataloguetest::plainDescriptor();
    std::vector<CopyFileInfo> files(1);
    files[0].setCopyFileInfo(dl() + "/CARX/MAP/INNER/a.dat", "", 5, 0, 0);
    bool created = false;
    bool appended = true;
    {
        // The limit holds for the whole process, test output sent to a file included. The block is
        // therefore kept short and its result checked after it.
        FileSizeLimit limit(100);
        created = data.createVerFile(dl());
    }
    EXPECT_FALSE(created);
    // Looks at the folder and not just at CARX.ver, so a partly written file under another visible
    // name would be found too.
    EXPECT_TRUE(QDir(QString::fromStdString(at("dl/CARX"))).isEmpty());

    ASSERT_TRUE(data.createVerFile(dl()));
    const std::string complete = testsupport::readFile(verPath());
    {
        // Leaves room for ten more bytes, so the append can begin but not end. The file must then
        // be back at its former content, without a piece of the block.
        FileSizeLimit limit(complete.size() + 10);
        appended = data.addVerFileDblDecomVector(dl(), files, "", "");
    }
    EXPECT_FALSE(appended);
    EXPECT_EQ(testsupport::readFile(verPath()), complete);
}
