/*
 * Each test gets a fresh manager built on the two fakes, plus makers for vehicles and drive
 * folders. Cars, drives and screen values are set before signIn(), since its run draws on them.
 * signIn() sends the login-complete event and lets settle() run what is queued for the GUI thread,
 * so results can be checked right after it.
 */
#pragma once

#include "VehicleFakes.h"

#include "domain/ApplicationContext.h"
#include "managers/vehicle/VehicleManager.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace managertest {

inline void settle()
{
    QCoreApplication::processEvents();
}

inline VehicleInfo car(std::string brand, std::string mcode, std::string name, bool registered = true,
                std::string userKind = "user")
{
    VehicleInfo info;
    info.brand = std::move(brand);
    info.mcode = std::move(mcode);
    info.deviceName = std::move(name);
    info.isRegistered = registered;
    info.userKind = std::move(userKind);
    info.mediaType = "SD";
    // Built from info.deviceName because name has been moved from by now; "Beta" gives "Beta.inf".
    info.commonInfoName = info.deviceName + ".inf";
    return info;
}

// A car whose index pattern matches the software version "AB.CD.<n>...".
inline VehicleInfo swCar(std::string brand, std::string mcode, std::string name, std::string pattern)
{
    VehicleInfo info = car(std::move(brand), std::move(mcode), std::move(name));
    info.swVersionIndex = std::move(pattern);
    return info;
}

// A vehicle manager on the fake facade and screens, in Canada, after a first run.
class VehicleManagerTest : public ::testing::Test {
protected:
    static constexpr int COMMON = FakeVehiclePlatform::COMMON;

    void SetUp() override
    {
        ApplicationContext::getInstance()->setRegion("CA");
        testsupport::clearLog();
        platform.set(COMMON, inihelper::SECTION_COMMON, inihelper::KEY_FIRST_RUNNING, "2026-01-01.10:00:00");
        manager = std::make_unique<VehicleManager>(platform, screen, screen);
    }
    void TearDown() override
    {
        // Queued work runs while the manager still exists. The thread check comes after the reset,
        // so changes made during destruction count too.
        settle();
        manager.reset();
        EXPECT_FALSE(screen.changedOffGuiThread);
    }

    // A folder acting as a drive, with a software-version file when `version` is not empty.
    StorageDeviceInfo addDrive(std::string const& version)
    {
        // Numbered by the current drive count: drive0, then drive1.
        const QString root = drivesDir.path() + "/drive" + QString::number(platform.drives.size());
        QDir().mkpath(root + "/swversion");
        if (!version.empty()) {
            QFile file(root + "/swversion/swversion.info");
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(version + "\n"));
        }
        StorageDeviceInfo drive("USB", root.toStdString(), "disk2", "exFAT", false, 16.0, 8.0, "serial-1");
        // Only the list grows; the manager is not told, so an insert test calls
        // onDetectDriverInfo() itself.
        platform.drives.emplace_back(drive.volumePath, drive);
        return drive;
    }

    void signIn(int action = VMA_OK)
    {
        manager->onSceneState(VEHICLEM, VMSS_LoginComplete + action);
        settle();
    }

    QTemporaryDir drivesDir;
    FakeVehiclePlatform platform;
    FakeVehicleScreen screen;
    // Declared after the fakes it refers to, so it is destroyed before them.
    std::unique_ptr<VehicleManager> manager;
};

} // namespace managertest
