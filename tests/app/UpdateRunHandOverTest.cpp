// The update manager with the real drive flow and vehicle side: the format flow hands the run its
// start and its stop.
#include "domain/SceneIds.h"
#include "managers/DriveFormatFakes.h"
#include "managers/UpdateFakes.h"
#include "managers/VehicleFakes.h"
#include "managers/update/UpdateManager.h"
#include "managers/vehicle/DriveFormatFlow.h"
#include "managers/vehicle/VehicleManager.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// Joins a real UpdateManager, VehicleManager and DriveFormatFlow over fake platforms and screens,
// so a call into the manager passes through the real flow and back. The manager and the flow need
// each other: the flow takes the manager when constructed, and SetUp closes the loop with
// setDriveFlow.
class UpdateRunHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const StorageDeviceInfo drive("USB", "/media/usb", "sdb", "exFAT", false, 16, 8, "UUID");
        formatScreen.selectDisks = {{drive.volumePath, drive}};
        // The same drive under the same key as in selectDisks, so its removal concerns a selected
        // drive.
        removed = {{drive.volumePath, drive}};
        manager.setDriveFlow(&flow);
    }

    managertest::FakeUpdatePlatform platform;
    managertest::FakeUpdateScreen screen;
    managertest::FakeVehiclePlatform vehiclePlatform;
    managertest::FakeVehicleScreen vehicleScreen;
    VehicleManager vehicle{vehiclePlatform, vehicleScreen, vehicleScreen};
    UpdateManager manager{platform, screen, screen.pages, vehicle};
    managertest::FakeFormatPlatform formatPlatform;
    managertest::FakeFormatScreen formatScreen;
    // Declared after manager, which its constructor takes by reference.
    DriveFormatFlow flow{formatPlatform, formatScreen, formatScreen, manager};
    StorageDeviceList removed;
};

TEST_F(UpdateRunHandOverTest, AFinishedFormatStartsTheRunsDownload)
{
    manager.onFormatState(FormatStateFinish);
    // Contains lets the start come among other platform calls.
    EXPECT_THAT(platform.calls(), Contains("start"));
    QCoreApplication::processEvents();
    EXPECT_THAT(formatScreen.formatStates, ElementsAre(true));
}

TEST_F(UpdateRunHandOverTest, PullingTheSelectedDriveStopsTheRunAndCancelsItsPhase)
{
    formatScreen.sceneId = SCENE_UPDATE_DOWNLOAD;
    // Set directly, as no run was started here; the cancelled phase below can then come only from
    // the removal.
    manager.setPhase(UpdateManager::PHASE_DOWNLOADING);
    manager.onDetectDriverInfo(removed, eDetectRemovableDrive::REMOVE);
    // ElementsAre fixes the order and allows no further platform call.
    EXPECT_THAT(platform.calls(), ElementsAre("stop", "unzipFinish"));
    EXPECT_EQ(manager.getPhase(), UpdateManager::PHASE_CANCELLED);
    // Lets events queued on this thread run before the shown scenes are checked.
    QCoreApplication::processEvents();
    EXPECT_THAT(formatScreen.scenes, ElementsAre(SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR));
}

TEST_F(UpdateRunHandOverTest, TheVehicleManagerServesTheRunsVehicleSide)
{
    IUpdateVehicle& side = vehicle;
    side.setOneBinary(true);
    EXPECT_TRUE(vehicle.getOneBinary());
    std::vector<std::string> parts;
    side.getDataParsing(parts, "A.1|B.2|");
    // The closing separator adds no empty third part.
    EXPECT_THAT(parts, ElementsAre("A.1", "B.2"));
}

} // namespace
