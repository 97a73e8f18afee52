#pragma once

#include "UpdateFakes.h"

#include "catalogue/CatalogueTestSupport.h"
#include "core/FileTestSupport.h"
#include "managers/update/UpdateManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace managertest {

// A manager with fakes of everything it reaches, a download folder in a fresh directory and a
// package descriptor of three files: a plain split archive (index 0, "map.bin" in MAP/DATA, two
// parts), a double-compressed package (index 1, "MAP.EXE" at the root) and a plain single-part
// file (index 2, "sw.img" in SW).
class UpdateTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        mDownloadDir = at("downloads");
        FileUtils::mkdir(mDownloadDir.c_str());
        mPlatform.set(FakeUpdatePlatform::COMMON, inihelper::SECTION_COMMON, inihelper::KEY_STORAGE_FOLDER,
                      mDownloadDir);
        mPlatform.savePath = mDownloadDir;
        mPlatform.descriptor = descriptor();
        mScreen.vehicle = vehicle();
        UpdateTimings run = timings();
        run.clock = [this] {
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(mClockMs.load()));
        };
        mManager = std::make_unique<UpdateManager>(mPlatform, mScreen, mScreen.pages, mVehicle, run);
        mManager->setDriveFlow(&mDriveFlow);
    }

    // Moves the run's clock on.
    void advanceClock(std::chrono::milliseconds by) { mClockMs += by.count(); }

    static UpdateTimings timings()
    {
        UpdateTimings fast;
        fast.spanErrorWait = std::chrono::milliseconds(50);
        return fast;
    }

    static VehicleInfo vehicle()
    {
        VehicleInfo car = cataloguetest::sampleVehicle();
        car.deviceName = "Unit 1";
        car.deviceNameEng = "Unit One";
        car.platformCode = "10";
        car.userAuth = "M";
        car.infDownloadPath = "DL01";
        return car;
    }

    INFFileData descriptor() const
    {
        using cataloguetest::fileRecord;
        INFFileData data;
        data.setVehicleInfo(vehicle());
        data.addDownloadVehicleInfo("UPDATE_VERSION", "2023.1");
        data.addFileRecord(fileRecord("MAP/DATA", "map.bin", "3", "99", "1000", "", "", "2", "map.zip", "600"), false);
        data.addFileRecord(fileRecord("/", "MAP.EXE", "1", "77", "5000", "EU", "EU1", "1", "MAPEXE.zip", "5000"),
                           false);
        data.addFileRecord(fileRecord("SW", "sw.img", "2", "55", "300", "", "", "1", "sw.zip", "300"), false);
        data.setPathToDownloadFiles(mDownloadDir);
        return data;
    }

    // Selects a removable drive at `path` (screens' index 1).
    void selectDrive(std::string const& path)
    {
        StorageDeviceInfo drive("USB1", path, "sdb", "exfat", false, 7.9, 7.0, "S1");
        mScreen.set(mScreen.selectedDrives, StorageDeviceList{{path, drive}});
        mScreen.set(mScreen.diskIndex, 1);
    }

    // Creates `name` below the download folder with some content.
    std::string downloaded(std::string const& name)
    {
        const std::string path = mDownloadDir + "/" + name;
        FileUtils::mkpath(FileUtils::dirname(path.c_str()).c_str());
        testsupport::writeFile(path, "data");
        return path;
    }

    std::string mDownloadDir;
    FakeUpdatePlatform mPlatform;
    FakeUpdateScreen mScreen;
    FakeUpdateVehicle mVehicle;
    FakeDriveFlow mDriveFlow;
    // The run's clock (ms); it stands still unless a test moves it on.
    std::atomic<long long> mClockMs{0};
    std::unique_ptr<UpdateManager> mManager;
};

} // namespace managertest
