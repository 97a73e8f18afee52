// Download runs against the fake download host: every file and part fetched, resumed and
// checked, the host's faults, write failures and a stop with transfers in flight.
#include "download/DownloadRunFakes.h"
#include "download/DownloadTestSupport.h"
#include "support/Eventually.h"
#include "support/FakeServerTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

using testsupport::eventually;

namespace {

using Clock = std::chrono::steady_clock;

// Each test sets up a real download service against a fake host in the same process and checks a
// run from four sides: the requests the host saw, the bytes on disk, the flags in the descriptor
// and the errors the listener got. A run is built in a fixed order: newRun clears the state,
// addPlain or addSplit registers the same file on the host and in the descriptor, and start hands
// both to the service. The service works on its own threads, so tests poll for an outcome with a
// time limit before they assert. The short timings built here keep retries and slow-transfer cuts
// within a test's patience.
DownloadTiming shortTiming()
{
    DownloadTiming timing;
    timing.headTimeout = std::chrono::seconds(10);
    // A transfer that stays slow for this long is cut, so tests whose host drips bytes on purpose
    // raise it when the cut must not come first.
    timing.lowSpeedTime = std::chrono::seconds(1);
    // The pause doubles from here up to the longest one: 40, 80, 160, then 160 ms again. The retry
    // test below spells out these figures and must change with them.
    timing.retryPause = std::chrono::milliseconds(40);
    timing.longestRetryPause = std::chrono::milliseconds(160);
    return timing;
}

// Text of `size` bytes that differs at every offset that matters here.
std::string textOf(size_t size)
{
    std::string text;
    // Each line is 24 bytes long and carries its own number, so bytes taken from a wrong offset,
    // such as 100 too far, change the content and with it the CRC. The last line is usually cut by
    // the resize.
    for (int line = 0; text.size() < size; ++line)
        text += INFFileData::stringFormat("line %06d of the file\n", line);
    text.resize(size);
    return text;
}

// Owns everything the service is given by pointer: the listener, the descriptor, the drives and
// the error log. These must stay in place while a service exists, and newRun lets one test go
// through several independent runs.
class FileTransferTest : public testsupport::FakeServerTest<false, filetest::FileTest> {
protected:
    void SetUp() override
    {
        // Both bases are set up first, because newRun needs the running server and the test's own
        // folder.
        FakeServerTest::SetUp();
        filetest::FileTest::SetUp();
        newRun();
    }
    // Ends the service while the objects it points to still exist.
    void TearDown() override { service.reset(); }

    // Forgets the last run: its service, its files and what the host was told.
    void newRun()
    {
        // The service goes first: it holds raw pointers to the listener and to the descriptor,
        // which are replaced below, and its transfers could still write into the folder about to
        // be removed.
        service.reset();
        listener = std::make_unique<downloadtest::RecordingDownloadListener>();
        sServer->reset();
        FileUtils::removeDirectory(dl());
        FileUtils::mkpath(dl().c_str());
        data = INFFileData();
        data.setVehicleInfo(cataloguetest::sampleVehicle());
        data.addDownloadVehicleInfo("UPDATE_VERSION", "2025.1");
        data.addDownloadVehicleInfo("ROOT_URL", root());
        data.addDownloadVehicleInfo("AG_ZIPNAME_EXT", "1");
        target.storageFolder = dl();
    }
    std::string dl() const { return at("dl"); }
    std::string root() const { return sServer->httpUrl() + "/dl/2025.1/"; }
    static std::string hostPath(const std::string& folder, const std::string& name)
    {
        // Must agree with what the run puts together from the descriptor: ROOT_URL, then
        // FILEINFO_PATH, then the name. For folder "sw" and "sw.img" both give
        // /dl/2025.1/files/sw/sw.img.
        return "/dl/2025.1/files/" + folder + "/" + name;
    }

    // A plain file on the host (`spec`: its content and knobs) and in the descriptor, to be saved
    // below `dest` of the vehicle folder; its CRC.
    long long addPlain(const std::string& folder, const std::string& name, const std::string& dest, nlohmann::json spec)
    {
        spec["path"] = hostPath(folder, name);
        // The host works out size and CRC from the spec, and the descriptor takes them from its
        // answer, so the two agree unless a knob makes the host send something else.
        const nlohmann::json file = sServer->addDownloadFile(spec);
        const long long crc = file["crc"];
        data.addFileRecord(cataloguetest::fileRecord(dest, name, "1", std::to_string(crc),
                                                     std::to_string(file["size"].get<long long>())),
                           false);
        setFileInfoPath(folder);
        return crc;
    }
    // The parts of a split archive on the host, each with its spec, and the archive in the descriptor.
    void addSplit(const std::string& folder, const std::string& zipName, const std::string& dest,
                  const std::vector<std::pair<std::string, nlohmann::json>>& parts)
    {
        // The descriptor carries the sum of the part sizes and their number. With parts of 3000,
        // 5000 and 4000 bytes that is 12000 in 3 parts.
        long long zipSize = 0;
        for (auto part : parts) {
            part.second["path"] = hostPath(folder, part.first);
            zipSize += sServer->addDownloadFile(part.second)["size"].get<long long>();
        }
        data.addFileRecord(cataloguetest::fileRecord(dest, "map.bin", "1", "5", "123456", "", "",
                                                     std::to_string(parts.size()), zipName, std::to_string(zipSize)),
                           false);
        setFileInfoPath(folder);
    }
    void setFileInfoPath(const std::string& folder)
    {
        // Changes the record added last, so it has to follow addFileRecord directly, with no other
        // record in between.
        const int last = static_cast<int>(data.getVectorDownloadInfo().size()) - 1;
        data.setDownloadInfoVar(last, "FILEINFO_PATH", "files/" + folder + "/");
    }

    // Returns without waiting for the downloads. The descriptor list and the save path are set
    // before the start, as the run works from them.
    void start(DownloadTiming timing = shortTiming())
    {
        DownloadCollaborators collaborators;
        collaborators.drives = &target;
        collaborators.errorLog = &errorLog;
        service = std::make_unique<DownloadService>(listener.get(), collaborators, timing);
        service->descriptors().setINFFileDataList({&data});
        service->descriptors().setDownloadSavePath(dl());
        service->startDownloadThreadFunction(target.plan());
    }
    std::string local(const std::string& relative) const { return dl() + "/CARX/" + relative; }
    // True once the run has marked the file as done in the descriptor. The folder is written the
    // descriptor's way, with the vehicle folder and backslashes: "CARX\\SW" here is "SW/" for
    // local().
    bool flagged(const std::string& folder, const std::string& name)
    {
        return data.getVerFileVectorFlag(dl(), folder, name) == '1';
    }
    // "METHOD range status" of every request for `path`; HEAD without the range.
    std::vector<std::string> requestsTo(const std::string& path)
    {
        // Keeps the order in which the host recorded the requests, so tests can compare whole
        // sequences. A request the host left unanswered shows status 0.
        std::vector<std::string> lines;
        for (const nlohmann::json& request : sServer->downloadRequests()) {
            if (request["path"] != path) continue;
            const std::string method = request["method"];
            const std::string range = request["range"];
            lines.push_back(method + (method == "HEAD" ? "" : " " + range) + " " +
                            std::to_string(request["status"].get<int>()));
        }
        return lines;
    }
    bool errorArrived() { return !listener->errors().empty(); }

    // The run monitor's connectivity check sees a network whatever the machine has.
    downloadtest::FakeNetwork network{at("net")};
    downloadtest::FakeTarget target;
    downloadtest::FakeErrorLog errorLog;
    std::unique_ptr<downloadtest::RecordingDownloadListener> listener;
    INFFileData data;
    // Declared last, so it is also destroyed before the members it points to.
    std::unique_ptr<DownloadService> service;
};

} // namespace

TEST_F(FileTransferTest, ARunFetchesEveryFileAndPartAndResumesACutOne)
{
    // Parts: the first lies complete on disk already, the second is cut once after 1000 bytes.
    const std::string firstPart = textOf(3000);
    // The three parts cover the three ways a part can begin: nothing to fetch, a fetch that breaks
    // off, and a plain fetch.
    addSplit("map", "map.zip", "MAP/DATA",
             {{"map.z01", {{"body", firstPart}}},
              {"map.z02", {{"size", 5000}, {"seed", "z02"}, {"cutAfter", 1000}, {"cutTimes", 1}}},
              {"map.zip", {{"size", 4000}, {"seed", "zip"}}}});
    // 9 MiB: more than two blocks of the file writer.
    const long long swCrc = addPlain("sw", "sw.img", "SW/BIN", {{"size", 9 * 1024 * 1024 + 17}, {"seed", "sw"}});
    const long long readmeCrc = addPlain("readme", "readme.txt", "", {{"body", "read me\n"}});
    FileUtils::mkpath(local("MAP/DATA").c_str());
    testsupport::writeFile(local("MAP/DATA/map.z01"), firstPart);

    start();
    ASSERT_TRUE(eventually(
        [&] {
            // Plain files are awaited by their flag, the parts of the archive by their full length
            // on disk.
            return flagged("CARX\\SW\\BIN", "sw.img") && flagged("CARX", "readme.txt") &&
                   FileUtils::getStatSize(local("MAP/DATA/map.z02").c_str()) == 5000 &&
                   FileUtils::getStatSize(local("MAP/DATA/map.zip").c_str()) == 4000;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(FileUtils::CheckCRC(local("SW/BIN/sw.img"), static_cast<unsigned long>(swCrc)), 1);
    EXPECT_EQ(FileUtils::CheckCRC(local("readme.txt"), static_cast<unsigned long>(readmeCrc)), 1);
    EXPECT_EQ(testsupport::readFile(local("MAP/DATA/map.z01")), firstPart);
    // A file whose length already matches the host's costs one HEAD and no GET.
    EXPECT_EQ(requestsTo(hostPath("map", "map.z01")), std::vector<std::string>{"HEAD 200"});
    // Every attempt begins with its own HEAD, and the second GET asks from byte 1000, where the
    // first was cut. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(requestsTo(hostPath("map", "map.z02")),
              (std::vector<std::string>{"HEAD 200", "GET bytes=0- 206", "HEAD 200", "GET bytes=1000- 206"}));
    EXPECT_EQ(requestsTo(hostPath("map", "map.zip")), (std::vector<std::string>{"HEAD 200", "GET bytes=0- 206"}));
    EXPECT_EQ(requestsTo(hostPath("sw", "sw.img")), (std::vector<std::string>{"HEAD 200", "GET bytes=0- 206"}));
    EXPECT_TRUE(listener->errors().empty());
    const std::vector<int> states = listener->states();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), UpdateStateDownloadStart);
    // The part that lay on disk counts as received from the start.
    EXPECT_EQ(listener->waitFor(1).front().received, 3000);
    // Only its presence is checked, as its place among the other states is not fixed.
    EXPECT_NE(std::find(states.begin(), states.end(), UpdateStateDownloadRequest), states.end());
}

TEST_F(FileTransferTest, EveryFaultOfTheHostEndsAsItShould)
{
    // Longer than every offset used in the cases, so each cut or resume falls inside the file.
    const std::string body = textOf(20000);
    struct Case {
        const char* name;
        // A knob with a "Times" partner acts on that many requests and then the host behaves;
        // without one the fault lasts for the whole run.
        nlohmann::json knobs;
        size_t onDisk; // bytes of the file already downloaded
        // The complete list, so one retry too many fails as surely as one too few. A failed HEAD
        // is not followed by a GET. After a range answered from elsewhere the next GET still asks
        // from 5000, so the wrong bytes were not kept, while a body that is too long is fetched
        // again from 0.
        std::vector<std::string> requests;
        // A 404 ends the file at once, whereas 403, 500 and 503 are tried again. A CRC mismatch is
        // also final after one full fetch and has an error type of its own.
        int error;          // 0: the file arrives and is flagged
        const char* reason; // of the error
    } cases[] = {
        {"HEAD 403 once",
         {{"headStatus", 403}, {"headStatusTimes", 1}},
         0,
         {"HEAD 403", "HEAD 200", "GET bytes=0- 206"},
         0,
         ""},
        {"HEAD 500 once",
         {{"headStatus", 500}, {"headStatusTimes", 1}},
         0,
         {"HEAD 500", "HEAD 200", "GET bytes=0- 206"},
         0,
         ""},
        {"HEAD 404", {{"headStatus", 404}}, 0, {"HEAD 404"}, UpdateStateDownloadError, "404"},
        {"HEAD without a length, always",
         {{"headNoLength", true}},
         0,
         std::vector<std::string>(8, "HEAD 200"),
         UpdateStateDownloadError,
         "RETRY_LIMIT"},
        {"HEAD with an empty reply", {{"emptyReply", "HEAD"}}, 0, {"HEAD 0"}, UpdateStateDownloadError, "404"},
        // The HTTP client asks once more on a fresh connection when a reused one closes unanswered.
        {"GET with an empty reply",
         {{"emptyReply", "GET"}},
         0,
         {"HEAD 200", "GET bytes=0- 0", "GET bytes=0- 0"},
         UpdateStateDownloadError,
         "404"},
        {"Range ignored", {{"ignoreRange", true}}, 5000, {"HEAD 200", "GET bytes=5000- 200"}, 0, ""},
        {"Range answered from elsewhere once",
         {{"rangeShift", 100}, {"rangeShiftTimes", 1}},
         5000,
         {"HEAD 200", "GET bytes=5000- 206", "HEAD 200", "GET bytes=5000- 206"},
         0,
         ""},
        {"body cut once",
         {{"cutAfter", 7000}, {"cutTimes", 1}},
         0,
         {"HEAD 200", "GET bytes=0- 206", "HEAD 200", "GET bytes=7000- 206"},
         0,
         ""},
        {"GET 404", {{"getStatus", 404}}, 0, {"HEAD 200", "GET bytes=0- 404"}, UpdateStateDownloadError, "404"},
        {"GET 503 once",
         {{"getStatus", 503}, {"getStatusTimes", 1}},
         0,
         {"HEAD 200", "GET bytes=0- 503", "HEAD 200", "GET bytes=0- 206"},
         0,
         ""},
        {"body too long once",
         {{"extraBytes", 10}, {"extraBytesTimes", 1}},
         0,
         {"HEAD 200", "GET bytes=0- 206", "HEAD 200", "GET bytes=0- 206"},
         0,
         ""},
        {"CRC differs",
         {{"corrupt", true}},
         0,
         {"HEAD 200", "GET bytes=0- 206"},
         UpdateStateDownloadFileSizeError,
         "FILE_CRC"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message. A failed ASSERT leaves the whole test, so the cases
        // after it do not run.
        SCOPED_TRACE(c.name);
        newRun();
        nlohmann::json spec = c.knobs;
        spec["body"] = body;
        const long long crc = addPlain("sw", "sw.img", "SW", spec);
        if (c.onDisk > 0) {
            FileUtils::mkpath(local("SW").c_str());
            // A true beginning of the body, so a correct resume ends with the right CRC. Where the
            // host ignores the range and sends all 20000 bytes, that CRC also shows they were not
            // appended to these 5000.
            testsupport::writeFile(local("SW/sw.img"), body.substr(0, c.onDisk));
        }
        start();
        // Waits for either outcome, so a case that ends the wrong way fails at the checks below
        // and not by running out of time.
        ASSERT_TRUE(eventually([&] { return flagged("CARX\\SW", "sw.img") || errorArrived(); }));
        if (c.error == 0) {
            EXPECT_TRUE(listener->errors().empty());
            EXPECT_EQ(FileUtils::CheckCRC(local("SW/sw.img"), static_cast<unsigned long>(crc)), 1);
        } else {
            const std::vector<UpdateError> errors = listener->errors();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].type, c.error);
            EXPECT_EQ(errors[0].detail, c.reason);
            EXPECT_FALSE(flagged("CARX\\SW", "sw.img"));
        }
        // The run is ended before its requests are compared, so the list covers all it did,
        // including anything after the outcome was seen.
        service.reset();
        EXPECT_EQ(requestsTo(hostPath("sw", "sw.img")), c.requests);
    }
}

TEST_F(FileTransferTest, AFailingHostIsTriedAgainLaterEachTimeAndThenGivenUp)
{
    addPlain("sw", "sw.img", "SW", {{"body", textOf(100)}, {"getStatus", 500}});
    start();
    ASSERT_TRUE(eventually([&] { return errorArrived(); }));
    const UpdateError error = listener->errors().front();
    EXPECT_EQ(error.type, UpdateStateDownloadError);
    EXPECT_EQ(error.detail, "RETRY_LIMIT");
    // For a transfer error the path is the URL. The slashes after the root are percent-encoded in
    // it, though the host records the path with plain ones.
    EXPECT_EQ(error.path, root() + "files%2Fsw%2Fsw.img");
    std::vector<double> gets;
    // No filter by path is needed, as this run has a single file.
    for (const nlohmann::json& request : sServer->downloadRequests())
        if (request["method"] == "GET") gets.push_back(request["time"]);
    ASSERT_EQ(gets.size(), 8u);
    // The pause before each retry after the second is at least the one the timing gives.
    const double pauses[] = {0, 0, 0.04, 0.08, 0.16, 0.16, 0.16, 0.16};
    // Starts at 2 because the first retry has no pause to check: gets[2] comes at least 0.04 s
    // after gets[1], gets[3] at least 0.08 s after gets[2]. Only lower bounds are tested, since a
    // busy machine can stretch any gap.
    for (size_t i = 2; i < gets.size(); ++i)
        EXPECT_GE(gets[i] - gets[i - 1], pauses[i]) << "retry " << i;
    EXPECT_TRUE(contains(testsupport::readLog(), "8 attempts in a row without progress"));
}

TEST_F(FileTransferTest, AttemptsThatBringBytesAreNotCountedAgainstTheFile)
{
    // Every GET is cut after 1500 bytes: 14 attempts, each a little further.
    const std::string body = textOf(20000);
    const long long crc = addPlain("sw", "sw.img", "SW", {{"body", body}, {"cutAfter", 1500}});
    start();
    ASSERT_TRUE(eventually([&] { return flagged("CARX\\SW", "sw.img") || errorArrived(); }));
    EXPECT_TRUE(listener->errors().empty());
    EXPECT_EQ(FileUtils::CheckCRC(local("SW/sw.img"), static_cast<unsigned long>(crc)), 1);
    std::vector<std::string> gets;
    for (const std::string& line : requestsTo(hostPath("sw", "sw.img")))
        if (line.compare(0, 3, "GET") == 0) gets.push_back(line);
    // 13 cut attempts bring 13 * 1500 = 19500 bytes and the 14th the last 500. That is well past
    // the 8 attempts after which a file without progress is given up, so progress must start the
    // count afresh.
    ASSERT_EQ(gets.size(), 14u);
    EXPECT_EQ(gets[13], "GET bytes=19500- 206");
}

TEST_F(FileTransferTest, ASlowTransferIsCutAndResumedAfterItsBytes)
{
    const std::string body = textOf(20000);
    // The slow answer is given once, so the second GET runs at full speed and finishes the file.
    const long long crc = addPlain("sw", "sw.img", "SW", {{"body", body}, {"drip", 3000}, {"dripTimes", 1}});
    start();
    ASSERT_TRUE(eventually([&] { return flagged("CARX\\SW", "sw.img") || errorArrived(); }));
    EXPECT_EQ(FileUtils::CheckCRC(local("SW/sw.img"), static_cast<unsigned long>(crc)), 1);
    const std::vector<std::string> requests = requestsTo(hostPath("sw", "sw.img"));
    // HEAD and GET of the slow attempt, then HEAD and GET of the resumed one. It is an ASSERT
    // because the fourth entry is read below.
    ASSERT_EQ(requests.size(), 4u);
    long long resumedFrom = 0;
    ASSERT_EQ(std::sscanf(requests[3].c_str(), "GET bytes=%lld-", &resumedFrom), 1);
    // A range and not an exact figure, as more bytes may trickle in after the first 3000 before
    // the transfer is cut.
    EXPECT_GE(resumedFrom, 3000);
    EXPECT_LT(resumedFrom, 20000);
}

TEST_F(FileTransferTest, AFileThatCannotBeWrittenStopsTheRunWithAnError)
{
    // A full disk: the file is the device that is always full.
    addPlain("sw", "sw.img", "SW", {{"size", 6 * 1024 * 1024}, {"seed", "full"}});
    FileUtils::mkpath(local("SW").c_str());
    // Opening the link works, but each write to /dev/full fails for want of space. The folder has
    // to exist before the link can be made.
    ASSERT_EQ(::symlink("/dev/full", local("SW/sw.img").c_str()), 0);
    start();
    ASSERT_TRUE(eventually([&] { return errorArrived(); }));
    UpdateError error = listener->errors().front();
    EXPECT_EQ(error.type, UpdateStateDownloadError);
    EXPECT_EQ(error.detail, "FILE_WRITE");
    // A write error names the local file, where a transfer error names the URL.
    EXPECT_EQ(error.path, local("SW/sw.img"));
    EXPECT_FALSE(flagged("CARX\\SW", "sw.img"));
    EXPECT_TRUE(contains(testsupport::readLog(), "[DOWNLOAD][THREAD][FILE][WRITE][ERROR]"));

    // The folder removed while the file is written.
    newRun();
    addPlain("sw", "sw.img", "SW", {{"body", textOf(20000)}, {"drip", 3000}});
    DownloadTiming slowCut = shortTiming();
    // Leaves time to remove the folder before the slow transfer would be cut and tried again.
    slowCut.lowSpeedTime = std::chrono::seconds(3);
    start(slowCut);
    // One HEAD and one GET: the transfer is under way. The short sleep after it gives the first
    // bytes time to arrive.
    ASSERT_TRUE(eventually([&] { return requestsTo(hostPath("sw", "sw.img")).size() == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // On Linux a file still held open takes writes even after its name is gone, so success of the
    // writes alone does not prove that the file is there. The run must report the loss and must
    // not bring the file back.
    FileUtils::removeDirectory(local("SW"));
    ASSERT_TRUE(eventually([&] { return errorArrived(); }));
    error = listener->errors().front();
    EXPECT_EQ(error.detail, "FILE_WRITE");
    EXPECT_FALSE(exists(local("SW/sw.img")));
}

TEST_F(FileTransferTest, AStopWithTransfersInFlightIsPromptAndLeavesResumableFiles)
{
    std::vector<long long> crcs;
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        crcs.push_back(addPlain("sw", name, "SW", {{"size", 400000}, {"seed", name}, {"drip", 20000}}));
    DownloadTiming patient = shortTiming();
    // Far longer than the test's two-second limit for stopping, so a prompt end can only come from
    // the stop itself and not from the low-speed cut.
    patient.lowSpeedTime = std::chrono::seconds(30);
    start(patient);
    // All three transfers must be open at the same time, since none of them finishes while the
    // host drips.
    ASSERT_TRUE(eventually([&] {
        size_t gets = 0;
        for (const nlohmann::json& request : sServer->downloadRequests())
            gets += request["method"] == "GET";
        return gets == 3;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto begin = Clock::now();
    service->stopDownloadThreadFunction();
    // The stop is carried out on the control thread. Waiting for that thread makes the time
    // measured cover the whole stop and not just the request for it.
    downloadtest::waitForControl(*service);
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(2));
    EXPECT_TRUE(service->pool().isStopped());
    EXPECT_TRUE(listener->errors().empty());
    std::map<std::string, long long> lengths;
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
        lengths[name] = FileUtils::getStatSize(local(std::string("SW/") + name).c_str());
        // At least the bytes the host gave out before it slowed down must be on disk, so a stop
        // may not drop what was received but not yet written.
        EXPECT_GE(lengths[name], 20000) << name;
        EXPECT_LT(lengths[name], 400000) << name;
        EXPECT_FALSE(flagged("CARX\\SW", name));
    }
    // Only the service is replaced here. A call to newRun would delete the partial files that the
    // second run has to resume.
    service.reset();

    // A later run takes each file up from its length, and what was kept is right.
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        sServer->setDownloadKnobs({{"path", hostPath("sw", name)}});
    start();
    ASSERT_TRUE(eventually(
        [&] { return flagged("CARX\\SW", "a.bin") && flagged("CARX\\SW", "b.bin") && flagged("CARX\\SW", "c.bin"); }));
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
        const std::vector<std::string> requests = requestsTo(hostPath("sw", name));
        // The last request must start exactly at the length seen after the stop, which shows that
        // one GET was enough to complete the file.
        EXPECT_EQ(requests.back(), "GET bytes=" + std::to_string(lengths[name]) + "- 206") << name;
    }
    // The CRCs were stored in the order a, b, c, so the index also picks the letter of the name.
    // They cover the kept bytes together with the resumed ones.
    for (size_t i = 0; i < crcs.size(); ++i)
        EXPECT_EQ(
            FileUtils::CheckCRC(local(std::string("SW/") + "abc"[i] + ".bin"), static_cast<unsigned long>(crcs[i])), 1);
}

TEST_F(FileTransferTest, TlsConnectionFailuresAreSummedUpInOneErrorLogRecord)
{
    addPlain("sw", "sw.img", "SW", {{"body", "x"}});
    // TLS spoken to a plain HTTP port: every HEAD fails to connect.
    INFFileData tls = data;
    // The descriptor is built anew with an https root, and the record made by addPlain is moved
    // over with its FILEINFO_PATH. The host's side of the file stays as it was.
    data = INFFileData();
    data.setVehicleInfo(tls.getVehicleInfo());
    data.addDownloadVehicleInfo("ROOT_URL", "https://127.0.0.1:" + std::to_string(sServer->httpPort()) + "/dl/2025.1/");
    data.addFileRecord(tls.getVectorDownloadInfo()[0], false);
    start();
    // Each failed handshake takes the fake server a while; on a loaded machine up to seconds.
    ASSERT_TRUE(eventually([&] { return errorArrived(); }, std::chrono::seconds(90)));
    EXPECT_EQ(listener->errors().front().detail, "RETRY_LIMIT");
    // The log record is awaited separately, as it may be written after the listener has heard of
    // the error.
    ASSERT_TRUE(eventually([&] { return !errorLog.lines().empty(); }));
    // The count of 8 is the number of attempts before the file is given up: one record for the
    // run, not one for each failed connection.
    EXPECT_EQ(errorLog.lines(), std::vector<std::string>{"E:10 ED:SSL_CONNECT_ERROR (count:8), URL: https"});
}

TEST(DownloadFileTest, AFileThatCannotBeReadFailsItsCrcCheck)
{
    // A check that could not read the file has not passed it.
    DownloadFile missing("http://h/a", "/nonexistent/vtl/a.bin", AgInfo(), 0);
    EXPECT_EQ(missing.checkCRC(), DownloadFile::CrcCheck::Unreadable);
    // A folder does exist, unlike the path above, but its content cannot be read as a file's, so a
    // check for existence alone would not be enough.
    DownloadFile folder("http://h/a", "/", AgInfo(), 0);
    EXPECT_EQ(folder.checkCRC(), DownloadFile::CrcCheck::Unreadable);
}
