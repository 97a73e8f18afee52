// Whole download runs: the descriptor from the fake update server, the package from its download
// host, to the run's end; a run killed in the middle and started again; network loss; the host
// going away; missing bytes that restarts do not bring.
#include "catalogue/VerFileLayout.h"
#include "download/DownloadRunFakes.h"
#include "download/DownloadTestSupport.h"
#include "support/ChildProcess.h"
#include "support/Eventually.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <memory>
#include <sstream>

using nlohmann::json;
using testsupport::eventually;

namespace {

constexpr long long MIB = 1024 * 1024;

// Short pauses let the retry and restart tests reach their limits well within the 20 seconds they
// wait. Settings not named here, such as lowSpeedTime, keep the defaults of DownloadTiming.
DownloadTiming shortTiming()
{
    DownloadTiming timing;
    timing.tickInterval = std::chrono::milliseconds(100);
    timing.retryPause = std::chrono::milliseconds(40);
    timing.longestRetryPause = std::chrono::milliseconds(160);
    timing.speedSampleInterval = std::chrono::milliseconds(200);
    timing.speedSampleGrowth = std::chrono::milliseconds(50);
    timing.longestSpeedSampleInterval = std::chrono::milliseconds(600);
    return timing;
}

// What the update manager does with the run's states: an announced archive is unpacked (its
// file written, its bytes counted, its .ver line flagged). Keeps every state with its figures.
class ManagerListener : public downloadtest::RecordingDownloadListener {
public:
    // The percentage and remaining time of one state call, kept so that a test can check how they
    // develop over the whole run.
    struct Figures {
        int state;
        int progress;
        int remain;
    };

    // The order matters: the figures are stored first, an archive is unpacked next, and the base
    // class records the state last. A test that sees a state through states() can therefore count
    // on its figures being there and, for an announced archive, on map.bin being written and
    // flagged.
    void onDownloadState(eHUpdateManagerState const& state, long long received, long long total, float speed,
                         int progress, int remain) override
    {
        {
            // The lock ends with this block, so a test calling figures() does not wait while
            // unpack() writes a file and calls into the service.
            std::lock_guard<std::mutex> lock(mLock);
            mFigures.push_back({state, progress, remain});
        }
        // With this state `received` carries the index of the archive's record in the descriptor,
        // not a byte count: 2 for map.bin.
        if (state == UpdateStateDownloadComplete) unpack(static_cast<int>(received));
        RecordingDownloadListener::onDownloadState(state, received, total, speed, progress, remain);
    }
    std::vector<Figures> figures()
    {
        // The caller gets a copy made under the lock, so it can walk the figures while the publish
        // thread adds more.
        std::lock_guard<std::mutex> lock(mLock);
        return mFigures;
    }

    // Not owned. start() sets it and `folder` after the service is built and before the run
    // begins, because unpack() dereferences it on the publish thread.
    DownloadService* service = nullptr;
    std::string folder;

private:
    // Stands in for real unpacking without reading the archive parts: the file is filled with 'u'
    // up to the size in the record. Its content means nothing, which is why expectIntact() looks
    // at the parts and not at map.bin.
    void unpack(int index)
    {
        // The process-wide descriptor data, the same object that flagged() asks later.
        INFFileData& data = INFFileData::getInstance();
        const std::string destination = data.extractValue(data.getDestPath(index), 1);
        const std::string name = data.getAgFileName(index);
        const std::string path = folder + destination + "/" + name;
        FileUtils::mkpath((folder + destination).c_str());
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before the flag below declares it done.
        std::ofstream(path, std::ios::binary) << std::string(static_cast<size_t>(data.getAgFileSize(index)), 'u');
        data.setVerFileVectorFlag(folder, verfile::destinationItem(destination), name, '1');
        service->run().setArchiveBytes(data.getAgFileSize(index));
    }

    // Guards mFigures, which the publish thread fills and the test thread reads.
    std::mutex mLock;
    std::vector<Figures> mFigures;
};

// Gives a test an update server, a download folder, a network it can switch off and a service it
// can start more than once. A second start() plays a program started again: service and listener
// are new, while the download folder keeps its partial files and its .ver file.
class DownloadRunTest : public testsupport::FakeServerTest<false, filetest::FileTest> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        filetest::FileTest::SetUp();
        useAsApiServer();
        FileUtils::mkpath(dl().c_str());
        target.storageFolder = dl();
        // From here on the connectivity check reads the tables in this folder. The setting is
        // process-wide and lasts until the fixture's FakeNetwork is destroyed.
        network = std::make_unique<downloadtest::FakeNetwork>(at("net"));
    }
    // Ends the service while the listener, target and unzipRun it points to still exist.
    void TearDown() override { service.reset(); }

    std::string dl() const { return at("dl"); }
    // "CARX" is the package's destination root, so local("SW/BIN/sw.img") is
    // dl()/CARX/SW/BIN/sw.img.
    std::string local(const std::string& relative) const { return dl() + "/CARX/" + relative; }
    // The descriptor's download root. A record's filePath and fileName follow it: with "files/sw"
    // and "sw.img" the result must match hostPath("sw", "sw.img"), so change the two functions
    // together.
    std::string root(testsupport::FakeServer& host) const { return host.httpUrl() + "/dl/2025.1/"; }
    static std::string hostPath(const std::string& folder, const std::string& name)
    {
        return "/dl/2025.1/files/" + folder + "/" + name;
    }

    // The package on `host` and its descriptor on the update server: sw.img and readme.txt, and
    // map.bin packed into map.z01, map.z02 and map.zip. `knobs` hold each host file's own knobs
    // and sizes. Answers the content CRCs by host path.
    std::map<std::string, long long> addPackage(testsupport::FakeServer& host, json knobs = json::object())
    {
        struct HostFile {
            std::string folder, name;
            long long size;
        };
        // With these sizes the package comes to 300000 + 2000 + 500000 = 802000 bytes to download.
        const HostFile files[] = {{"sw", "sw.img", 300000},
                                  {"readme", "readme.txt", 2000},
                                  {"map", "map.z01", 200000},
                                  {"map", "map.z02", 200000},
                                  {"map", "map.zip", 100000}};
        std::map<std::string, long long> crcs;
        std::map<std::string, long long> sizes;
        for (const HostFile& file : files) {
            // The knobs are looked up by file name, so {"sw.img", {{"drip", 299000}}} touches that
            // file alone. A key that names no file, such as swDescriptorSize, is passed over here
            // and read further down.
            json spec = knobs.value(file.name, json::object());
            spec["path"] = hostPath(file.folder, file.name);
            // The seed is the file's name, so a second host set up by this function offers the
            // same content. The test that moves to a new host relies on it when it continues a
            // file begun on the old one.
            spec["seed"] = file.name;
            if (!spec.contains("size")) spec["size"] = file.size;
            const json answer = host.addDownloadFile(spec);
            // CRC and size are taken from the host's answer, so the descriptor built below agrees
            // with what is really served, also when a knob changes a size.
            crcs[spec["path"]] = answer["crc"];
            sizes[file.name] = answer["size"];
        }
        // 200000 + 200000 + 100000 = 500000 by default; with a map.z02 of 6 MiB it is 200000 +
        // 6291456 + 100000 = 6591456.
        const long long zipSize = sizes["map.z01"] + sizes["map.z02"] + sizes["map.zip"];
        // The order of the records counts: sw.img is 0, readme.txt 1 and map.bin 2, the index the
        // archive is announced with. The total in the environment adds up the real host sizes, so
        // swDescriptorSize changes sw.img's record but not this total. For map.bin, fileSize is
        // the unpacked size and zipFileSize the sum of the parts.
        const json data = {{"environment", downloadtest::packageEnvironment(
                                               root(host), sizes["sw.img"] + sizes["readme.txt"] + zipSize)},
                           {"files",
                            {{{"version", "3"},
                              {"error", ""},
                              {"filePath", "files/sw"},
                              {"destPath", "SW/BIN"},
                              {"fileName", "sw.img"},
                              {"fileSize", std::to_string(knobs.value("swDescriptorSize", sizes["sw.img"]))},
                              {"fileCrc", std::to_string(crcs[hostPath("sw", "sw.img")])},
                              {"zipFileCnt", "0"},
                              {"zipFileFirstName", ""},
                              {"zipFileLastName", ""},
                              {"zipFileSize", "0"}},
                             {{"version", "1"},
                              {"error", ""},
                              {"filePath", "files/readme"},
                              {"destPath", ""},
                              {"fileName", "readme.txt"},
                              {"fileSize", std::to_string(sizes["readme.txt"])},
                              {"fileCrc", std::to_string(crcs[hostPath("readme", "readme.txt")])},
                              {"zipFileCnt", "0"},
                              {"zipFileFirstName", ""},
                              {"zipFileLastName", ""},
                              {"zipFileSize", "0"}},
                             {{"version", "7"},
                              {"error", ""},
                              {"filePath", "files/map"},
                              {"destPath", "MAP/DATA"},
                              {"fileName", "map.bin"},
                              {"fileSize", "700000"},
                              {"fileCrc", "99"},
                              {"zipFileCnt", "3"},
                              {"zipFileFirstName", "map.zip"},
                              {"zipFileLastName", "map.zip"},
                              {"zipFileSize", std::to_string(zipSize)}}}}};
        // The descriptor goes to the shared update server even when the files are on another
        // `host`; only the download root inside it points there.
        sServer->setDescriptor({{"code", "DL1"}, {"data", data}});
        return crcs;
    }

    // A new service whose listener plays the update manager; it fetches the descriptor and starts.
    void start(AuthenticationConstants::eUserType userType = AuthenticationConstants::eUserType::member)
    {
        // The old service must go first: it holds a plain pointer to the listener that the next
        // line replaces.
        service.reset();
        // A fresh listener starts without states, errors or figures, so finished() and errors()
        // speak of the new run alone.
        listener = std::make_unique<ManagerListener>();
        DownloadCollaborators collaborators;
        collaborators.drives = &target;
        collaborators.unzipRun = &unzipRun;
        service = std::make_unique<DownloadService>(listener.get(), collaborators, shortTiming());
        // Service and listener need each other, so the listener gets its half once the service
        // exists, still before the run can announce an archive.
        listener->service = service.get();
        listener->folder = dl();
        choices.userType = userType;
        // A failed ASSERT leaves start() but not the test that called it. The run is then not
        // started, and the caller's own wait is what ends the test.
        ASSERT_TRUE(
            service->descriptors().requestINFFileDownload(downloadtest::packageVehicle("DL1"), DescriptorChoices()).loaded);
        service->descriptors().setDownloadSavePath(dl());
        service->startDownloadThreadFunction(target.plan(DiskInfo::SSD, &choices));
    }
    // True once the run's closing state is the latest one. A run that fails reports an error
    // instead, so the tests wait for either and need not sit out the full time.
    bool finished() { return listener->states().size() > 0 && listener->states().back() == DealerthreadFinish; }
    // `folder` is written as in the .ver file, with "CARX" in front and backslashes between. This
    // asks the descriptor data of this process; flagOnDisk() reads the file and so can follow a
    // child process too.
    bool flagged(const std::string& folder, const std::string& name)
    {
        return INFFileData::getInstance().getVerFileVectorFlag(dl(), folder, name) == '1';
    }
    // The archive counts through map.bin, whose flag ManagerListener sets, and not through its
    // parts.
    bool everyFlagSet()
    {
        return flagged("CARX\\SW\\BIN", "sw.img") && flagged("CARX", "readme.txt") &&
               flagged("CARX\\MAP\\DATA", "map.bin");
    }
    // "METHOD range status" of the host's requests for `path` from the `from`-th request on.
    std::vector<std::string> requestsTo(testsupport::FakeServer& host, const std::string& path, size_t from = 0)
    {
        std::vector<std::string> lines;
        const json requests = host.downloadRequests();
        // `from` counts all download requests of the host, not just those for `path`. A test takes
        // downloadRequests().size() before a second run and passes it here to leave out the first
        // run's requests.
        for (size_t i = from; i < requests.size(); ++i) {
            const json& request = requests[i];
            if (request["path"] != path) continue;
            const std::string method = request["method"];
            // A HEAD line leaves out the range, giving "HEAD 200" beside "GET bytes=0- 206".
            lines.push_back(method + (method == "HEAD" ? "" : " " + request["range"].get<std::string>()) + " " +
                            std::to_string(request["status"].get<int>()));
        }
        return lines;
    }
    // Every host file in the download folder, with its content.
    void expectIntact(const std::map<std::string, long long>& crcs)
    {
        for (const auto& [path, crc] : crcs) {
            const std::string name = path.substr(path.rfind('/') + 1);
            // Any name other than the two plain files is taken for an archive part in MAP/DATA, so
            // a new plain file in addPackage() needs its own case here.
            const std::string onDisk = name == "sw.img"       ? local("SW/BIN/sw.img")
                                       : name == "readme.txt" ? local("readme.txt")
                                                              : local("MAP/DATA/" + name);
            EXPECT_EQ(FileUtils::CheckCRC(onDisk, static_cast<unsigned long>(crc)), 1) << onDisk;
        }
    }
    // The state flag of `name`'s line in the .ver file as it is on disk; 0 without one.
    char flagOnDisk(const std::string& name)
    {
        std::istringstream lines(testsupport::readFile(local("CARX.ver")));
        // The bars around the name keep it from matching inside a longer one. The flag is the
        // line's last character; the 0 returned without a match differs from the character '0'.
        for (std::string line; std::getline(lines, line);)
            if (line.find("|" + name + "|") != std::string::npos && !line.empty()) return line.back();
        return 0;
    }

    std::unique_ptr<downloadtest::FakeNetwork> network;
    downloadtest::FakeTarget target;
    downloadtest::FakeRunChoices choices;
    downloadtest::FakeUnzipRun unzipRun;
    std::unique_ptr<ManagerListener> listener;
    // Declared last and so destroyed first, before the listener and the fakes it uses.
    std::unique_ptr<DownloadService> service;
};

} // namespace

TEST_F(DownloadRunTest, APackageGoesFromTheDescriptorToTheRunsEnd)
{
    // sw.img's last 1000 bytes come slowly, so the run lasts long enough for rate samples.
    const auto crcs = addPackage(*sServer, {{"sw.img", {{"drip", 299000}}}});
    start();
    ASSERT_TRUE(eventually([&] { return finished() || !listener->errors().empty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(listener->errors().empty());

    // The state sequence: start, preparation and transfers, the archive announced with its
    // record index, the download's end, unpacking, and the end without a drive.
    const std::vector<int> states = listener->states();
    // Also guards the iterator arithmetic below, which steps back four states from the end.
    ASSERT_GE(states.size(), 6u);
    EXPECT_EQ(states.front(), UpdateStateDownloadStart);
    const std::vector<int> last(states.end() - 4, states.end());
    EXPECT_EQ(last, (std::vector<int>{ArchiveStateProgress, UpdateStateAllUnZipComplete, FileCopyStateFinish,
                                      DealerthreadFinish}));
    const auto downloaded = std::find(states.begin(), states.end(), UpdateStateAllDownloadComplete);
    ASSERT_NE(downloaded, states.end());
    // The archive is announced once, before or after the download's end (its re-check may come
    // after the tick that sees the last transfer end).
    EXPECT_EQ(std::count(states.begin(), states.end(), UpdateStateDownloadComplete), 1);
    EXPECT_EQ(std::count(states.begin(), states.end(), UpdateStateAllDownloadComplete), 1);
    // Between the download's end and the three closing states, only unpacking progress and a late
    // archive announcement may appear.
    for (auto state = downloaded + 1; state != states.end() - 3; ++state)
        EXPECT_TRUE(*state == ArchiveStateProgress || *state == UpdateStateDownloadComplete) << *state;
    for (const auto& call : listener->waitFor(0))
        if (call.state == UpdateStateDownloadComplete) {
            EXPECT_EQ(call.received, 2);
        }
    EXPECT_NE(std::find(states.begin(), downloaded, UpdateStateDownloading), downloaded);

    // The percentage never goes backwards; the remaining time appears once samples give it.
    int progress = 0;
    bool remainShown = false;
    for (const ManagerListener::Figures& figures : listener->figures()) {
        // Other states are skipped, as the check concerns the percentage shown while downloading
        // and unpacking. `progress` ends up as the last such value, which must be 100.
        if (figures.state != UpdateStateDownloading && figures.state != ArchiveStateProgress) continue;
        EXPECT_GE(figures.progress, progress);
        progress = figures.progress;
        remainShown = remainShown || (figures.state == UpdateStateDownloading && figures.remain > 0);
    }
    EXPECT_EQ(progress, 100);
    EXPECT_TRUE(remainShown);

    EXPECT_TRUE(everyFlagSet());
    EXPECT_EQ(INFFileData::getInstance().getVerFileHeaderFlag(dl()), '1');
    expectIntact(crcs);
    // The counterpart of the dealer's test: an ordinary member's run leaves no such file.
    EXPECT_FALSE(exists(local("DATA_ROOT.txt")));
    // The stop that follows the run's end runs on the control thread.
    downloadtest::waitForControl(*service);
    EXPECT_TRUE(service->pool().isStopped());
}

TEST_F(DownloadRunTest, ADealersRunWritesDataRoot)
{
    addPackage(*sServer);
    start(AuthenticationConstants::eUserType::dealer);
    ASSERT_TRUE(eventually([&] { return finished() || !listener->errors().empty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(listener->errors().empty());
    EXPECT_TRUE(everyFlagSet());
    EXPECT_TRUE(exists(local("DATA_ROOT.txt")));
}

TEST_F(DownloadRunTest, ARunKilledInTheMiddleResumesWithoutFetchingWhatItHas)
{
    // map.z02 is 6 MiB of which 5 MiB come at once: the first 4 MiB reach the disk, then the
    // part hangs.
    const auto crcs = addPackage(*sServer, {{"map.z02", {{"size", 6 * MIB}, {"drip", 5 * MIB}}}});
    // A real process is needed, since SIGKILL gives it no chance to close files or tidy up, and
    // this process must live on to resume.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child shares the download folder, whose contents are what the second run resumes from,
    // but keeps its network tables in a folder of its own.
    child.start(DOWNLOAD_RUN_CHILD, {QString::fromStdString(sServer->httpUrl()), "DL1", QString::fromStdString(dl()),
                                     QString::fromStdString(at("childnet"))});
    ASSERT_TRUE(child.waitForStarted(5000));
    const auto size = [&](const std::string& relative) { return FileUtils::getStatSize(local(relative).c_str()); };
    ASSERT_TRUE(eventually(
        [&] {
            return size("SW/BIN/sw.img") == 300000 && size("readme.txt") == 2000 &&
                   size("MAP/DATA/map.z01") == 200000 && size("MAP/DATA/map.zip") == 100000 &&
                   size("MAP/DATA/map.z02") >= 4 * MIB;
        },
        std::chrono::seconds(20)));
    // The plain files are flagged right after they are stored.
    ASSERT_TRUE(eventually([&] { return flagOnDisk("sw.img") == '1' && flagOnDisk("readme.txt") == '1'; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(testsupport::signalChild(child, SIGKILL)) << child.errorString().toStdString();
    ASSERT_TRUE(child.waitForFinished(5000));
    // Measured after the child has ended, so the length is final and can be compared with the
    // start of the resumed range.
    const long long cut = size("MAP/DATA/map.z02");
    ASSERT_GE(cut, 4 * MIB);
    // Something must still be missing, or there would be no range left to ask for.
    ASSERT_LT(cut, 6 * MIB);
    const size_t before = sServer->downloadRequests().size();

    // Without a drip the rest of the part arrives at once.
    sServer->setDownloadKnobs({{"path", hostPath("map", "map.z02")}});
    start();
    ASSERT_TRUE(eventually([&] { return finished() || !listener->errors().empty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(listener->errors().empty());
    // Nothing complete is fetched again; the cut part goes on from its length on disk.
    EXPECT_TRUE(requestsTo(*sServer, hostPath("sw", "sw.img"), before).empty());
    EXPECT_TRUE(requestsTo(*sServer, hostPath("readme", "readme.txt"), before).empty());
    // The plain files are skipped by their flags. The archive has no flag yet, so its complete
    // parts are checked by size with a HEAD, and only map.z02 is fetched further: a cut at 4194304
    // asks for "bytes=4194304-".
    EXPECT_EQ(requestsTo(*sServer, hostPath("map", "map.z01"), before), std::vector<std::string>{"HEAD 200"});
    EXPECT_EQ(requestsTo(*sServer, hostPath("map", "map.zip"), before), std::vector<std::string>{"HEAD 200"});
    EXPECT_EQ(requestsTo(*sServer, hostPath("map", "map.z02"), before),
              (std::vector<std::string>{"HEAD 200", "GET bytes=" + std::to_string(cut) + "- 206"}));
    EXPECT_TRUE(everyFlagSet());
    expectIntact(crcs);
}

TEST_F(DownloadRunTest, NetworkLossInTheMiddleStopsTheRunAndALaterRunResumes)
{
    const auto crcs = addPackage(*sServer, {{"sw.img", {{"drip", 100000}}}});
    start();
    // By now the small files are through, while sw.img still drips after its first 100000 bytes
    // and keeps the run alive for the network loss.
    ASSERT_TRUE(eventually([&] { return FileUtils::getStatSize(local("MAP/DATA/map.zip").c_str()) == 100000; }));
    ASSERT_TRUE(eventually([&] { return listener->count() > 0; }));
    // This merely takes the default route out of the table. The fake server keeps running, so the
    // error comes from the connectivity check and not from a refused connection.
    network->setOnline(false);
    ASSERT_TRUE(eventually([&] { return !listener->errors().empty(); }));
    const std::vector<UpdateError> errors = listener->errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, UpdateStateNetworkError);
    EXPECT_EQ(errors[0].detail, "1000");
    EXPECT_TRUE(contains(testsupport::readLog(), "countOfNetworkError(2)"));
    downloadtest::waitForControl(*service);
    EXPECT_TRUE(service->pool().isStopped());
    // The slow file is not counted as done.
    EXPECT_FALSE(flagged("CARX\\SW\\BIN", "sw.img"));
    // Read after the stop, when no transfer can lengthen the file any more.
    const long long kept = FileUtils::getStatSize(local("SW/BIN/sw.img").c_str());
    const size_t before = sServer->downloadRequests().size();

    // The route must be back before start(), or the new run would meet the same network error.
    network->setOnline(true);
    sServer->setDownloadKnobs({{"path", hostPath("sw", "sw.img")}});
    start();
    ASSERT_TRUE(eventually([&] { return finished() || !listener->errors().empty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(listener->errors().empty());
    const std::vector<std::string> resumed = requestsTo(*sServer, hostPath("sw", "sw.img"), before);
    // Must hold before resumed[1] is read; that second request is the one that shows where the
    // transfer continued.
    ASSERT_EQ(resumed.size(), 2u);
    EXPECT_EQ(resumed[1], "GET bytes=" + std::to_string(kept) + "- 206");
    EXPECT_TRUE(everyFlagSet());
    expectIntact(crcs);
}

TEST_F(DownloadRunTest, AHostThatGoesAwayEndsInBoundedRetriesAndALaterRunResumes)
{
    // The files get a host of their own, so it can vanish while the update server stays up to hand
    // out the descriptor again.
    auto host = std::make_unique<testsupport::FakeServer>();
    ASSERT_TRUE(host->started()) << host->startError();
    addPackage(*host, {{"sw.img", {{"drip", 100000}}}});
    start();
    // Everything but the dripping file is complete before the host goes.
    ASSERT_TRUE(eventually([&] {
        return FileUtils::getStatSize(local("MAP/DATA/map.zip").c_str()) == 100000 && flagged("CARX", "readme.txt");
    }));
    host.reset();
    ASSERT_TRUE(eventually([&] { return !listener->errors().empty(); }, std::chrono::seconds(20)));
    const std::vector<UpdateError> errors = listener->errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, UpdateStateDownloadError);
    EXPECT_EQ(errors[0].detail, "RETRY_LIMIT");
    downloadtest::waitForControl(*service);
    EXPECT_TRUE(service->pool().isStopped());
    EXPECT_FALSE(flagged("CARX\\SW\\BIN", "sw.img"));
    const long long kept = FileUtils::getStatSize(local("SW/BIN/sw.img").c_str());
    // With nothing kept, a resumed transfer could not be told from one starting at byte 0.
    ASSERT_GT(kept, 0);

    // The host back (at another address, the same files): the run goes on from what it has.
    host = std::make_unique<testsupport::FakeServer>();
    ASSERT_TRUE(host->started()) << host->startError();
    // Also replaces the descriptor, whose download root now names the new host. Resuming thus
    // depends on the file's length on disk, not on the address it came from.
    const auto crcs = addPackage(*host);
    start();
    ASSERT_TRUE(eventually([&] { return finished() || !listener->errors().empty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(listener->errors().empty());
    // No starting index is needed, as the new host has seen no requests but this run's.
    EXPECT_EQ(requestsTo(*host, hostPath("sw", "sw.img")),
              (std::vector<std::string>{"HEAD 200", "GET bytes=" + std::to_string(kept) + "- 206"}));
    EXPECT_TRUE(requestsTo(*host, hostPath("readme", "readme.txt")).empty());
    EXPECT_TRUE(everyFlagSet());
    expectIntact(crcs);
}

TEST_F(DownloadRunTest, RestartsThatBringNoMissingBytesEndTheRun)
{
    // The descriptor promises 100 bytes more of sw.img than the host has: the transfers end short
    // of the total however often the run restarts.
    addPackage(*sServer, {{"swDescriptorSize", 300100}});
    start();
    // Waits for an error alone, because this run is not expected to finish.
    ASSERT_TRUE(eventually([&] { return !listener->errors().empty(); }, std::chrono::seconds(20)));
    const std::vector<UpdateError> errors = listener->errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, UpdateStateDownloadError);
    EXPECT_EQ(errors[0].detail, "RESTART_LIMIT");
    // The ninth shortfall ends the run. The eight before it led to restarts, and a restart passes
    // through the unzip run, hence at least 8 calls there.
    EXPECT_TRUE(contains(testsupport::readLog(), "cntSizeError:9"));
    EXPECT_GE(unzipRun.finished, 8);
    // The file was fetched once; the restarts only asked for its size.
    std::vector<std::string> gets;
    // The HEAD requests of the restarts are filtered out. What remains must be the one full fetch:
    // the 300000 bytes on disk already match the host's size, so no restart asks for more.
    for (const std::string& line : requestsTo(*sServer, hostPath("sw", "sw.img")))
        if (line.compare(0, 3, "GET") == 0) gets.push_back(line);
    EXPECT_EQ(gets, std::vector<std::string>{"GET bytes=0- 206"});
    downloadtest::waitForControl(*service);
    EXPECT_TRUE(service->pool().isStopped());
}
