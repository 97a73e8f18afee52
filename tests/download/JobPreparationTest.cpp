// The preparation of a download run: its refusals, the online-map list and .ver reconciliation,
// the vehicle folder, DATA_ROOT.txt, the copy engine's set-up and the published start.
#include "download/DownloadRunFakes.h"
#include "download/DownloadTestSupport.h"
#include "download/OnlineMapVerRewrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

using cataloguetest::fileRecord;

namespace {

// Shortens the wait between two looks for a drive to 10 ms, so a run that gives up after five
// looks costs about 40 ms.
DownloadTiming quickDrivePolls()
{
    DownloadTiming timing;
    timing.drivePollPause = std::chrono::milliseconds(10);
    return timing;
}

// Runs the preparation of a real DownloadService against fake drives, copy engine and listeners. A
// test changes the data, the choices or the files on disk, calls prepare() and then looks at the
// log, the job list, the files and what the fakes recorded.
class JobPreparationTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        FileUtils::mkpath(dl().c_str());
        target.storageFolder = dl();
        target.drivePath = at("usb");
        data.setVehicleInfo(cataloguetest::sampleVehicle());
        data.addDownloadVehicleInfo("UPDATE_VERSION", "2025.1");
        data.addDownloadVehicleInfo("ROOT_URL", "http://h/files/2022.1/");
        // The service is given a pointer, so records a test adds to the data later are seen by the
        // next prepare().
        service.descriptors().setINFFileDataList({&data});
        service.descriptors().setDownloadSavePath(dl());
    }
    std::string dl() const { return at("dl"); }
    std::string verPath() const { return at("dl/CARX/CARX.ver"); }
    // The plan is built anew on every call, so changes to the target or the choices take effect on
    // the next one. The test's own context then replaces the choices that the fake target put in.
    bool prepare()
    {
        DownloadRunPlan plan = target.plan(DiskInfo::SSD, &choices);
        plan.choices = context;
        service.run().setPlan(plan);
        return service.requestDownloadDataInitial();
    }
    // Searches the whole log, so a test that repeats cases and expects a text to be absent has to
    // clear the log before each one.
    static bool logged(const std::string& text) { return contains(testsupport::readLog(), text); }
    std::vector<std::string> allList() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < static_cast<int>(data.getVectorDownloadInfo().size()); ++i)
            names.push_back(data.getAgFileName(i));
        return names;
    }

    DescriptorChoices context;
    downloadtest::FakeTarget target;
    downloadtest::FakeRunChoices choices;
    downloadtest::FakeCopyEngine engine;
    downloadtest::FakeCopyListener copyListener;
    downloadtest::RecordingDownloadListener listener;
    INFFileData data;
    // Declared last on purpose: the service gets the addresses of the members above, so they must
    // be built before it and destroyed after it.
    DownloadService service{&listener, [this] {
        DownloadCollaborators c;
        c.drives = &target;
        c.copyEngine = &engine;
        c.copyListener = &copyListener;
        return c;
    }(), quickDrivePolls()};
};

} // namespace

TEST(OnlineMapVerRewriteTest, TheReconciliationTableRowByRow)
{
    using R = std::optional<VerRewrite>;
    const R none;
    // The numbers are the entries of each kind found in the .ver file, and the two flags say
    // whether that kind still matches. An expected value of none means the file stays as it is.
    struct Row {
        const char* name;
        bool wanted;
        size_t sw, map;
        bool swMatches, mapMatches;
        R expected;
    } rows[] = {
        {"sw not wanted, no map entries", false, 0, 0, true, true, none},
        {"sw not wanted, no map entries, sw entries", false, 3, 0, false, false, none},
        {"sw not wanted, both, map matches", false, 3, 2, false, true, VerRewrite{VER_REMAIN_MAP, VER_COPY_MAP}},
        {"sw not wanted, both, map differs", false, 3, 2, true, false, VerRewrite{VER_REMAIN_NONE, VER_COPY_MAP}},
        {"sw not wanted, map only, matches", false, 0, 2, false, true, none},
        {"sw not wanted, map only, differs", false, 0, 2, true, false, VerRewrite{VER_REMAIN_NONE, VER_COPY_MAP}},
        {"sw wanted, nothing", true, 0, 0, false, false, none},
        {"sw wanted, sw only", true, 3, 0, true, true, VerRewrite{VER_REMAIN_NONE, VER_COPY_ALL}},
        {"sw wanted, map only, matches", true, 0, 2, false, true, VerRewrite{VER_REMAIN_MAP, VER_COPY_ALL}},
        {"sw wanted, map only, differs", true, 0, 2, true, false, VerRewrite{VER_REMAIN_NONE, VER_COPY_ALL}},
        {"sw wanted, both match", true, 3, 2, true, true, none},
        {"sw wanted, sw matches", true, 3, 2, true, false, VerRewrite{VER_REMAIN_SW, VER_COPY_ALL}},
        {"sw wanted, map matches", true, 3, 2, false, true, VerRewrite{VER_REMAIN_MAP, VER_COPY_ALL}},
        {"sw wanted, nothing matches", true, 3, 2, false, false, VerRewrite{VER_REMAIN_NONE, VER_COPY_ALL}},
    };
    // A match flag counts only when there are entries of its kind. In "sw wanted, map only,
    // differs" the software flag is true with no software entries, and still nothing remains.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const R got = chooseVerRewrite({row.wanted, row.sw, row.map, row.swMatches, row.mapMatches});
        // Fatal, because the lines below read both values and may do so only when both are
        // present.
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_EQ(got->remain, row.expected->remain);
            EXPECT_EQ(got->copy, row.expected->copy);
        }
    }
}

TEST_F(JobPreparationTest, AnEarlierOnlineMapDownloadIsJudgedFromItsVerFile)
{
    context.supportOnlineMap = true;
    context.region = Region("EU");
    choices.subRegion = "EU010";
    data.addFileRecord(fileRecord("SW", "s1.bin", "1", "5", "10"), true);
    data.addFileRecord(fileRecord("MAP", "m1.bin", "1", "5", "10", "EU", "EU010"), true);
    data.selectMapSubRegion("EU010");
    struct Case {
        const char* name;
        bool softwareWanted;
        std::string mapVersion, swVersion, subRegion;
        // The numbers follow the table above. A changed software version keeps the map and copies
        // everything, "remain 2, copy 2"; a changed map version or sub-region keeps the software,
        // "remain 1, copy 2"; with only the map wanted and unchanged it is "remain 2, copy 1".
        const char* rewrite; // the log's "remain N, copy M", none when empty
    } cases[] = {
        {"all the same", true, "2025.1", "SW1.2.3", "EU010", ""},
        {"software version differs", true, "2025.1", "SW9", "EU010", "remain 2, copy 2"},
        {"map version differs", true, "2024.1", "SW1.2.3", "EU010", "remain 1, copy 2"},
        {"sub-region differs", true, "2025.1", "SW1.2.3", "EU011", "remain 1, copy 2"},
        {"only the map wanted, map the same", false, "2025.1", "SW9", "EU010", "remain 2, copy 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::clearLog();
        context.downloadSW = c.softwareWanted;
        FileUtils::mkpath(at("dl/CARX").c_str());
        // Written again for every case, since the run before may have rewritten it. The first line
        // carries the map version and then the software version; the sub-region stands in the line
        // of the map file.
        testsupport::writeFile(verPath(), "@|" + c.mapVersion + "|" + c.swVersion +
                                              "|TV|CARX|MC01|1\nCARX\\SW|s1.bin|1|5|10|||1\n" +
                                              "CARX\\MAP|m1.bin|1|5|10|EU|" + c.subRegion + "|1\n");
        EXPECT_TRUE(prepare());
        if (*c.rewrite)
            EXPECT_TRUE(logged(std::string("CARX.ver rewritten: ") + c.rewrite));
        else
            EXPECT_FALSE(logged("rewritten"));
        // Without a rewrite the earlier download is checked as a whole.
        EXPECT_EQ(logged("[DOWNLOAD][FILE][MAP][VERSION][MATCH][CHECK]"), !*c.rewrite);
    }
}

TEST_F(JobPreparationTest, TheAllListFollowsTheOnlineMapChoice)
{
    context.supportOnlineMap = true;
    data.addFileRecord(fileRecord("SW", "s1.bin", "1", "5", "10"), true);
    data.addFileRecord(fileRecord("MAP", "m1.bin", "1", "5", "10", "EU", "EU010"), true);
    data.addFileRecord(fileRecord("MAP", "m2.bin", "1", "5", "10", "EU", "EU011"), true);
    data.addFileRecord(fileRecord("MAP", "m3.bin", "1", "5", "10", "EU", "EU010"), true);
    data.addFileRecord(fileRecord("MAP", "u1.bin", "1", "5", "10", "US", "US01"), true);
    // Outside Europe and the US all map records are taken, whatever their region. In those two a
    // sub-region must be chosen, it must belong to the region, and only its first record counts:
    // m1.bin and m3.bin are both EU010, but only m1.bin is listed. With the map switched off, the
    // software is listed even though it was not asked for.
    struct Case {
        const char* name;
        const char* region;
        bool softwareWanted, mapWanted;
        const char* subRegion;
        bool dealerBatch;
        std::vector<std::string> all;
    } cases[] = {
        {"other region, map only", "KR", false, true, "", false, {"m1.bin", "m2.bin", "m3.bin", "u1.bin"}},
        {"other region, software too", "KR", true, true, "", false, {"s1.bin", "m1.bin", "m2.bin", "m3.bin", "u1.bin"}},
        {"Europe, map only, no sub-region", "EU", false, true, "", false, {}},
        {"Europe, map only, first of two matches", "EU", false, true, "EU010", false, {"m1.bin"}},
        {"Europe, software too", "EU", true, true, "EU011", false, {"s1.bin", "m2.bin"}},
        {"Europe, map switch off", "EU", false, false, "EU010", false, {"s1.bin", "m1.bin"}},
        {"US, software, no sub-region", "US", true, true, "", false, {"s1.bin"}},
        {"US, no record of the region", "US", true, true, "EU010", false, {"s1.bin"}},
        {"dealer batch keeps the parsed list", "EU", false, true, "EU010", true, {"kept.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeds the list with a record that no case would produce, so every case must replace it,
        // except the dealer batch, which must leave it alone.
        data.setVectorDownloadInfo({fileRecord("X", "kept.bin", "1", "5", "10")});
        context.region = Region(c.region);
        context.downloadSW = c.softwareWanted;
        context.dealerBatch = c.dealerBatch;
        choices.downloadMap = c.mapWanted;
        choices.subRegion = c.subRegion;
        EXPECT_TRUE(prepare());
        EXPECT_EQ(allList(), c.all);
    }
}

TEST_F(JobPreparationTest, ARestartLeavesTheAllListInPlaceWhileTheUpdateManagerCopiesTheDescriptor)
{
    context.supportOnlineMap = true;
    context.region = Region("EU");
    context.downloadSW = true;
    choices.subRegion = "EU010";
    data.addFileRecord(fileRecord("SW", "s1.bin", "1", "5", "10"), true);
    data.addFileRecord(fileRecord("MAP", "m1.bin", "1", "5", "10", "EU", "EU010"), true);
    data.addFileRecord(fileRecord("MAP", "m2.bin", "1", "5", "10", "EU", "EU011"), true);
    ASSERT_TRUE(prepare());
    const std::vector<std::string> expected{"s1.bin", "m1.bin"};
    ASSERT_EQ(allList(), expected);
    // The address of the records is kept because an equal list rebuilt by the second run would
    // otherwise look the same as one left in place.
    const INFFileData::Record* records = data.getVectorDownloadInfo().data();

    // An archive event of the run before the restart copies the descriptor meanwhile.
    std::atomic<bool> restarted{false};
    std::atomic<int> torn{0};
    // Copies the descriptor over and over while the second preparation runs. If the list were
    // emptied and filled again, a copy could catch it with a size other than two.
    std::thread archiveEvents([&] {
        while (!restarted) {
            INFFileData descriptor;
            descriptor = data;
            if (descriptor.getVectorDownloadInfo().size() != 2) ++torn;
        }
    });
    // Not an ASSERT: leaving the test here would destroy a thread that has not been joined, which
    // ends the whole program.
    EXPECT_TRUE(prepare());
    // Must be set before the join, because the copying loop ends on nothing else.
    restarted = true;
    archiveEvents.join();

    EXPECT_EQ(torn, 0);
    EXPECT_EQ(data.getVectorDownloadInfo().data(), records);
    EXPECT_EQ(allList(), expected);
}

TEST_F(JobPreparationTest, ARunNeedsDescriptorsAndADownloadFolder)
{
    // The missing descriptors are noticed before the old jobs are cleared, the missing folder only
    // after that, as the log lines of the two halves show. Neither refusal writes a .ver file.
    service.descriptors().setINFFileDataList({});
    EXPECT_FALSE(prepare());
    EXPECT_TRUE(logged("[DOWNLOAD][REQUEST][DATA][INIT][ERROR] mINFFileDataList empty!!"));
    EXPECT_FALSE(logged("DownloadJobs clear start"));

    service.descriptors().setINFFileDataList({&data});
    service.descriptors().setDownloadSavePath("");
    EXPECT_FALSE(prepare());
    EXPECT_TRUE(logged("DownloadJobs clear done"));
    EXPECT_FALSE(exists(verPath()));
}

TEST_F(JobPreparationTest, AVanishedDriveIsLookedForFiveTimes)
{
    // A disk index of 1 makes the run need a removable drive; with the fixture's default no drive
    // is looked for.
    target.diskIndex = 1;
    target.drivePresent = false;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(prepare());
    // Five looks have four pauses of 10 ms between them, hence at least 40 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(40));
    EXPECT_EQ(target.driveLooks.load(), 5);
    EXPECT_EQ(copyListener.states, std::vector<int>{FileCopyStateError});
    EXPECT_TRUE(logged("[DOWNLOAD][REQUEST][DATA][INIT][HDD][USB][DRIVE][ERROR] removable drive usb is not valid"));
    EXPECT_FALSE(exists(verPath()));

    target.drivePresent = true;
    EXPECT_TRUE(prepare());
    // The counter runs on from five, so six means that a drive which is present is found at the
    // first look.
    EXPECT_EQ(target.driveLooks.load(), 6);
}

TEST_F(JobPreparationTest, OnlyADealerGetsDataRootTxt)
{
    struct Case {
        const char* name;
        AuthenticationConstants::eUserType user;
        const char* sums;
        const char* rootUrl;
        // The content is the last folder of the root address, 2022.1, except for a SUMS package,
        // which takes the UPDATE_VERSION 2025.1 instead. Without a root address no file is
        // written, even for a dealer.
        const char* content; // of DATA_ROOT.txt; none when null
    } cases[] = {
        {"member", AuthenticationConstants::eUserType::member, "", "http://h/files/2022.1/", nullptr},
        {"dealer", AuthenticationConstants::eUserType::dealer, "", "http://h/files/2022.1/", "2022.1\n"},
        {"dealer, no root", AuthenticationConstants::eUserType::dealer, "", "", nullptr},
        {"dealer, SUMS package", AuthenticationConstants::eUserType::dealer, "SUMS", "http://h/x/", "2025.1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before wrote; otherwise a DATA_ROOT.txt of a dealer would still be
        // there when none is expected.
        FileUtils::removeDirectory(at("dl/CARX"));
        INFFileData one;
        one.setVehicleInfo(cataloguetest::sampleVehicle());
        one.addDownloadVehicleInfo("SUMS", c.sums);
        one.addDownloadVehicleInfo("UPDATE_VERSION", "2025.1");
        one.addDownloadVehicleInfo("ROOT_URL", c.rootUrl);
        service.descriptors().setINFFileDataList({&one});
        choices.userType = c.user;
        EXPECT_TRUE(prepare());
        EXPECT_TRUE(exists(verPath()));
        if (c.content)
            EXPECT_EQ(testsupport::readFile(at("dl/CARX/DATA_ROOT.txt")), c.content);
        else
            EXPECT_FALSE(exists(at("dl/CARX/DATA_ROOT.txt")));
    }
}

// The start tells the download's amounts in bytes, what an earlier run left on disk counted as
// received already.
TEST_F(JobPreparationTest, TheStartIsPublishedWithWhatIsOnDiskAndTheCopyIsSetUpForADrive)
{
    data.addFileRecord(fileRecord("SW", "s1.bin", "1", "5", "1572864"), false);
    FileUtils::mkpath(at("dl/CARX/SW/").c_str());
    // Leaves 1000 of the 1572864 bytes on disk, under the path the job will use, as an interrupted
    // run would.
    testsupport::writeFile(at("dl/CARX/SW/s1.bin"), std::string(1000, 'x'));
    EXPECT_TRUE(prepare());
    // Waits for the listener's record instead of reading it at once, as the start may be delivered
    // after prepare() has returned.
    auto calls = listener.waitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, UpdateStateDownloadStart);
    EXPECT_EQ(calls[0].received, 1000);
    EXPECT_EQ(calls[0].total, 1572864);
    ASSERT_EQ(service.planner().jobs().size(), 1u);
    EXPECT_EQ(service.planner().jobs()[0].receivedBytes, 1000);
    EXPECT_EQ(service.planner().jobs().size(), 1u);
    // Without a drive there is nothing to copy, so the copy total stays zero and the engine is
    // never set up.
    EXPECT_EQ(service.run().copyTotalBytes.load(), 0);
    EXPECT_TRUE(engine.inits.empty());
    EXPECT_TRUE(logged("checkDownloadArchiveStatus nDownloadTotalBytes -> 1572864"));

    // A second preparation starts from an empty job list; with a drive the copy is set up.
    target.diskIndex = 1;
    service.planner().setOneBinary(true);
    EXPECT_TRUE(prepare());
    EXPECT_EQ(service.planner().jobs().size(), 1u);
    // The copy total is the full size and not reduced by the 1000 bytes already received, since
    // those have to go to the drive too.
    EXPECT_EQ(service.run().copyTotalBytes.load(), 1572864);
    ASSERT_EQ(engine.inits.size(), 1u);
    EXPECT_EQ(engine.inits[0].source, dl() + "/CARX");
    EXPECT_EQ(engine.inits[0].destination, at("usb"));
    EXPECT_EQ(engine.inits[0].verFile, verPath()); // the descriptor's own, copied last
    EXPECT_EQ(engine.inits[0].total, 1572864);
    EXPECT_TRUE(engine.inits[0].oneBinary);
}

// An earlier download whose state file cannot be read (here a folder in its place) is neither
// removed nor fetched again: the run ends with the error, for its page and record.
TEST_F(JobPreparationTest, AnUnreadableVerFileEndsTheRunAndRemovesNothing)
{
    data.addFileRecord(fileRecord("SW", "s1.bin", "1", "5", "10"), false);
    FileUtils::mkpath(at("dl/CARX/SW/").c_str());
    testsupport::writeFile(at("dl/CARX/SW/s1.bin"), "done");
    ASSERT_EQ(::mkdir(verPath().c_str(), 0755), 0);
    // The .ver file is read both with and without online-map support, and either way has to stop
    // before a job is made or a file removed.
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online);
        context.supportOnlineMap = online;
        EXPECT_FALSE(prepare());
        EXPECT_TRUE(service.planner().jobs().empty());
        EXPECT_TRUE(exists(at("dl/CARX/SW/s1.bin")));
    }
    // One error for each of the two passes. Both name the .ver file, so the message can point at
    // the path that could not be read.
    const auto calls = listener.waitFor(2);
    ASSERT_EQ(calls.size(), 2u);
    for (const UpdateError& error : listener.errors()) {
        EXPECT_EQ(error.type, UpdateStateDownloadError);
        EXPECT_EQ(error.detail, "VER_FILE_READ");
        EXPECT_EQ(error.path, verPath());
    }
}

TEST_F(JobPreparationTest, AVehicleNameFromTheServerStaysInTheDownloadFolder)
{
    VehicleInfo vehicle = data.getVehicleInfo();
    // Taken from the download folder, this name leads one level above the test's own folder, which
    // is where the check below looks.
    vehicle.commonInfoName = "../../outside.inf";
    data.setVehicleInfo(vehicle);
    data.addFileRecord(fileRecord("SW", "s1.bin", "1", "5", "10"), false);
    // The preparation still succeeds; the refused path shows up only in the log and in the empty
    // job list.
    EXPECT_TRUE(prepare());
    EXPECT_TRUE(service.planner().jobs().empty());
    EXPECT_FALSE(exists(at("../outside")));
    EXPECT_TRUE(logged("[PATH][RULE][ERROR]"));
}
