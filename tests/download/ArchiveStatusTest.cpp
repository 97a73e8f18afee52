// The archive status check: totals, needed space, jobs, flag positions and the files already
// done queued for the drive, read from the vehicle's .ver file.
#include "download/DownloadRunFakes.h"
#include "download/DownloadTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr char ROOT[] = "http://h/dl/2025.1/";

// A file record; an archive when `numSpan` is at least 1.
INFFileData::Record record(const std::string& dest, const std::string& name, long long size, int numSpan = 0,
                           const std::string& zipName = "", long long zipSize = 0,
                           const std::string& fileInfoPath = "/files/")
{
    // `numSpan` 0 marks a plain file, and `zipSize` then adds nothing to the totals. For an
    // archive, `size` is the unpacked size and `zipSize` covers all its parts together: m.bin with
    // 300, 3 and 100 stands for 100 bytes fetched in three parts and 300 bytes unpacked.
    return {{"AG_VER", "1"},
            {"ERROR", ""},
            {"FILEINFO_PATH", fileInfoPath},
            {"DEST_PATH", dest},
            {"AG_FILENAME", name},
            {"AG_FILESIZE", std::to_string(size)},
            {"AG_FILECRC", "77"},
            {"AG_NUMSPAN", std::to_string(numSpan)},
            {"AG_ZIPNAME", zipName},
            {"AG_LASTNAME", zipName},
            {"AG_ZIPSIZE", std::to_string(zipSize)},
            {"AG_REGION", ""},
            {"AG_SUB_REGION", ""}};
}

// `zipNameExt` chooses how the parts are named on the server: "1" gives m.z01, m.z02, m.zip and
// "0" gives m001.zip, m002.zip, m003.zip. The order of `records` matters, since the flags in
// writeVer and the record numbers in the results follow it.
INFFileData descriptor(std::vector<INFFileData::Record> records, const std::string& root = ROOT,
                       const std::string& zipNameExt = "1")
{
    INFFileData data;
    data.setVehicleInfo(cataloguetest::sampleVehicle());
    data.addDownloadVehicleInfo("UPDATE_VERSION", "2025.1");
    data.addDownloadVehicleInfo("ROOT_URL", root);
    data.addDownloadVehicleInfo("AG_ZIPNAME_EXT", zipNameExt);
    for (const INFFileData::Record& r : records)
        data.addFileRecord(r, false);
    return data;
}

// Plain file a.bin, archive m.bin of 3 parts, double-compressed MAP.EXE of 2 parts.
INFFileData threeFiles()
{
    // The totals used throughout come from these numbers: 1000 + 100 + 50 = 1150 bytes to
    // download, 300 + 70 = 370 to unpack and 1000 + 300 + 70 = 1370 to copy.
    return descriptor({record("A", "a.bin", 1000), record("M", "m.bin", 300, 3, "m.zip", 100),
                       record("D", "MAP.EXE", 70, 2, "d.zip", 50)});
}

// A test builds a descriptor, puts the finished files in the vehicle folder with place, writes the
// flags with writeVer and then runs check. Flags and files are set separately, so a test can make
// them agree or differ.
class ArchiveStatusTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        FileUtils::mkpath(at("dl/CARX").c_str());
        FileUtils::mkpath(at("usb").c_str());
        service.descriptors().setDownloadSavePath(dl());
        autoItem.started = false;
        // The drive folder exists from the start, but a copy is set up only in the tests that also
        // set `target.diskIndex`.
        target.drivePath = at("usb");
    }
    std::string dl() const { return at("dl"); }
    std::string verPath() const { return at("dl/CARX/CARX.ver"); }
    // A downloaded (or unpacked) file in the vehicle folder, as the storage check looks for it.
    void place(const std::string& relative, size_t size)
    {
        const std::string path = dl() + "/CARX/" + relative;
        FileUtils::mkpath(FileUtils::dirname(path.c_str()).c_str());
        testsupport::writeFile(path, std::string(size, 'x'));
    }
    void placeThreeFiles()
    {
        place("A/a.bin", 1000);
        place("M/m.bin", 300);
    }

    // Writes the .ver file of `data` with the record flags `flags` (one character each; a
    // shorter text leaves the rest '0') and `tail` after the records.
    void writeVer(INFFileData& data, const std::string& flags, const std::string& tail = "")
    {
        ::unlink(verPath().c_str());
        ASSERT_TRUE(data.createVerFile(dl()));
        std::string content = testsupport::readFile(verPath());
        // The search starts behind the header line, whose own flag stays as written. A record's
        // flag is the last character before its line break, so `end - 1` is the byte to replace.
        // `flags` must not be longer than the number of records, because each character needs a
        // line of its own.
        size_t line = content.find('\n') + 1;
        for (char flag : flags) {
            const size_t end = content.find('\n', line);
            content[end - 1] = flag;
            line = end + 1;
        }
        testsupport::writeFile(verPath(), content + tail);
    }

    // The figures the check hands back through its reference parameters, gathered so that a test
    // can compare them by name. `needed` is in units of 1e9 bytes, the other sizes are in bytes.
    struct Result {
        bool ok;
        long long download, archive, copy;
        double needed;
        bool copyInitialized;
    };
    Result check(INFFileData& data)
    {
        // Starting from zeros keeps a figure the check does not set from holding a random value.
        Result r{};
        // The plan is taken from `target` again on each call, so a test has to change `target`
        // before it calls check.
        service.run().setPlan(target.plan());
        r.ok = service.planner().checkDownloadArchiveStatus(data, r.download, r.archive, r.copy, r.needed,
                                                            r.copyInitialized);
        return r;
    }
    // Gives each job as file name and part number in queue order, such as "m.z01:1"; a plain file
    // has part number 0. Comparing the whole list therefore also tests the order of the jobs.
    std::vector<std::string> jobNames()
    {
        std::vector<std::string> names;
        for (const DownloadFile& job : service.planner().jobs())
            names.push_back(FileUtils::fileName(job.filePath.c_str()) + ":" + std::to_string(job.spanIndex));
        return names;
    }
    static bool logged(const std::string& text) { return contains(testsupport::readLog(), text); }

    downloadtest::FakeTarget target;
    downloadtest::FakeCopyEngine engine;
    downloadtest::FakeAutoDownloadItem autoItem;
    // The service gets pointers to the three fakes, so it is declared after them: members are
    // built in order of declaration and destroyed in reverse, which keeps the fakes alive as long
    // as the service. The lambda is called at once, when the fakes already exist.
    DownloadService service{nullptr, [this] {
        DownloadCollaborators c;
        c.copyEngine = &engine;
        c.autoDownloadItem = &autoItem;
        c.drives = &target;
        return c;
    }()};
};

} // namespace

TEST_F(ArchiveStatusTest, WithoutAVerFileNothingIsMeasured)
{
    INFFileData data = threeFiles();
    const Result r = check(data);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.download + r.archive + r.copy, 0);
    EXPECT_EQ(r.needed, 0.0);
    EXPECT_TRUE(service.planner().jobs().empty());
    EXPECT_TRUE(logged("[DOWNLOAD][UNZIP][STATE][CHECK][ERROR] CARX.ver not exist"));
    // The status line belongs to a finished measurement, so its absence shows that the check gave
    // up before that point.
    EXPECT_FALSE(logged("[DOWNLOAD][FILE][COPY][VER][SIZE][STATUS]"));
}

TEST_F(ArchiveStatusTest, DoneFilesCountAsReceivedAndTheOthersBecomeJobs)
{
    // `needed` counts what is still to come. With no file done that is 1000 for a.bin, 100 + 300
    // for m.bin, and for MAP.EXE 50 for the parts, 70 for the inner archive and 140, twice its
    // size, for the second pass. The double-compressed package is queued first and its last part
    // leads, while the parts of m.bin keep their rising order.
    struct Case {
        const char* name;
        const char* flags;
        long long received, unpacked, needed;
        std::vector<std::string> jobs;
    } cases[] = {
        {"all done", "111", 1150, 370, 0, {}},
        {"none done",
         "000",
         0,
         0,
         1000 + 400 + 50 + 70 + 140,
         {"d.zip:2", "d.z01:1", "a.bin:0", "m.z01:1", "m.z02:2", "m.zip:3"}},
        {"only '1' is done", "201", 50, 70, 1000 + 400, {"a.bin:0", "m.z01:1", "m.z02:2", "m.zip:3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The planner is shared by all cases and keeps its jobs, so the list is emptied to hold
        // this case's jobs alone.
        service.planner().clearJobs();
        INFFileData data = threeFiles();
        ::unlink((dl() + "/CARX/A/a.bin").c_str());
        ::unlink((dl() + "/CARX/M/m.bin").c_str());
        // Only the two files flagged '1' are put on disk. MAP.EXE is never placed, yet flag '1' is
        // enough for it to count as done, because a double-compressed package leaves its content
        // behind and not itself.
        if (c.flags[0] == '1') place("A/a.bin", 1000);
        if (c.flags[1] == '1') place("M/m.bin", 300);
        writeVer(data, c.flags);
        // The run's counters are compared before and after the check, so the result does not
        // depend on what earlier cases added.
        const long long receivedBefore = service.run().downloadReceivedBytes.load();
        const long long unpackedBefore = service.run().archiveBytes.load();
        const Result r = check(data);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.download, 1000 + 100 + 50);
        EXPECT_EQ(r.archive, 300 + 70);
        EXPECT_EQ(r.copy, 1000 + 300 + 70);
        EXPECT_EQ(service.run().downloadReceivedBytes.load() - receivedBefore, c.received);
        EXPECT_EQ(service.run().archiveBytes.load() - unpackedBefore, c.unpacked);
        // The reserve is 2e9 bytes plus 0.5 after the division. With all files done this gives
        // 2.5, and with 1400 bytes outstanding 2.5000014.
        EXPECT_DOUBLE_EQ(r.needed, (static_cast<double>(c.needed) + 2e9) / 1e9 + 0.5);
        EXPECT_EQ(jobNames(), c.jobs);
        // No disk index is set here, so the copy stays untouched even when all files are done.
        EXPECT_FALSE(r.copyInitialized);
    }
}

// A double-compressed package whose first pass an earlier run finished (the run ended before the
// second): its inner archive counts as downloaded and unpacked once, nothing of it is fetched, its
// leftover parts go and it waits for its second pass. An inner archive of another size is not the
// first pass's: it goes and the parts are fetched again.
TEST_F(ArchiveStatusTest, APresentInnerArchiveIsDownloadedAndWaitsForItsSecondPass)
{
    const std::string inner = dl() + "/CARX/D/MAP.EXE";
    FileUtils::mkpath(FileUtils::dirname(inner.c_str()).c_str());
    const std::string tile(3000, 't');
    // The inner archive is a real zip with 3000 bytes of content, because the check reads its
    // unpacked size from it. Its own size on disk depends on the compression and is therefore
    // measured.
    FileUtils::addToZip(inner.c_str(), "tile.dat", tile.data(), static_cast<int>(tile.size()));
    const long long innerSize = FileUtils::getStatSize(inner.c_str());
    ASSERT_GT(innerSize, 0);
    // The order of the cases matters: the first leaves the inner archive on disk for the second,
    // which deletes it. A difference of one byte from the recorded size is enough for it to be
    // refused.
    struct Case {
        const char* name;
        long long packageSize;
        std::vector<std::string> jobs;
        std::vector<int> ready;
    } cases[] = {
        {"the first pass's inner archive", innerSize, {"a.bin:0"}, {1}},
        {"an inner archive of another size", innerSize + 1, {"d.zip:2", "d.z01:1", "a.bin:0"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.planner().clearJobs();
        // The leftover part is written again for each case, since the first one removes it.
        place("D/d.z01", 30);
        INFFileData data =
            descriptor({record("A", "a.bin", 1000), record("D", "MAP.EXE", c.packageSize, 2, "d.zip", 50)});
        data.setPathToDownloadFiles(dl());
        // Both flags are '0', so it is the file on disk and not the .ver file that shows the first
        // pass as finished.
        writeVer(data, "00");
        const long long receivedBefore = service.run().downloadReceivedBytes.load();
        const long long unpackedBefore = service.run().archiveBytes.load();

        const Result r = check(data);

        EXPECT_EQ(jobNames(), c.jobs);
        // The list holds record positions in the descriptor: 1 is MAP.EXE, behind a.bin at 0.
        EXPECT_EQ(service.planner().innerArchivesReady(), c.ready);
        EXPECT_EQ(r.download, 1000 + 50);
        if (c.ready.empty()) {
            EXPECT_FALSE(exists(inner));
            EXPECT_TRUE(exists(dl() + "/CARX/D/d.z01"));
            continue;
        }
        EXPECT_EQ(service.run().downloadReceivedBytes.load() - receivedBefore, 50);
        // Unpacked once; the second pass adds the inner archive's content.
        EXPECT_EQ(r.archive, innerSize + 3000);
        EXPECT_EQ(service.run().archiveBytes.load() - unpackedBefore, innerSize);
        // Outstanding are the 1000 bytes of a.bin and the 3000 bytes the second pass writes. The
        // inner archive is already on disk and needs no further space.
        EXPECT_DOUBLE_EQ(r.needed, (static_cast<double>(1000 + 3000) + 2e9) / 1e9 + 0.5);
        EXPECT_TRUE(exists(inner));
        EXPECT_FALSE(exists(dl() + "/CARX/D/d.z01"));
    }
}

TEST_F(ArchiveStatusTest, AnEmptyDescriptorNeedsOnlyTheReserve)
{
    INFFileData data = descriptor({});
    writeVer(data, "");
    const Result r = check(data);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.download + r.archive + r.copy, 0);
    EXPECT_DOUBLE_EQ(r.needed, 2.5);

    // A plain file of 1e9 bytes raises the figure by exactly 1, from 2.5 to 3.5, which pins down
    // the unit.
    INFFileData big = descriptor({record("A", "a.bin", 1000000000)});
    writeVer(big, "0");
    EXPECT_DOUBLE_EQ(check(big).needed, 3.5);
}

TEST_F(ArchiveStatusTest, JobAddressesJoinTheRootAndTheEscapedFolder)
{
    // Where root and folder both bring a slash, the root's is dropped and the folder's stays,
    // escaped as %2F; where neither does, a plain one is added. Folder and file name are joined as
    // they stand, so "p//q" with "a.bin" becomes "p%2Fqa.bin". The numbered names apply to the
    // address only: m001.zip is still saved as m.z01, and the last part as m.zip.
    struct Case {
        const char* name;
        std::string root, fileInfoPath, fileName;
        int numSpan;
        std::string zipNameExt;
        std::vector<std::string> urls;
        std::vector<std::string> files;
    } cases[] = {
        {"both slashes", "http://h/r/", "/p/q/", "a b.bin", 0, "1", {"http://h/r%2Fp%2Fq%2Fa%20b.bin"}, {"a b.bin"}},
        {"no slash", "http://h/r", "p/q/", "a.bin", 0, "1", {"http://h/r/p%2Fq%2Fa.bin"}, {"a.bin"}},
        {"doubled slashes", "http:////h/r/", "p//q", "a.bin", 0, "1", {"http://h/r/p%2Fqa.bin"}, {"a.bin"}},
        {"one part", "http://h/r/", "m/", "m.bin", 1, "1", {"http://h/r/m%2Fm.zip"}, {"m.zip"}},
        {"parts named .z01",
         "http://h/r/",
         "m/",
         "m.bin",
         3,
         "1",
         {"http://h/r/m%2Fm.z01", "http://h/r/m%2Fm.z02", "http://h/r/m%2Fm.zip"},
         {"m.z01", "m.z02", "m.zip"}},
        {"parts numbered",
         "http://h/r/",
         "m/",
         "m.bin",
         3,
         "0",
         {"http://h/r/m%2Fm001.zip", "http://h/r/m%2Fm002.zip", "http://h/r/m%2Fm003.zip"},
         {"m.z01", "m.z02", "m.zip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.planner().clearJobs();
        INFFileData data =
            descriptor({record("SUB//DIR", c.fileName, 10, c.numSpan, c.numSpan ? "m.zip" : "", 5, c.fileInfoPath)},
                       c.root, c.zipNameExt);
        writeVer(data, "0");
        check(data);
        const std::vector<DownloadFile>& jobs = service.planner().jobs();
        // The sizes must match before the loop, which uses the job index on `urls` and `files`
        // too.
        ASSERT_EQ(jobs.size(), c.urls.size());
        for (size_t i = 0; i < jobs.size(); ++i) {
            EXPECT_EQ(jobs[i].url, c.urls[i]);
            EXPECT_EQ(jobs[i].filePath, dl() + "/CARX/SUB/DIR/" + c.files[i]);
            // Parts count from 1, so an archive with a single part has 1 and only a plain file has
            // 0.
            EXPECT_EQ(jobs[i].spanIndex, c.numSpan == 0 ? 0 : static_cast<int>(i) + 1);
            EXPECT_EQ(jobs[i].receivedBytes, 0);
        }
    }
}

TEST_F(ArchiveStatusTest, FlagPositionsAreTheBytesOfTheFlags)
{
    // The save path ends in a slash here, to show that the job paths still come out without a
    // doubled one.
    service.descriptors().setDownloadSavePath(dl() + "/");
    INFFileData data = threeFiles();
    place("M/m.bin", 300);
    writeVer(data, "010");
    check(data);
    const std::string content = testsupport::readFile(verPath());
    EXPECT_EQ(data.getVerFileHeaderFlagIndex(), static_cast<int>(content.find('\n')) - 1);
    const struct {
        const char* folder;
        const char* name;
        char flag;
    } lines[] = {{"CARX\\A", "a.bin", '0'}, {"CARX\\M", "m.bin", '1'}, {"CARX\\D", "MAP.EXE", '0'}};
    for (const auto& line : lines) {
        const int offset = data.getVerFileVectorFlagIndex(line.folder, line.name);
        // An offset of 0 or less would mean the record was not found, and the cast below would
        // turn a negative one into a huge index. A real offset is above 0 because the header comes
        // first.
        ASSERT_GT(offset, 0) << line.name;
        EXPECT_EQ(content[static_cast<size_t>(offset)], line.flag) << line.name;
        EXPECT_EQ(content[static_cast<size_t>(offset) + 1], '\n') << line.name;
    }
    for (const DownloadFile& job : service.planner().jobs())
        EXPECT_EQ(job.filePath.find("//"), std::string::npos) << job.filePath;
}

TEST_F(ArchiveStatusTest, MissingEmptyOrCutRecordsAreNotDone)
{
    // An empty or missing line does not end the records: every later file still gets its job.
    const std::string header = "+|2025.1|SW1.2.3|TV|CARX|MC01|0\n";
    const std::string a = "CARX\\A|a.bin|1|77|1000|1\n";
    const std::string b = "CARX\\B|b.bin|1|77|20|1\n";
    const std::string cLine = "CARX\\C|c.bin|1|77|30|1\n";
    // In the first case c.bin has flag '1' and lies on disk, but its line follows an empty one and
    // so no longer counts. In the second case only the final line break is missing, and that alone
    // makes the record not done.
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> jobs;
    } cases[] = {
        {"empty record line", header + a + "\n" + cLine, {"b.bin:0", "c.bin:0"}},
        {"last line cut off", header + a + b + cLine.substr(0, cLine.size() - 1), {"c.bin:0"}},
        {"lines missing", header + a, {"b.bin:0", "c.bin:0"}},
    };
    // All three files are present with the right size, so any job in the results is due to the
    // .ver file alone.
    place("A/a.bin", 1000);
    place("B/b.bin", 20);
    place("C/c.bin", 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.planner().clearJobs();
        INFFileData data = descriptor({record("A", "a.bin", 1000), record("B", "b.bin", 20), record("C", "c.bin", 30)});
        testsupport::writeFile(verPath(), c.content);
        const Result r = check(data);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(jobNames(), c.jobs);
        // The download total covers all records, done or not: 1000 + 20 + 30.
        EXPECT_EQ(r.download, 1050);
    }
}

TEST_F(ArchiveStatusTest, PathsFromTheServerStayInTheVehicleFolder)
{
    // One bad name drops the whole record, also when just the archive name leaves the folder. The
    // 7 bytes of b.bin are then the entire total, and the record behind the refused one is still
    // handled.
    struct Case {
        const char* name;
        INFFileData::Record record;
    } cases[] = {
        {"folder leaves", record("../../etc", "a.bin", 10)},
        {"file name leaves", record("A", "../../../a.bin", 10)},
        {"archive name leaves", record("A", "m.bin", 10, 2, "../../../m.zip", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages are the same in each case, so an old log would let a later case pass
        // without having logged anything.
        testsupport::clearLog();
        service.planner().clearJobs();
        INFFileData data = descriptor({c.record, record("B", "b.bin", 7)});
        writeVer(data, "00");
        const Result r = check(data);
        EXPECT_EQ(jobNames(), std::vector<std::string>{"b.bin:0"});
        EXPECT_EQ(r.download, 7);
        EXPECT_TRUE(logged("[DOWNLOAD][FILE][VER][PATH][ERROR] record 0"));
        EXPECT_TRUE(logged("[PATH][RULE][ERROR]"));
    }
}

TEST_F(ArchiveStatusTest, APausedCopyGetsNothingQueued)
{
    target.diskIndex = 1;
    engine.paused = true;
    placeThreeFiles();
    INFFileData data = threeFiles();
    writeVer(data, "110");
    const Result r = check(data);
    // The copy counts as initialized although the engine was never called, which differs from the
    // case where nothing is done and the caller has to set it up.
    EXPECT_TRUE(r.copyInitialized);
    EXPECT_EQ(engine.blocksMade.load(), 0);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(r.copy, 1000 + 300 + 70);
}

TEST_F(ArchiveStatusTest, DoneFilesAndEveryUnpackedBlockGoToTheDrive)
{
    target.diskIndex = 1;
    place("A/a.bin", 1000);
    INFFileData data = threeFiles();
    // Two blocks of unpacked files, as two double-compressed packages leave them; one item is
    // damaged in each way the check meets.
    writeVer(data, "101",
             "\nCARX\\D\\IN|x.dat|0|11|5|1\nCARX\\D\\IN|bad.dat|0|11|5x|1\nCA|short.dat|0|1|1|1\n"
             "\nCARX\\D\\IN2|y.dat|0|12|6|1\nCARX|few|1\nCARX\\D|neg.dat|0|1|-4|1\n");
    const Result r = check(data);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.copyInitialized);
    // The engine is initialized before the first request, as the total has to be known by then.
    // The entries of `inits` and the blocks are read below, so the test stops here if the calls
    // differ.
    ASSERT_EQ(engine.calls, (std::vector<std::string>{"init", "request", "request"}));
    // The unpacked files count in place of their package; the archive not done yet counts too.
    EXPECT_EQ(r.copy, 1000 + 300 + 5 + 6);
    EXPECT_EQ(engine.inits[0].total, r.copy);
    EXPECT_EQ(engine.inits[0].source, dl() + "/CARX");
    EXPECT_EQ(engine.inits[0].destination, at("usb"));
    EXPECT_EQ(engine.inits[0].verFile, verPath()); // the descriptor's own, copied last
    // The unpacked files of both blocks in the .ver file go into one request without notification,
    // and the done plain file follows in a second one with it. MAP.EXE is flagged '1' but is not
    // queued itself, and m.bin is left out until it is done. On the drive the vehicle folder falls
    // away: CARX/D/IN/x.dat becomes D/IN/x.dat.
    const auto blocks = engine.queuedBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_FALSE(blocks[0].notify);
    ASSERT_EQ(blocks[0].files.size(), 2u);
    EXPECT_EQ(blocks[0].files[0].srcFile, dl() + "/CARX/D/IN/x.dat");
    EXPECT_EQ(blocks[0].files[0].dstFile, at("usb") + "/D/IN/x.dat");
    EXPECT_EQ(blocks[0].files[0].crc, 11);
    EXPECT_EQ(blocks[0].files[1].dstFile, at("usb") + "/D/IN2/y.dat");
    EXPECT_TRUE(blocks[1].notify);
    ASSERT_EQ(blocks[1].files.size(), 1u);
    EXPECT_EQ(blocks[1].files[0].srcFile, dl() + "/CARX/A/a.bin");
    EXPECT_EQ(blocks[1].files[0].dstFile, at("usb") + "/A/a.bin");
    EXPECT_EQ(blocks[1].files[0].idx, 0);
    EXPECT_TRUE(logged("damaged: CARX\\D\\IN|bad.dat|0|11|5x"));
    EXPECT_TRUE(logged("short.dat"));
}

TEST_F(ArchiveStatusTest, NothingDoneLeavesTheCopySetUpToTheCaller)
{
    target.diskIndex = 1;
    INFFileData data = threeFiles();
    writeVer(data, "000");
    const Result r = check(data);
    EXPECT_FALSE(r.copyInitialized);
    EXPECT_TRUE(engine.calls.empty());
    // A block was made but stayed empty, so it was not requested and the engine was not
    // initialized.
    EXPECT_EQ(engine.blocksMade.load(), 1);
    EXPECT_TRUE(logged("mCopyFileInfoQueue.size() is zero"));

    // The same .ver file is checked again, now with an engine that hands out no block. That makes
    // the whole check fail, even though there would be nothing to copy.
    engine.refuseBlocks = true;
    EXPECT_FALSE(check(data).ok);
    EXPECT_TRUE(logged("[DOWNLOAD][UNZIP][STATE][CHECK][ERROR] copyBlockInfo is nullptr: CARX.ver"));
}

TEST_F(ArchiveStatusTest, TheUnattendedModeGetsTheRunsFigures)
{
    autoItem.started = true;
    INFFileData data = threeFiles();
    writeVer(data, "000");
    check(data);
    // The count is of records and not of jobs, of which these three files make six. The size is
    // the copy total, not the 1150 bytes to download.
    EXPECT_EQ(autoItem.filesCount, 3);
    EXPECT_EQ(autoItem.totalSize, 1000 + 300 + 70);
    EXPECT_EQ(autoItem.runRootUrl, ROOT);
}
