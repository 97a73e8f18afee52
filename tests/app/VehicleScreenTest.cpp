// The vehicle manager and the format flow with the scene controller as their screens: what the
// managers change from service threads reaches the controllers on the GUI thread, in order.
#include "app/UpdateSceneController.h"
#include "app/VehicleSide.h"
#include "app/scenecontroller/SceneController.h"
#include "domain/SceneIds.h"
#include "managers/DriveFormatFakes.h"
#include "managers/VehicleFakes.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using ::testing::ElementsAre;

namespace {

// Records the property signals of both controllers, in order, noting any that arrived off the GUI
// thread.
class Recorder : public QObject {
public:
    // The recorder is the context object of every connection, so they end with it although the
    // controllers live on. Values such as the scene number are read when the signal is handled, so
    // a line holds the state at that moment.
    Recorder(SceneController& scenes, UpdateSceneController& pages)
    {
        connect(&scenes, &SceneController::sceneIdChanged, this,
                [&] { note("scene " + std::to_string(scenes.getSceneID())); });
        connect(&scenes, &SceneController::removableDetect, this, [&] { note("drives"); });
        connect(&scenes, &SceneController::updatePreparationChanged, this, [&] { note("preparation"); });
        connect(&scenes, &SceneController::vehicleInfoSetting, this, [&] { note("list"); });
        connect(&scenes, &SceneController::updateSelectedVehicleInfoScreen, this, [&] { note("selected"); });
        connect(&pages, &UpdateSceneController::removableDetectStateChanged, this,
                [&] { note("detect " + std::to_string(pages.getRemovableDetectState())); });
        connect(&pages, &UpdateSceneController::formatStateChanged, this,
                [&] { note(std::string("format ") + (pages.getFormatState() ? "started" : "pending")); });
        connect(&pages, &UpdateSceneController::initPortableUpdateStatus, this, [&] { note("copy page reset"); });
    }

    void note(std::string const& line)
    {
        // The flag is never cleared, so one check at the end covers all recorded lines.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) offGuiThread = true;
        lines.push_back(line);
    }

    std::vector<std::string> lines;
    bool offGuiThread = false;
};

// Fixture around the two shared controllers and one real facade for the whole suite. Tests that
// need controlled answers build their manager or flow on a fake platform instead.
class VehicleScreenTest : public ::testing::Test {
protected:
    // This release() is the unique_ptr's and only hands over ownership, so the suite's teardown
    // has to delete the facade itself.
    static void SetUpTestSuite() { sFacade = HPlatformInterface::create().release(); }
    static void TearDownTestSuite()
    {
        // Here release() is the facade's own shutdown and must come before the delete.
        sFacade->release();
        delete sFacade;
        sFacade = nullptr;
    }

    void SetUp() override { scenes.setPlatform(sFacade); }
    // The controller outlives the facade, so it must not keep the pointer after the test.
    void TearDown() override { scenes.setPlatform(nullptr); }

    SceneController& scenes = *SceneController::getInstance();
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    static HPlatformInterface* sFacade;
};

HPlatformInterface* VehicleScreenTest::sFacade = nullptr;

TEST_F(VehicleScreenTest, TheVehicleManagersChangesFromServiceThreadsArriveOnTheGuiThreadInOrder)
{
    IVehicleScreen& screen = scenes;
    managertest::FakeVehiclePlatform platform;
    platform.infRespCode = 905;
    VehicleManager manager(platform, screen, pages);
    scenes.sendCurrentViewMode(SCENE_LOADING);
    // Runs what the manager's construction and the scene change have queued. The recorder is
    // created afterwards, so none of it shows up in its lines.
    QCoreApplication::processEvents();
    EXPECT_EQ(scenes.getVehicleImagesPath(), "/images");
    Recorder recorder(scenes, pages);

    // The thread stands in for a service. Joining it before the GUI thread handles events also
    // proves that these calls do not wait for the GUI thread, or the join would never return.
    std::thread service([&] {
        manager.onDetectDriverInfo({}, eDetectRemovableDrive::REMOVE);
        manager.onDownloadState(INFDownloadError, 0, 0, 0, 0, 0);
        manager.onUpdateLimited("true");
        manager.onDetectDriverInfo({}, eDetectRemovableDrive::INSERT);
    });
    service.join();
    // The event loop has not run since the calls, so neither a signal nor a new scene may be
    // visible yet.
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_EQ(scenes.getSceneID(), SCENE_LOADING);

    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder.offGuiThread);
    // Four calls give six lines in call order: the removal "drives" and "detect 2", the download
    // error "scene 9", the notice "preparation", and the insertion "drives" and "detect 1".
    EXPECT_THAT(recorder.lines,
                ElementsAre("drives", "detect 2", "scene 9", "preparation", "drives", "detect 1"));

    // The controller outlives this manager.
    scenes.subscribeEvent(0, &manager);
}

// Everything here is called on the GUI thread, so the signals are recorded at once without running
// the event loop.
TEST_F(VehicleScreenTest, TheVehiclePagesShowTheirListAndTheSelectedVehicle)
{
    IVehicleScreen& screen = scenes;
    Recorder recorder(scenes, pages);
    VehicleInfo first, second;
    first.mcode = "M1";
    first.deviceName = "First";
    second.mcode = "M2";

    // The second argument becomes the selected vehicle; the plain list call further down clears
    // that selection again.
    screen.setVehicleInfoListLastMode({first, second}, second);
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "M2");
    EXPECT_EQ(scenes.getLoginVehicleList().size(), 2u);
    screen.setVehicleInfoList({first, second});
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "");
    // Drives are pairs of volume path and record. The path used as key here is what later updates
    // are matched by.
    const StorageDeviceList drives = {{"/media/usb", StorageDeviceInfo("USB", "/media/usb", "sdb", "exFAT", false,
                                                                       16, 8, "UUID")}};
    screen.setSelectedVehicle(first, drives, 0);
    EXPECT_EQ(scenes.getStrSelectedVehicleName(), "First");
    EXPECT_EQ(scenes.getSelectDrivePath(), "/media/usb");
    // Both list calls lead to scene 2 and announce the list; selecting a vehicle leads to scene 3
    // and announces the selection.
    EXPECT_THAT(recorder.lines, ElementsAre("scene 2", "list", "scene 2", "list", "scene 3", "selected"));

    // The format refreshes the selected drive's record by its key; another key changes nothing.
    StorageDeviceInfo formatted("UNTITLED", "/media/UNTITLED", "sdb", "exFAT", false, 16, 16, "NEW");
    scenes.updateSelectedDiskInfo({"/media/other", formatted});
    EXPECT_EQ(scenes.getSelectDiskInfo().front().second.serialNumber, "UUID");
    // The key is still the path from before the format, although the new record already names
    // /media/UNTITLED. The serial number changing from UUID to NEW shows that the record was
    // replaced.
    scenes.updateSelectedDiskInfo({"/media/usb", formatted});
    EXPECT_EQ(scenes.getSelectDiskInfo().front().second.serialNumber, "NEW");

    std::map<int, stPlfData> table;
    table[27].plfFmt = "FAT32";
    table[28].plfFmt = "";
    table[27].plfImgUrl = "https://cdn/plf/head.png";
    table[27].mapImgUrl = "no-slash";
    scenes.setPlfDataMap(table);
    EXPECT_EQ(screen.getPlf_plfFmt(27), "FAT32");
    EXPECT_EQ(screen.getPlf_plfFmt(28), "");

    // The pictures the car list takes from the table: a name only for an address with "/".
    std::string name, url;
    // The name is the part after the last "/", here head.png; the address itself is returned
    // whole.
    scenes.getPlf_plfImgUrl(27, name, url);
    EXPECT_EQ(name, "head.png");
    EXPECT_EQ(url, "https://cdn/plf/head.png");
    // Cleared so that head.png from the previous call cannot be taken for this call's result.
    name.clear();
    scenes.getPlf_mapImgUrl(27, name, url);
    EXPECT_EQ(name, "");
    EXPECT_EQ(url, "no-slash");
    // Key 99 is not in the table, and the caller's string must then stay as it was.
    url = "kept";
    scenes.getPlf_mapImgUrl(99, name, url);
    EXPECT_EQ(url, "kept");
    // The table lives in the shared controller, so it is emptied for the tests that follow.
    scenes.setPlfDataMap({});
}

TEST_F(VehicleScreenTest, TheFormatFlowsChangesFromTheFormatWorkerArriveOnTheGuiThreadInOrder)
{
    managertest::FakeFormatPlatform platform;
    managertest::RecordingUpdateRun run(platform);
    DriveFormatFlow flow(platform, scenes, pages, run);
    const StorageDeviceInfo drive("USB", "/media/usb", "sdb", "exFAT", false, 16, 8, "UUID");
    // The selected drive is the same one, under the same path, that the worker later reports as
    // removed.
    scenes.setSelectedVehicle(VehicleInfo(), {{drive.volumePath, drive}}, 0);
    scenes.sendCurrentViewMode(SCENE_UPDATE_DOWNLOAD);
    // The scene and the format state get known starting values before the recorder exists, so it
    // sees only the flow's changes.
    pages.setFormatState(false);
    Recorder recorder(scenes, pages);

    std::thread worker([&] {
        flow.onFormatState(FormatStateFinish);
        flow.onDetectDriverInfo({{drive.volumePath, drive}}, eDetectRemovableDrive::REMOVE);
    });
    worker.join();
    // Although the worker has finished, the format state stays false until the GUI thread handles
    // its events.
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_FALSE(pages.getFormatState());

    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder.offGuiThread);
    // The format state has to change before the scene does, so the page for scene 86 opens on the
    // new state.
    EXPECT_THAT(recorder.lines, ElementsAre("format started", "scene 86"));
    EXPECT_TRUE(pages.getFormatState());
}

TEST_F(VehicleScreenTest, ThePagesAskTheVehicleSideWhileItRuns)
{
    {
        // The side lives only in this inner block, so the calls after it run with the side
        // destroyed.
        VehicleSide vehicles(*sFacade, scenes, pages);
        const QVariantMap state = pages.getVehicleMatchInfoState();
        // A QVariantMap keeps its keys sorted, so the expected list is alphabetical whatever the
        // order of insertion.
        EXPECT_EQ(state.keys(), (QStringList{"LastModeState", "MatchState", "OtherBrandState", "RegisterState",
                                             "RemovableState", "RepresentativeState", "SameSoftWareState",
                                             "StoragePathState"}));
        // A missing key would also read as 0; the key check above makes this a real value.
        EXPECT_EQ(state.value("MatchState").toInt(), 0);
        // No drive is selected: not back.
        EXPECT_EQ(pages.getStorageDeviceInfoRemoveState(), 0);
        EXPECT_FALSE(scenes.checkDownloadfileInVersion());
        vehicles.stop();
        // Stopping alone already detaches the side from the pages, before its destructor runs.
        EXPECT_TRUE(pages.getVehicleMatchInfoState().isEmpty());
    }
    // Gone with the side: nothing is asked of it any more.
    pages.sendVehicleBackKey();
    // With no side to ask, the controller must return by itself with the plain answer false.
    EXPECT_FALSE(scenes.checkDownloadfileInVersion());
}

} // namespace
