// The drive and format flow through the real facade and storage service, on folders acting as
// drives whose erase is the folder back end's stand-in for the erase helper: the format and the run's
// start, a failing erase retried up to the error page, the drive pulled out afterwards, and the
// drives refused before anything is erased (a package larger than the drive among them).
#include "AppTestSupport.h"
#include "support/Eventually.h"

#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "download/DownloadRunFakes.h"
#include "managers/DriveFormatFakes.h"
#include "managers/vehicle/DriveFormatFlow.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "storage/SampleSystem.h"
#include "storage/drives/DirectoryDriveBackend.h"
#include "support/FakeServerTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using ::testing::Contains;
using ::testing::Not;

namespace {

using apptest::errorLog;
using testsupport::eventually;

// Passes the facade's format and drive events to the flow, as the update manager does.
class FlowEvents : public IHPlatformListener {
public:
    explicit FlowEvents(DriveFormatFlow& flow) : mFlow(flow) {}
    void onFormatState(eHUpdateManagerState const& state) override { mFlow.onFormatState(state); }
    void onDetectDriverInfo(StorageDeviceList const& drives, eDetectRemovableDrive const& change) override
    {
        mFlow.onDetectDriverInfo(drives, change);
    }

private:
    DriveFormatFlow& mFlow;
};

// The update server (for a package descriptor) is the fake one.
class DriveFormatRunTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        useAsApiServer();
        ASSERT_TRUE(mDir.isValid());
        QFile::remove(QString::fromStdString(ErrorLogRepository::errorLogPath()));
        mNetwork = std::make_unique<downloadtest::FakeNetwork>(path("net"));
        auto drives = std::make_unique<DirectoryDriveBackend>(path("media"));
        mDrives = drives.get();
        mFacade = HPlatformInterface::create(std::move(drives));
        mFacade->setVtlINI(inihelper::KEY_STORAGE_FOLDER, path("dl"), inihelper::SECTION_COMMON);
        mScenes.setPlatform(mFacade.get());
        mFlow = std::make_unique<DriveFormatFlow>(*mFacade, mScenes, mPages, mRun);
        mEvents = std::make_unique<FlowEvents>(*mFlow);
        mFacade->setEventListener(mEvents.get());
        mFacade->subscribeEvent(PE_STORAGE, mEvents.get());
        std::map<int, stPlfData> table;
        table[11].plfFmt = "exFAT";
        mScenes.setPlfDataMap(table);
        mPages.setCopyPauseState(false);
    }
    void TearDown() override
    {
        if (!mFacade) return;
        mFacade->subscribeEvent(0, mEvents.get());
        mFacade->release();
        mFlow.reset();
        mScenes.setPlatform(nullptr);
        mFacade.reset();
    }

    std::string path(std::string const& name) const { return mDir.path().toStdString() + "/" + name; }

    // Plugs in the folder "STICK" with one old file, and selects it for a vehicle of platform 11 on
    // the format confirmation page.
    void plugInAndSelect(std::string const& kind, bool readOnly)
    {
        VolumeDescription drive = testsupport::folderStick(path("media"), "STICK", "sdb");
        drive.kind = kind;
        drive.readOnly = readOnly;
        QFile old(QString::fromStdString(drive.path + "/old.bin"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        mDrives->insert(drive);

        const StorageDeviceList attached = mFacade->getRemovableDriveInfo();
        ASSERT_EQ(attached.size(), 1u);
        VehicleInfo vehicle;
        vehicle.platformCode = "11";
        mScenes.setSelectedVehicle(vehicle, attached, 0);
        mScenes.sendCurrentViewMode(SCENE_UPDATE_SD_CARD_FORMAT_INFO);
    }
    bool oldFileGone() const { return !QFile::exists(QString::fromStdString(path("media/STICK/old.bin"))); }

    QTemporaryDir mDir;
    SceneController& mScenes = *SceneController::getInstance();
    UpdateSceneController& mPages = *UpdateSceneController::getInstance();
    std::unique_ptr<downloadtest::FakeNetwork> mNetwork;
    DirectoryDriveBackend* mDrives = nullptr;
    std::unique_ptr<HPlatformInterface> mFacade;
    managertest::RecordingUpdateRun mRun;
    std::unique_ptr<DriveFormatFlow> mFlow;
    std::unique_ptr<FlowEvents> mEvents;
};

TEST_F(DriveFormatRunTest, TheChosenDriveIsErasedThenTheRunStartsAndPullingItStopsTheRun)
{
    plugInAndSelect("exfat", false);
    mFlow->requestFormat();
    ASSERT_TRUE(eventually([&] {
        const auto events = mRun.events();
        return std::find(events.begin(), events.end(), "scene state 5,0") != events.end() && mPages.getFormatState();
    }));
    EXPECT_TRUE(oldFileGone());
    // No state file of a finished download: the download page.
    EXPECT_EQ(mScenes.getSceneID(), SCENE_UPDATE_DOWNLOAD);
    // The selected drive's record is the drive as it is mounted after the erase.
    const StorageDeviceList selected = mScenes.getSelectDiskInfo();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_NE(selected.front().second.serialNumber, "UUID-STICK");
    EXPECT_EQ(selected.front().second.fileSystemName, "EXFAT");

    mDrives->remove(path("media/STICK"));
    EXPECT_TRUE(eventually([&] { return mScenes.getSceneID() == SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR; }));
    EXPECT_THAT(mRun.events(), Contains("stop download"));
    EXPECT_THAT(mRun.events(), Contains("phase 5"));
    EXPECT_EQ(errorLog(), "");
}

// The server's platform table names the file system with blanks and a line end around it: the drive
// is erased as exFAT all the same.
TEST_F(DriveFormatRunTest, ThePlatformTablesPaddedFileSystemIsErasedAsExFat)
{
    ApplicationContext::getInstance()->setRegion("US");
    mScenes.setBrandType(Brand(BRAND_CV));
    sServer->addFault(
        {{"path", "/api/v3/car/platform/CV/US"},
         {"status", 200},
         {"body", R"({"respCode":"0000","respMsg":"success","data":[{"plfCode":11,"plfFmt":" exFAT\r"}]})"},
         {"times", 1}});
    mScenes.setPlfCodeData();
    ASSERT_EQ(mScenes.getPlf_plfFmt(11), "exFAT");
    plugInAndSelect("vfat", false);
    mFlow->requestFormat();
    ASSERT_TRUE(eventually([&] {
        const auto events = mRun.events();
        return std::find(events.begin(), events.end(), "scene state 5,0") != events.end() && mPages.getFormatState();
    }));
    EXPECT_TRUE(oldFileGone());
    const StorageDeviceList selected = mScenes.getSelectDiskInfo();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front().second.fileSystemName, "EXFAT");
    EXPECT_EQ(errorLog(), "");
}

TEST_F(DriveFormatRunTest, AFailingEraseIsTriedFiveTimesThenShowsTheErrorPage)
{
    plugInAndSelect("exfat", false);
    mDrives->setEraseFails(true);
    mFlow->requestFormat();
    ASSERT_TRUE(eventually([&] { return mScenes.getSceneID() == SCENE_PORTABLE_DEVICE_FORMAT_ERROR; }));
    EXPECT_THAT(mRun.events(), Not(Contains("scene state 5,0")));
    ASSERT_TRUE(eventually([&] { return !errorLog().empty(); }));
    const std::string log = errorLog();
    EXPECT_EQ(log.rfind("[E:9,", 0), 0u) << log;
    EXPECT_NE(log.find("Format failed."), std::string::npos) << log;
    EXPECT_EQ(log.find("[E:9,", 1), std::string::npos) << "one record for the five tries: " << log;
}

TEST_F(DriveFormatRunTest, APackageLargerThanTheDriveShowsBothSizesAndErasesNothing)
{
    // The package of the loaded descriptor: about 18.6 GiB, for an 8 GiB drive.
    sServer->setDescriptor({{"code", "DL1"}, {"set", {{"data.files.0.fileSize", "20000000000"}}}});
    ASSERT_TRUE(mFacade->requestINFFileDownload(downloadtest::packageVehicle("DL1"), DescriptorChoices()).loaded);
    plugInAndSelect("exfat", false);
    mFlow->requestFormat();
    ASSERT_TRUE(eventually([&] { return mScenes.getSceneID() == SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO; }));
    const QVariantMap space = mPages.getRemovableSpace();
    EXPECT_EQ(space.value("remainingSpace").toString(), "8.00GB ");
    EXPECT_EQ(space.value("requiredSpace").toString().left(3), "18.");
    ASSERT_TRUE(eventually([&] { return !errorLog().empty(); }));
    const std::string log = errorLog();
    EXPECT_EQ(log.rfind("[E:7,", 0), 0u) << log;
    // The three files of the package: 20000000000 + 1024 + 4096 bytes.
    EXPECT_NE(log.find("URS:20000005120,"), std::string::npos) << log;
    EXPECT_FALSE(oldFileGone());
    EXPECT_TRUE(mRun.events().empty());
}

// Before the format question: a drive the package does not fit on is told so at once (its page and
// record, nothing erased); a drive it fits on is asked about.
TEST_F(DriveFormatRunTest, ADriveTooSmallForThePackageIsToldBeforeTheFormatQuestion)
{
    plugInAndSelect("exfat", false);
    EXPECT_TRUE(mFlow->packageFitsSelectedDrive());
    EXPECT_EQ(mScenes.getSceneID(), SCENE_UPDATE_SD_CARD_FORMAT_INFO);
    sServer->setDescriptor({{"code", "DL1"}, {"set", {{"data.files.0.fileSize", "20000000000"}}}});
    ASSERT_TRUE(mFacade->requestINFFileDownload(downloadtest::packageVehicle("DL1"), DescriptorChoices()).loaded);
    EXPECT_FALSE(mFlow->packageFitsSelectedDrive());
    ASSERT_TRUE(eventually([&] { return mScenes.getSceneID() == SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO; }));
    EXPECT_EQ(mPages.getRemovableSpace().value("remainingSpace").toString(), "8.00GB ");
    ASSERT_TRUE(eventually([&] { return !errorLog().empty(); }));
    EXPECT_NE(errorLog().find("URS:20000005120,"), std::string::npos) << errorLog();
    EXPECT_FALSE(oldFileGone());
    EXPECT_TRUE(mRun.events().empty());
}

struct RefusedCase {
    const char* name;
    const char* kind;
    bool readOnly;
    int scene;
    const char* detail;
};

class DriveFormatRefusedTest : public DriveFormatRunTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DriveFormatRefusedTest, ShowsItsPageAndErasesNothing)
{
    const RefusedCase& c = GetParam();
    plugInAndSelect(c.kind, c.readOnly);
    mFlow->requestFormat();
    ASSERT_TRUE(eventually([&] { return mScenes.getSceneID() == c.scene; }));
    ASSERT_TRUE(eventually([&] { return !errorLog().empty(); }));
    const std::string log = errorLog();
    EXPECT_EQ(log.rfind("[E:7,", 0), 0u) << log;
    EXPECT_NE(log.find(std::string("ED:") + c.detail + "]"), std::string::npos) << log;
    EXPECT_FALSE(oldFileGone());
    EXPECT_TRUE(mRun.events().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Drives, DriveFormatRefusedTest,
    ::testing::Values(RefusedCase{"Ntfs", "ntfs", false, SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_NTFS, "NTFS"},
                      RefusedCase{"Hfs", "hfs", false, SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_OS_EXTENTED,
                                  "MacOSExtended"},
                      RefusedCase{"ReadOnly", "exfat", true, SCENE_VEHICLE_REMOVABLE_STORAGE_DRIVER_LOCK, "LOCK"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

} // namespace
