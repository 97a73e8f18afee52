// The fixture of whole update runs through the real facade: the fake update server's package (a
// plain file, a split archive and a double-compressed package) downloaded, unpacked and copied onto
// a folder acting as the drive, with the test's own screens or the program's controllers.
#pragma once

#include "AppTestSupport.h"
#include "RunFiles.h"
#include "support/Eventually.h"
#include "support/Files.h"
#include "app/scenecontroller/SceneController.h"
#include "app/UpdateRun.h"
#include "app/UpdateSceneController.h"
#include "catalogue/INFFileData.h"
#include "core/file/FileUtils.h"
#include "domain/SceneIds.h"
#include "download/DownloadRunFakes.h"
#include "managers/UpdateFakes.h"
#include "managers/update/UpdateManager.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "storage/ZipFixture.h"
#include "storage/Zminizip.h"
#include "storage/drives/DirectoryDriveBackend.h"
#include "support/FakeServerTest.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace updateruntest {

using apptest::errorLog;
using testsupport::eventually;
using testsupport::readFile;
using nlohmann::json;
using testsupport::ZipFixture;


// The error pages' actions.
constexpr int UMA_PortableFileCopyAbort = 43;
constexpr int UMA_PortableFileCopyRetry = 45;
constexpr int UMA_OK = 48;
constexpr int UMA_RETRY = 47;
constexpr int UMA_CANCEL = 49;

// One file of the package as the host serves it.
struct HostFile {
    std::string folder; // below the package root on the host
    std::string name;
    std::string bytes;
};

// The package: a plain file, a file packed into a split archive and a double-compressed package,
// made once for every test.
struct Package {
    std::unique_ptr<ZipFixture> nav;
    std::unique_ptr<ZipFixture> map;
    std::string sw;
};

class UpdateRunTest : public testsupport::FakeServerTest<> {
public:
    static void SetUpTestSuite()
    {
        FakeServerTest::SetUpTestSuite();
        sPackage = std::make_unique<Package>();
        sPackage->nav = std::make_unique<ZipFixture>(QStringList{"package", "nav.bin", "150000"});
        sPackage->map = std::make_unique<ZipFixture>(QStringList{"double", "MAP.EXE"});
        sPackage->sw = std::string(120000, '\0');
        for (size_t i = 0; i < sPackage->sw.size(); ++i)
            sPackage->sw[i] = static_cast<char>((i * 7919) >> 3);
    }
    static void TearDownTestSuite()
    {
        sPackage.reset();
        FakeServerTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(sPackage->nav->ok() && sPackage->map->ok());
        mDir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(mDir->isValid());
        useAsApiServer();
        QFile::remove(QString::fromStdString(ErrorLogRepository::errorLogPath()));
        FileUtils::mkpath(dl().c_str());
        FileUtils::mkpath(drive().c_str());
        mNetwork = std::make_unique<downloadtest::FakeNetwork>(mDir->path().toStdString() + "/net");

        mScreen.diskIndex = 1;
        StorageDeviceInfo info;
        info.volumePath = drive();
        info.volumeName = "DRIVE";
        mScreen.selectedDrives = {{drive(), info}};
        mScreen.vehicle = downloadtest::packageVehicle("DL1");
        mScreen.vehicle.deviceName = "Unit 1";
        mScreen.vehicle.deviceNameEng = "Unit One";
        mScreen.vehicleName = "Unit 1";
        mScreen.storageFolder = QString::fromStdString(dl());

        auto drives = std::make_unique<DirectoryDriveBackend>(mDir->path().toStdString());
        mDrives = drives.get();
        mFacade = HPlatformInterface::create(std::move(drives), mTiming);
        mFacade->setVtlINI(inihelper::KEY_STORAGE_FOLDER, dl(), inihelper::SECTION_COMMON);
        if (mProgramScreens)
            mRun = std::make_unique<UpdateRun>(*mFacade, *SceneController::getInstance(),
                                               *UpdateSceneController::getInstance(), mVehicle);
        else
            mRun = std::make_unique<UpdateRun>(*mFacade, mScreen, mScreen.pages, mVehicle);
        mDriveFlow.removableTotalSize = packageBytes();
        mRun->manager().setDriveFlow(&mDriveFlow);
        plugDrive();
    }
    void TearDown() override
    {
        if (mMounted) ::umount2(drive().c_str(), MNT_DETACH);
        // The services' threads end with the facade, before the manager they call goes.
        mFacade.reset();
        mRun.reset();
    }

    // The drive folder as the system describes a USB stick of `size` bytes with `free` bytes free.
    void plugDrive(double size = 16.0 * 1024 * 1024 * 1024, double free = 8.0 * 1024 * 1024 * 1024)
    {
        VolumeDescription drive;
        drive.path = this->drive();
        drive.protocol = "USB";
        drive.removable = true;
        drive.name = "DRIVE";
        drive.wholeDisk = "sdz";
        drive.kind = "exfat";
        drive.mediaSize = size;
        drive.availableCapacity = free;
        drive.readOnly = false;
        drive.uuid = "UUID-DRIVE";
        mDrives->insert(drive);
    }

    // The drive is pulled once the first file is on it, while MAPEXE.zip still drips in.
    bool pullDriveOnceCopying()
    {
        if (!eventually([&] { return names(drive()).count("SW/BIN/sw.img"); })) return false;
        std::filesystem::rename(drive(), drive() + ".pulled");
        mDrives->remove(drive());
        return true;
    }
    // A run whose drive is pulled while MAPEXE.zip still drips in ends on the drive-removed page.
    void pullTheDriveMidDownload()
    {
        addPackage({{"MAPEXE.zip", {{"drip", 1000}}}});
        startRun();
        ASSERT_TRUE(pullDriveOnceCopying());
        ASSERT_TRUE(eventually([&] { return ended(); }));
        ASSERT_EQ(scenes(),
                  std::vector<std::string>{"scene " + std::to_string(SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR)});
    }
    // The drive comes back and the host serves MAPEXE.zip at full speed.
    void plugDriveBack()
    {
        std::filesystem::rename(drive() + ".pulled", drive());
        plugDrive();
        sServer->setDownloadKnobs({{"path", hostPath("map", "MAPEXE.zip")}});
    }

    std::string dl() const { return mDir->path().toStdString() + "/dl"; }
    std::string drive() const { return mDir->path().toStdString() + "/drive"; }
    std::string root() const { return sServer->httpUrl() + "/dl/2025.1/"; }
    static std::string hostPath(const std::string& folder, const std::string& name)
    {
        return "/dl/2025.1/files/" + folder + "/" + name;
    }

    // The host files: sw.img, the parts of nav.zip and of MAPEXE.zip.
    static std::vector<HostFile> hostFiles()
    {
        std::vector<HostFile> files{{"sw", "sw.img", sPackage->sw}};
        const auto addParts = [&](const ZipFixture& fixture, const std::string& folder, const std::string& base) {
            for (int part = 1; part <= fixture.partCount(); ++part) {
                char extension[8];
                std::snprintf(extension, sizeof(extension), part == fixture.partCount() ? ".zip" : ".z%02d", part);
                files.push_back({folder, base + extension, readFile(fixture.part(part))});
            }
        };
        addParts(*sPackage->nav, "nav", "nav");
        addParts(*sPackage->map, "map", "MAPEXE");
        return files;
    }

    // The package on the host and its descriptor on the update server; `knobs` by host file name.
    void addPackage(const json& knobs = json::object())
    {
        std::map<std::string, long long> sizes;
        long long sw = 0;
        long long swCrc = 0;
        for (const HostFile& file : hostFiles()) {
            json spec = knobs.value(file.name, json::object());
            std::string bytes = file.bytes;
            // A byte changed in the middle of the file: the host serves a damaged copy.
            if (spec.contains("flip")) {
                bytes[spec["flip"].get<size_t>()] ^= 0x5a;
                spec.erase("flip");
            }
            spec["path"] = hostPath(file.folder, file.name);
            spec["bodyBase64"] = QByteArray::fromStdString(bytes).toBase64().toStdString();
            const json answer = sServer->addDownloadFile(spec);
            sizes[file.folder] += answer["size"].get<long long>();
            if (file.name == "sw.img") {
                sw = answer["size"];
                swCrc = answer["crc"];
            }
        }
        const auto entry = [](const ZipFixture& fixture, const std::string& name) {
            for (const testsupport::ManifestEntry& made : fixture.manifest())
                if (made.name == name) return made;
            ADD_FAILURE() << "no entry " << name;
            return testsupport::ManifestEntry();
        };
        const testsupport::ManifestEntry nav = entry(*sPackage->nav, "nav.bin");
        const testsupport::ManifestEntry map = entry(*sPackage->map, "MAP.EXE");
        const auto record = [](const std::string& folder, const std::string& destination, const std::string& name,
                               long long size, long long crc, int parts, const std::string& zip, long long zipSize) {
            return json{{"version", "1"},
                        {"error", ""},
                        {"filePath", "files/" + folder},
                        {"destPath", destination},
                        {"fileName", name},
                        {"fileSize", std::to_string(size)},
                        {"fileCrc", std::to_string(crc)},
                        {"zipFileCnt", std::to_string(parts)},
                        {"zipFileFirstName", zip},
                        {"zipFileLastName", zip},
                        {"zipFileSize", std::to_string(zipSize)}};
        };
        const json files = json::array({record("sw", "SW/BIN", "sw.img", sw, swCrc, 0, "", 0),
                                        record("nav", "NAV", "nav.bin", static_cast<long long>(nav.uncompressed),
                                               nav.crc, sPackage->nav->partCount(), "nav.zip", sizes["nav"]),
                                        record("map", "", "MAP.EXE", static_cast<long long>(map.uncompressed), map.crc,
                                               sPackage->map->partCount(), "MAPEXE.zip", sizes["map"])});
        const json data = {{"environment", downloadtest::packageEnvironment(root(), sw + sizes["nav"] + sizes["map"])},
                           {"files", files}};
        sServer->setDescriptor({{"code", "DL1"}, {"data", data}});
    }

    // What the vehicle manager and the download screen do: the descriptor, then the start.
    void startRun()
    {
        ASSERT_TRUE(mFacade->requestINFFileDownload(mScreen.vehicle, mScreen.descriptorChoices()).loaded);
        mScreen.clearChanges();
        mRun->manager().onUpdateSceneState(UpdateStateDownloadStart, 20);
    }
    // The scenes shown since the start; the run ends with the first.
    std::vector<std::string> scenes() const { return mScreen.changes("scene "); }
    bool ended() const { return !scenes().empty(); }
    // The phases the update pages were given, in order.
    std::vector<int> statuses() const { return figures("status ", 0); }
    // Figure number `index` of every screen change that starts with `prefix`.
    std::vector<int> figures(const std::string& prefix, int index) const
    {
        std::vector<int> values;
        for (const std::string& line : mScreen.changes(prefix)) {
            std::istringstream fields(line.substr(prefix.size()));
            std::string field;
            for (int i = 0; i <= index; ++i)
                fields >> field;
            values.push_back(std::stoi(field));
        }
        return values;
    }
    // The kinds of the error-log records ("D:7", "E:10"), in order.
    static std::vector<std::string> errorLogKinds()
    {
        std::vector<std::string> kinds;
        const std::string log = errorLog();
        for (size_t open = log.find('['); open != std::string::npos; open = log.find("\n[", open + 1)) {
            if (log[open] == '\n') ++open;
            kinds.push_back(log.substr(open + 1, log.find(',', open) - open - 1));
        }
        return kinds;
    }
    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
    size_t serverRequests(const std::string& path) const
    {
        size_t count = 0;
        for (const json& request : sServer->requests())
            count += request["path"] == path ? 1 : 0;
        return count;
    }
    static std::set<std::string> packageFileNames() { return namesOf(packageFiles()); }
    static long long packageBytes()
    {
        long long bytes = 0;
        for (const auto& [name, content] : packageFiles())
            bytes += static_cast<long long>(content.size());
        return bytes;
    }
    // Every file line of a .ver file says the file is done.
    static void expectEveryFileFlagged(const std::string& verFile)
    {
        std::istringstream lines(readFile(verFile));
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << verFile;
        int fileLines = 0;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            ++fileLines;
            EXPECT_EQ(line.back(), '1') << verFile << ": " << line;
        }
        EXPECT_EQ(fileLines, 7) << verFile;
    }

    // The drive's version file is the download folder's, complete.
    void expectDriveVerFileComplete() const
    {
        const std::string onDrive = readFile(drive() + "/CARX.ver");
        EXPECT_EQ(headerFlag(dl() + "/CARX/CARX.ver"), '1');
        EXPECT_EQ(headerFlag(drive() + "/CARX.ver"), '1');
        EXPECT_EQ(onDrive, readFile(dl() + "/CARX/CARX.ver"));
    }

    // The drive holds every file of the package and the complete version file.
    void expectPackageOnDrive() const
    {
        std::set<std::string> expected = packageFileNames();
        expected.insert("CARX.ver");
        EXPECT_EQ(names(drive()), expected);
        for (const auto& [name, bytes] : packageFiles())
            EXPECT_TRUE(readFile(drive() + "/" + name) == bytes) << name;
        expectDriveVerFileComplete();
    }

    // The package's files: the plain file and the packed file under their folders, the inner
    // files of the double-compressed package under its folder.
    static std::map<std::string, std::string> packageFiles()
    {
        std::map<std::string, std::string> tree;
        tree["SW/BIN/sw.img"] = sPackage->sw;
        tree["NAV/nav.bin"] = readFile(sPackage->nav->sourceFile("nav.bin"));
        for (const auto& [name, bytes] : files(sPackage->map->path("src")))
            tree["MAP/" + name] = bytes;
        return tree;
    }

    // The GETs of the download host from request `from` on, by path.
    std::vector<std::string> gets(size_t from = 0) const
    {
        std::vector<std::string> paths;
        const json requests = sServer->downloadRequests();
        for (size_t i = from; i < requests.size(); ++i)
            if (requests[i]["method"] == "GET") paths.push_back(requests[i]["path"]);
        return paths;
    }
    // The host files whose content the download folder holds completely now: the files of a
    // package its .ver line says is done, and parts at their full size.
    std::set<std::string> completeHostFiles() const
    {
        struct Local {
            std::string verFolder, name, folder;
        };
        const std::map<std::string, Local> packages{{"sw", {"CARX\\SW\\BIN", "sw.img", "SW/BIN/"}},
                                                    {"nav", {"CARX\\NAV", "nav.bin", "NAV/"}},
                                                    {"map", {"CARX", "MAP.EXE", ""}}};
        std::set<std::string> complete;
        for (const HostFile& file : hostFiles()) {
            const Local& local = packages.at(file.folder);
            const bool done = INFFileData::getInstance().getVerFileVectorFlag(dl(), local.verFolder, local.name) == '1';
            if (done || readFile(dl() + "/CARX/" + local.folder + file.name) == file.bytes)
                complete.insert(hostPath(file.folder, file.name));
        }
        return complete;
    }

    // The error page's retry `action` on `page` finishes the run: the completion page, the package
    // on the drive, and nothing that was complete before fetched again.
    void retryFinishesWithoutFetchingAgain(int page, int action)
    {
        const std::set<std::string> complete = completeHostFiles();
        const size_t before = sServer->downloadRequests().size();
        mScreen.clearChanges();
        mRun->manager().onUpdatePageSceneState(page, action);
        ASSERT_TRUE(eventually([&] { return ended(); })) << "the retry never ends";
        EXPECT_EQ(scenes(), std::vector<std::string>{"scene " + std::to_string(SCENE_UPDATE_DOWNLOAD_COMPLETE)});
        EXPECT_EQ(mRun->manager().getPhase(), UpdateManager::PHASE_COMPLETE);
        for (const std::string& path : gets(before))
            EXPECT_EQ(complete.count(path), 0u) << path << " fetched again";
        expectPackageOnDrive();
    }

    // Makes the next SetUp's download engine give up a host that answers nothing within a few
    // seconds, as it gives up one gone for a minute.
    void giveUpQuickly()
    {
        mTiming.lowSpeedTime = std::chrono::seconds(2);
        mTiming.retryPause = std::chrono::milliseconds(20);
        mTiming.longestRetryPause = std::chrono::milliseconds(100);
    }
    // Every file of the host answers nothing (the connection closes), or is served again.
    void serverGone(bool gone)
    {
        for (const HostFile& file : hostFiles())
            sServer->setDownloadKnobs(gone ? json{{"path", hostPath(file.folder, file.name)}, {"emptyReply", "ALL"}}
                                           : json{{"path", hostPath(file.folder, file.name)}});
    }

    // The run shows the program's own screens (the scene controller and the update pages) in place of
    // the recording screen.
    bool mProgramScreens = false;
    std::unique_ptr<QTemporaryDir> mDir;
    DownloadTiming mTiming;
    bool mMounted = false;
    std::unique_ptr<downloadtest::FakeNetwork> mNetwork;
    managertest::FakeUpdateScreen mScreen;
    managertest::FakeUpdateVehicle mVehicle;
    // The drive side: the package size that passed the drive's capacity check.
    managertest::FakeDriveFlow mDriveFlow;
    DirectoryDriveBackend* mDrives = nullptr;
    std::unique_ptr<HPlatformInterface> mFacade;
    std::unique_ptr<UpdateRun> mRun;

    static inline std::unique_ptr<Package> sPackage;
};

class ProgramScreensRunTest : public UpdateRunTest {
public:
    void SetUp() override
    {
        mProgramScreens = true;
        UpdateRunTest::SetUp();
        if (HasFatalFailure()) return;
        mScreen.vehicle.vehicleNameEng = "Car X";
        mScreen.vehicle.mediaType = "USB";
        SceneController& scenes = *SceneController::getInstance();
        scenes.setRegionType(Region("US"));
        scenes.setSelectedVehicle(mScreen.vehicle, mScreen.selectedDrives, 0);
        scenes.setSelectedDiskIndex(1);
        scenes.setSelectedStorageType(1);
        scenes.setStorageFolder(mScreen.storageFolder);
    }
    void TearDown() override
    {
        // The controllers outlive the run's manager.
        SceneController::getInstance()->subscribeEvent(0, &mRun->manager());
        UpdateSceneController::getInstance()->setEventListener(nullptr);
        UpdateRunTest::TearDown();
    }
};

} // namespace updateruntest
