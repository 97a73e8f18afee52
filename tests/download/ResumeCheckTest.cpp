// The checks of an earlier download against the descriptor and the vehicle's .ver file.
#include "download/DownloadTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

using cataloguetest::fileRecord;
using cataloguetest::fixture;

namespace {

constexpr char PLAIN_HEADER[] = "+|2023.1|SW1.2.3|TV|CARX|MC01|0\n";
// The file lines of plain.ver with their flags left open.
constexpr char PLAIN_LINES[] = "CARX\\MAP\\DATA|map.bin|3|-12345|4294967295|%c\n"
                               "CARX|readme.txt|0|77|12|%c\n"
                               "CARX\\SW\\BIN|sw.img|12|4000000000|1000|%c\n";

// Takes the flags as characters in the order of the lines: plainLines('0', '1', '0') leaves
// map.bin and sw.img open and marks readme.txt as done. Pass '0', not the number 0, which %c would
// turn into a NUL byte in the middle of the text.
std::string plainLines(char map, char readme, char sw)
{
    return INFFileData::stringFormat(PLAIN_LINES, map, readme, sw);
}

// A download folder "dl" with the folder of the sample vehicle CARX.
class ResumeCheckTest : public filetest::FileTest {
protected:
    // The vehicle folder is made here because several tests write the .ver file straight to
    // verPath() without creating its parent.
    void SetUp() override
    {
        FileTest::SetUp();
        FileUtils::mkpath(at("dl/CARX").c_str());
        // verifyVerfile() is given only a descriptor, so the folder it works in has to be known to
        // the service beforehand. The other checks are handed a path by the tests.
        service.descriptors().setDownloadSavePath(dl());
    }
    std::string dl() const { return at("dl"); }
    std::string verPath() const { return at("dl/CARX/CARX.ver"); }
    // Creates the parent folders too, so a test may name a file in a folder that does not exist
    // yet. The default of one byte serves tests that look only at presence; the storage check
    // passes real sizes.
    void place(const std::string& relative, size_t size = 1)
    {
        const std::string path = dl() + "/" + relative;
        FileUtils::mkpath(FileUtils::dirname(path.c_str()).c_str());
        testsupport::writeFile(path, std::string(size, 'x'));
    }
    // Searches the whole log, not just its newest lines. A loop over cases has to clear the log
    // first if the same text could come from an earlier case.
    static bool logged(const std::string& text) { return contains(testsupport::readLog(), text); }

    // The descriptor of online.ver, in the all list as a run puts it.
    static INFFileData onlineDescriptor(const char* region = "EU")
    {
        INFFileData data;
        data.setVehicleInfo(cataloguetest::sampleVehicle());
        data.addDownloadVehicleInfo("UPDATE_VERSION", "2023.1");
        // The size -1 is the signed 32-bit reading of 4294967295 (2^32 - 1), the number in the
        // .ver lines, and the two have to compare as equal. The folder is given without the
        // vehicle name, while the .ver line has CARX in front of it.
        data.addFileRecord(fileRecord("MAP\\DATA", "map.bin", "3", "-12345", "-1", region, "EU010"), true);
        data.addFileRecord(fileRecord("MAP", "map2.bin", "3", "5", "20", region, "EU011"), true);
        data.setVectorDownloadInfo(data.getVectorDownloadInfoMap());
        return data;
    }

    // Refilled for each case of the version check and handed to the descriptor through
    // setChoices().
    DescriptorChoices context;
    // Declared before the service, which keeps its address: members are destroyed in reverse
    // order, so the matcher outlives its user.
    downloadtest::FakeVehicleMatcher matcher;
    // The lambda is called on the spot, so that a collaborator can be filled in within a member
    // initialiser. No listener is passed, as these tests read results, files and the log only.
    DownloadService service{nullptr, [this] {
        DownloadCollaborators c;
        c.vehicleMatcher = &matcher;
        return c;
    }()};
};

} // namespace

TEST_F(ResumeCheckTest, AVerFileMatchesOnlyTheDescriptorItDescribes)
{
    const std::string online = testsupport::readFile(fixture("ver/online.ver"));
    struct Case {
        const char* name;
        std::string content;
        // Selects the online descriptor as well as the supportOnlineMap choice, so that the two
        // agree.
        bool onlineMode;
        // Decides whether an online download's software version is compared at all: the same
        // online.ver matches without it and differs with it.
        bool downloadSW;
        // Has an effect only in online mode. Letter case is forgiven on one side only: eu in the
        // file meets EU in the descriptor, but EU in the file differs from eu in the descriptor.
        bool lowerRegion;
        bool matches;
        // Pieces of text the log must contain after the check. An empty list leaves the log
        // unchecked.
        std::vector<const char*> lines;
    } cases[] = {
        {"as written", testsupport::readFile(fixture("ver/plain.ver")), false, false, false, true, {"result(true)"}},
        {"flags and CR LF do not count", testsupport::readFile(fixture("ver/crlf.ver")), false, false, false, true, {}},
        {"records after the list's end",
         testsupport::readFile(fixture("ver/plain.ver")) + "CARX|more.bin|1|2|3|0\n",
         false,
         false,
         false,
         true,
         {}},
        {"one-binary suffix",
         std::string("+|2023.1|SW1.2.4:true|TV|CARX|MC01|0\n") + plainLines('0', '0', '0'),
         false,
         false,
         false,
         true,
         {}},
        {"other package",
         std::string("+|2022.9|SW9|TV|CARX|MC99|0\n") + plainLines('0', '0', '0'),
         false,
         false,
         false,
         false,
         {"diff map version, ver: 2022.9, inf: 2023.1", "diff sw version, verFile: SW9, inf: SW1.2.3|SW1.2.4",
          "diff model code, verFile: MC99, inf: MC01", "result(false)"}},
        {"other software version",
         std::string("+|2023.1|SW9|TV|CARX|MC01|0\n") + plainLines('0', '0', '0'),
         false,
         false,
         false,
         false,
         {"diff sw version"}},
        {"a record short",
         testsupport::readFile(fixture("ver/short.ver")),
         false,
         false,
         false,
         false,
         {"line(4) format error: 0, "}},
        {"other CRC",
         PLAIN_HEADER + std::string("CARX\\MAP\\DATA|map.bin|3|-12344|4294967295|0\n"),
         false,
         false,
         false,
         false,
         {"line(2) diff crc, verFile: -12344, inf: -12345"}},
        {"other folder",
         PLAIN_HEADER + std::string("CARX\\MAP|map.bin|3|-12345|4294967295|0\n"),
         false,
         false,
         false,
         false,
         {"line(2) diff path, verFile: /CARX/MAP, inf: /CARX/MAP/DATA"}},
        {"online, software not wanted", online, true, false, false, true, {}},
        {"online, software wanted", online, true, true, false, false, {"diff sw version"}},
        {"online, region written in lower case",
         "@|2023.1||TV|CARX|MC01|0\nCARX\\MAP\\DATA|map.bin|3|-12345|4294967295|eu|eu010|0\n"
         "CARX\\MAP|map2.bin|3|5|20|EU|EU011|0\n",
         true,
         false,
         false,
         true,
         {}},
        {"online, descriptor region in lower case",
         online,
         true,
         false,
         true,
         false,
         {"[DOWNLOAD][VER][ONLINE][FILE][CHECK][ERROR] verFilePath(CARX.ver) line(2) diff region, verFile: EU, inf: "
          "eu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, "diff sw version" logged for the other package would also satisfy the
        // later case that expects the same text.
        testsupport::clearLog();
        context.supportOnlineMap = c.onlineMode;
        context.downloadSW = c.downloadSW;
        // Built anew for each case, so no choice or changed region carries over. The choices have
        // to be complete before setChoices() takes them below.
        INFFileData descriptor =
            c.onlineMode ? onlineDescriptor(c.lowerRegion ? "eu" : "EU") : cataloguetest::plainDescriptor();
        descriptor.setChoices(context);
        testsupport::writeFile(verPath(), c.content);
        std::string path = verPath();
        EXPECT_EQ(service.planner().checkDownloadArchiveLast(descriptor, path), c.matches);
        for (const char* line : c.lines)
            EXPECT_TRUE(logged(line)) << line;
    }
}

// Two ways to have no usable state: no file at all, and something at its path that is not a file.
// Both have to count as no match, so that an earlier download is not taken for the wanted one.
TEST_F(ResumeCheckTest, AMissingOrUnreadableVerFileMatchesNothing)
{
    INFFileData descriptor = cataloguetest::plainDescriptor();
    std::string path = verPath();
    EXPECT_FALSE(service.planner().checkDownloadArchiveLast(descriptor, path));
    EXPECT_TRUE(logged("[DOWNLOAD][VER][FILE][CHECK][ERROR] CARX.ver not exist"));
    // This call takes the download folder, not the path of the .ver file, and must reach the same
    // answer.
    std::string folder = dl();
    EXPECT_FALSE(service.planner().doDownloadedMapVersionMatching(descriptor, folder));

    // Makes a folder named CARX.ver: the path now exists, so the "not exist" branch no longer
    // applies and the failure has to come from reading.
    FileUtils::mkpath(path.c_str());
    EXPECT_FALSE(service.planner().checkDownloadArchiveLast(descriptor, path));
    EXPECT_TRUE(logged("result(false)"));
}

// Removal needs a reason: a .ver file that does not fit the package, or a matcher that says the
// files belong to another vehicle, even if the package is the same. Without a .ver file nothing is
// removed.
TEST_F(ResumeCheckTest, AnOutdatedDownloadIsRemovedAndNeverTheDownloadFolder)
{
    struct Case {
        const char* name;
        // The folder name is this name without .inf. An empty name, "..inf" and "...inf" therefore
        // give "", "." and "..", which would lead to the download folder itself or its parent; for
        // these nothing may be removed, although their content is outdated.
        const char* vehicleName;
        std::string content; // of the vehicle's .ver file; none when empty
        // The answer the fake matcher gives for this case.
        bool vehicleMatches;
        bool removed;
    } cases[] = {
        {"no .ver file", "CARX.inf", "", true, false},
        {"same package", "CARX.inf", testsupport::readFile(fixture("ver/plain.ver")), true, false},
        {"another vehicle's file", "CARX.inf", testsupport::readFile(fixture("ver/plain.ver")), false, true},
        {"older package", "CARX.inf", "+|2022.9|SW1.2.3|TV|CARX|MC01|0\n" + plainLines('1', '1', '1'), true, true},
        {"not a version file", "CARX.inf", "garbage\n", true, true},
        {"no name", ".inf", "garbage\n", true, false},
        {"name '.'", "..inf", "garbage\n", true, false},
        {"name '..'", "...inf", "garbage\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are placed again in each pass, since an earlier case may have removed the
        // vehicle folder. keep.txt lies beside that folder and shows that the removal did not
        // spread upwards.
        place("keep.txt");
        place("CARX/MAP/DATA/map.bin");
        INFFileData descriptor = cataloguetest::plainDescriptor();
        VehicleInfo vehicle = descriptor.getVehicleInfo();
        vehicle.commonInfoName = c.vehicleName;
        descriptor.setVehicleInfo(vehicle);
        // Worked out after the name was changed, so the file lies where the descriptor with that
        // name looks for it. It is unlinked at the end of the pass, because with the odd names it
        // need not lie in the CARX folder.
        const std::string ver = descriptor.vehicleFolder(dl()).verFile();
        if (!c.content.empty()) testsupport::writeFile(ver, c.content);
        matcher.matches = c.vehicleMatches;
        std::string folder = dl();
        service.planner().removeOldDownladedData(descriptor, folder);
        EXPECT_EQ(exists(at("dl/CARX/MAP/DATA/map.bin")), !c.removed);
        EXPECT_TRUE(exists(at("dl/keep.txt")));
        ::unlink(ver.c_str());
    }
    // The log is not cleared between cases, so this line may come from any of the removing ones.
    EXPECT_TRUE(logged("[DOWNLOAD][FILE][REMOVE][OLD][DATA] vehicleDirPath(CARX) is removed"));
}

// A state file that cannot be read (here a folder in its place) does not make the download outdated.
TEST_F(ResumeCheckTest, AnUnreadableVerFileRemovesNothing)
{
    place("CARX/MAP/DATA/map.bin");
    INFFileData descriptor = cataloguetest::plainDescriptor();
    // Unlike the readable "garbage" above, which counts as outdated, this path cannot be read at
    // all and so says nothing about the package; the files have to stay. The ASSERT makes sure the
    // obstacle is really there before the call.
    ASSERT_EQ(::mkdir(descriptor.vehicleFolder(dl()).verFile().c_str(), 0755), 0);
    std::string folder = dl();
    service.planner().removeOldDownladedData(descriptor, folder);
    EXPECT_TRUE(exists(at("dl/CARX/MAP/DATA/map.bin")));
    EXPECT_TRUE(logged("[DOWNLOAD][FILE][REMOVE][OLD][DATA][ERROR] CARX.ver cannot be read: nothing removed"));
}

// Only lines flagged '1' are looked up on disk. A file that is gone gets its flag back to '0' and
// makes the result false, so '1', '1', '1' with only readme.txt present becomes '0', '1', '0' with
// a count of 2. Presence is enough: the placed files have one byte, whatever size their line
// gives.
TEST_F(ResumeCheckTest, FlaggedFilesThatAreGoneAreFetchedAgain)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<const char*> present;
        // Gives record 0, map.bin, the package name MAP.EXE. Its flag then stays '1' although no
        // file is there.
        bool firstIsDoubleCompressed;
        bool verified;
        // The whole .ver file after the check. In the case with a surplus line, that line keeps
        // its '1', as no record of the descriptor stands for it, while the missing map.bin is
        // still reset.
        std::string after;
        const char* line;
    } cases[] = {
        {"nothing done yet",
         PLAIN_HEADER + plainLines('0', '0', '0'),
         {},
         false,
         true,
         PLAIN_HEADER + plainLines('0', '0', '0'),
         "not exist file Count(0)"},
        {"done and present",
         PLAIN_HEADER + plainLines('1', '1', '1'),
         {"CARX/MAP/DATA/map.bin", "CARX/readme.txt", "CARX/SW/BIN/sw.img"},
         false,
         true,
         PLAIN_HEADER + plainLines('1', '1', '1'),
         "not exist file Count(0)"},
        {"two done files gone",
         PLAIN_HEADER + plainLines('1', '1', '1'),
         {"CARX/readme.txt"},
         false,
         false,
         PLAIN_HEADER + plainLines('0', '1', '0'),
         "not exist file Count(2)"},
        {"a double-compressed package is not looked for",
         PLAIN_HEADER + plainLines('1', '0', '0'),
         {},
         true,
         true,
         PLAIN_HEADER + plainLines('1', '0', '0'),
         "not exist file Count(0)"},
        {"more lines than the descriptor lists",
         PLAIN_HEADER + plainLines('1', '0', '0') + "CARX|more.bin|1|2|3|1\n",
         {},
         false,
         false,
         PLAIN_HEADER + plainLines('0', '0', '0') + "CARX|more.bin|1|2|3|1\n",
         "lists more files than the descriptor (3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::clearLog();
        // Files of the previous case would otherwise count as present. The empty folder is made
        // again, for the .ver file is written into it next.
        FileUtils::removeDirectory(dl() + "/CARX");
        FileUtils::mkpath(at("dl/CARX").c_str());
        testsupport::writeFile(verPath(), c.content);
        for (const char* file : c.present)
            place(file);
        INFFileData descriptor = cataloguetest::plainDescriptor();
        if (c.firstIsDoubleCompressed) descriptor.setAgFileName(0, "MAP.EXE");
        // Comes after the .ver file has this case's content and before the check that changes
        // flags in it.
        cataloguetest::indexFlags(descriptor, verPath());
        EXPECT_EQ(service.planner().verifyVerfile(descriptor), c.verified);
        // Comparing the full text also shows that nothing but the flags was touched.
        EXPECT_EQ(testsupport::readFile(verPath()), c.after);
        EXPECT_TRUE(logged(c.line));
    }
}

// An unreadable .ver file gives false, never a pass for want of flagged files to look up.
TEST_F(ResumeCheckTest, AVerFileThatCannotBeReadVouchesForNothing)
{
    INFFileData descriptor = cataloguetest::plainDescriptor();
    EXPECT_FALSE(service.planner().verifyVerfile(descriptor));
    EXPECT_TRUE(logged("verFile(CARX.ver) NotExist"));
    // Present but not readable: a folder in its place, then a link to nowhere.
    FileUtils::mkpath(verPath().c_str());
    EXPECT_FALSE(service.planner().verifyVerfile(descriptor));
    // The folder has to go first: symlink() fails if its path already exists.
    FileUtils::removeDirectory(verPath());
    // The link itself exists but its target does not, so opening it fails even though a directory
    // entry is found.
    ASSERT_EQ(::symlink(at("nowhere").c_str(), verPath().c_str()), 0);
    EXPECT_FALSE(service.planner().verifyVerfile(descriptor));
    EXPECT_TRUE(logged("[DOWNLOAD][FILE][VER][OPEN][ERROR] file(CARX.ver) open fail is not opened"));
}

// This check goes by the .ver file alone, without a descriptor, and compares sizes as well as
// presence. A '0' turns into '1' when the file has its size, and a '1' into '0' when the file is
// missing or differs; any other flag character is left alone.
TEST_F(ResumeCheckTest, StorageCheckBringsTheFlagsInLineWithTheFiles)
{
    place("CARX/MAP/DATA/map.bin", 5);
    // One byte short of the 1000 in its line, so its '1' must become '0'.
    place("CARX/SW/BIN/sw.img", 999);
    place("CARX/SW/BIN/odd.bin", 3);
    // Has three bytes, yet its line says 3z: the number must be valid as a whole, so the leading 3
    // does not count as a match.
    place("CARX/SW/BIN/bad.bin", 3);
    // A std::string, because two character arrays cannot be joined with +.
    const std::string header = PLAIN_HEADER;
    const std::string before = header + "CARX\\MAP\\DATA|map.bin|3|-12345|5|0\r\n"    // present with its size
                                        "CARX|readme.txt|0|77|12|1\n"                 // gone
                                        "CARX\\SW\\BIN|sw.img|12|4000000000|1000|1\n" // another size
                                        "CARX\\SW\\BIN|odd.bin|1|1|3|x\n"             // other flags stay
                                        "CARX\\SW\\BIN|gone.bin|1|1|3|x\n"
                                        "CARX\\SW\\BIN|bad.bin|1|1|3z|0\n"     // a size that is no number
                                        "CARX\\MAP\\EU|e.bin|1|1|1|EU|EU1|0\n" // online-map line: skipped
                                        "CARX\\DBL|MAP.EXE|1|1|1|0\n";         // double-compressed: skipped
    testsupport::writeFile(verPath(), before);
    std::string path = verPath();
    // False because files are missing or of another size, even though map.bin was brought up to
    // '1' in the same pass.
    EXPECT_FALSE(service.planner().checkStorageMapData(path));
    // Flags are changed in place: the CR LF of the first file line survives, and skipped lines
    // keep every byte.
    EXPECT_EQ(testsupport::readFile(verPath()), header + "CARX\\MAP\\DATA|map.bin|3|-12345|5|1\r\n"
                                                         "CARX|readme.txt|0|77|12|0\n"
                                                         "CARX\\SW\\BIN|sw.img|12|4000000000|1000|0\n"
                                                         "CARX\\SW\\BIN|odd.bin|1|1|3|x\n"
                                                         "CARX\\SW\\BIN|gone.bin|1|1|3|x\n"
                                                         "CARX\\SW\\BIN|bad.bin|1|1|3z|0\n"
                                                         "CARX\\MAP\\EU|e.bin|1|1|1|EU|EU1|0\n"
                                                         "CARX\\DBL|MAP.EXE|1|1|1|0\n");
    EXPECT_TRUE(logged("verFilePath(CARX.ver) line(4), diff size, verFile: 1000, storage: 999"));
    // The online-map line is the eighth of the file, counting the header, and has 8 fields instead
    // of 6. The field count is what sets it apart.
    EXPECT_TRUE(logged("getline(8) parsingData.size: 8"));
    EXPECT_TRUE(logged("[DOWNLOAD][VER][FILE][STORAGE][MAP][CHECK] verFilePath(CARX.ver) result(false)"));

    // Only online-map lines: nothing to check.
    const std::string online = testsupport::readFile(fixture("ver/online.ver"));
    testsupport::writeFile(verPath(), online);
    // With no line that applies, the result is true and the file stays as it was.
    EXPECT_TRUE(service.planner().checkStorageMapData(path));
    EXPECT_EQ(testsupport::readFile(verPath()), online);
    ::unlink(path.c_str());
    EXPECT_FALSE(service.planner().checkStorageMapData(path));
    EXPECT_TRUE(logged("[DOWNLOAD][VER][FILE][STORAGE][CHECK][ERROR] CARX.ver not exist"));
}

// The number of parts is compared as a number: 3 comes before 10, while as text "10" would come
// first.
TEST_F(ResumeCheckTest, RecordsSortByTheirNumberOfParts)
{
    INFFileData::Record three = fileRecord("D", "a", "1", "1", "1", "", "", "3");
    INFFileData::Record ten = fileRecord("D", "b", "1", "1", "1", "", "", "10");
    INFFileData::Record negative = fileRecord("D", "c", "1", "1", "1", "", "", "-2");
    // Keeps fields 0 to 6 and so lacks field 7, the number of parts. Reading it must end in a
    // logged error and a plain answer, since an exception thrown out of a comparison would break
    // off the sort.
    INFFileData::Record shortRecord(three.begin(), three.begin() + 7);
    EXPECT_TRUE(ResumePlanner::compareSortSpan(three, ten));
    EXPECT_FALSE(ResumePlanner::compareSortSpan(ten, three));
    EXPECT_FALSE(ResumePlanner::compareSortSpan(shortRecord, ten));
    EXPECT_TRUE(logged("[DOWNLOAD][COMPARE][SHOT][SPAN][ERROR] index error exception"));
    // A missing number on the right ranks after -2 but not after 3, as the next line shows.
    EXPECT_TRUE(ResumePlanner::compareSortSpan(negative, shortRecord));
    EXPECT_FALSE(ResumePlanner::compareSortSpan(three, shortRecord));
}
