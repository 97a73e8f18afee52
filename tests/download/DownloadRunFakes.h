#pragma once

#include "catalogue/CopyFileInfo.h"
#include "core/file/FileUtils.h"
#include "domain/VehicleInfo.h"
#include "download/DownloadRunPlan.h"
#include "download/ICopyEngine.h"
#include "download/IDownloadErrorLog.h"
#include "download/IUnzipRun.h"
#include "download/InternetService.h"
#include "server/errorlog/ErrorLog.h"
#include "storage/ICopyListener.h"
#include "storage/drives/IDriveQueries.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What a download run reaches outside the download engine, as tests set it up and watch it.
namespace downloadtest {

// The copy engine: keeps every block handed to it, with its files and whether it woke the copy.
class FakeCopyEngine : public ICopyEngine {
public:
    struct Init {
        std::string source, destination;
        long long total;
        bool oneBinary;
        std::string verFile;
    };
    struct Queued {
        std::vector<CopyFileInfo> files;
        long long totalBytes;
        bool notify;
    };
    // Log of the calls in order: "init" and "request".
    void initCopyService(std::string const& source, std::string const& destination, long long total, bool oneBinary,
                         std::string const& verFile) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        inits.push_back({source, destination, total, oneBinary, verFile});
        calls.push_back("init");
    }
    std::unique_ptr<CopyBlockInfo> newCopyBlockInfo() override
    {
        if (refuseBlocks) return nullptr;
        ++blocksMade;
        return std::make_unique<CopyBlockInfo>();
    }
    bool pushCopyFileInfo(CopyBlockInfo& block, std::string& source, std::string& destination, long long size,
                          long long crc, int index) override
    {
        return !refusePushes && block.pushCopyFileInfo(source, destination, size, crc, index);
    }
    bool requestFileCopy(std::unique_ptr<CopyBlockInfo> block, bool notify) override
    {
        if (!block) return false;
        std::lock_guard<std::mutex> lock(mLock);
        Queued queued{{}, block->mBlockTotalBytes, notify};
        for (const auto& info : block->mCopyFileInfoQueue)
            queued.files.push_back(*info);
        blocks.push_back(std::move(queued));
        calls.push_back("request");
        return true;
    }
    bool statusCopyService() override { return !paused; }

    std::vector<Queued> queuedBlocks()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return blocks;
    }

    bool paused = false;
    bool refuseBlocks = false;
    bool refusePushes = false;
    std::atomic<int> blocksMade{0};
    std::vector<Init> inits;
    std::vector<std::string> calls;

private:
    std::mutex mLock;
    std::vector<Queued> blocks;
};

// The user's choices as a test sets them for the run's plan.
struct FakeRunChoices {
    bool downloadMap = true;
    std::string subRegion;
    AuthenticationConstants::eUserType userType = AuthenticationConstants::eUserType::member;
};

// The drives a run asks about, and the plan made of the folder and drive a test sets.
class FakeTarget : public IDriveQueries {
public:
    bool getRemovableDriveInfo(std::string path, StorageDeviceInfo&) override
    {
        ++driveLooks;
        return drivePresent && path == drivePath;
    }
    void getFreeSize(std::string const&, double& total, double& free) override
    {
        total = 1000;
        free = freeGB;
    }
    // Without `choices` the run takes no map-only choice, no sub-region and no signed-in user.
    DownloadRunPlan plan(eDiskInfo disk = DiskInfo::SSD, FakeRunChoices const* choices = nullptr) const
    {
        DownloadRunPlan plan;
        plan.downloadFolder = storageFolder;
        plan.disk = disk;
        plan.driveIndex = diskIndex;
        plan.drivePath = drivePath;
        if (choices) {
            plan.downloadMap = choices->downloadMap;
            plan.subRegion = choices->subRegion;
            plan.userType = choices->userType;
        }
        return plan;
    }

    std::string storageFolder;
    int diskIndex = 0;
    std::string drivePath;
    bool drivePresent = true;
    std::atomic<int> driveLooks{0};
    double freeGB = 1000;
};

class FakeErrorLog : public IDownloadErrorLog {
public:
    void addState(errorlog::ErrorLog const& record) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        records.push_back(record.typeString() + " " + record.paramsString());
    }
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return records;
    }

private:
    std::mutex mLock;
    std::vector<std::string> records;
};

class FakeUnzipRun : public IUnzipRun {
public:
    void requestUnZipArchivedFinish() override
    {
        ++finished;
        if (onFinish) onFinish();
    }
    std::atomic<int> finished{0};
    // Runs in the middle of a restart, between its stop and its start.
    std::function<void()> onFinish;
};

class FakeCopyListener : public ICopyListener {
public:
    void onFileCopyState(eHUpdateManagerState const& state, int const&, long long const&, long long const&,
                         long long const&, int const&, int const&, std::string const&) override
    {
        states.push_back(state);
    }
    std::vector<int> states;
};

// The vehicle whose package descriptor the update server keeps under `code`.
inline VehicleInfo packageVehicle(const std::string& code)
{
    VehicleInfo vehicle;
    vehicle.commonInfoName = "CARX.inf";
    vehicle.destPath = "CARX";
    vehicle.mcode = "MC01";
    vehicle.swVersion = "SW1.2.3";
    vehicle.infDownloadPath = code;
    return vehicle;
}

// The environment of the descriptor of packageVehicle("DL1"): three files of `totalSize` bytes in
// all, under the host folder `downloadRoot`, to go below "CARX".
inline nlohmann::json packageEnvironment(const std::string& downloadRoot, long long totalSize)
{
    return {{"sums", ""},
            {"modelPrefix", "MP"},
            {"commonPrefix", "CP"},
            {"downloadPrefix", "DP"},
            {"updateVersion", "2025.1"},
            {"downloadFileCnt", "3"},
            {"downloadFileSize", std::to_string(totalSize)},
            {"destRootPath", "CARX"},
            {"downloadRootPath", downloadRoot},
            {"agZipNameExt", "1"},
            {"isOnlineNavi", "N"},
            {"downloadCode", "DL1"}};
}

// The route table and interface the connectivity check reads, in `folder`: one interface with a
// default route while online, none while offline. Restores the system's tables when it goes.
class FakeNetwork {
public:
    explicit FakeNetwork(std::string folder) : mFolder(std::move(folder))
    {
        FileUtils::mkpath((mFolder + "/proc").c_str());
        FileUtils::mkpath((mFolder + "/sys/eth0").c_str());
        std::ofstream(mFolder + "/sys/eth0/flags") << "0x1003\n";
        std::ofstream(mFolder + "/sys/eth0/operstate") << "up\n";
        std::ofstream(mFolder + "/proc/ipv6_route");
        setOnline(true);
        InternetService::getInstance().setNetworkPaths(mFolder + "/proc", mFolder + "/sys");
    }
    ~FakeNetwork() { InternetService::getInstance().setNetworkPaths("/proc/net", "/sys/class/net"); }
    FakeNetwork(const FakeNetwork&) = delete;
    FakeNetwork& operator=(const FakeNetwork&) = delete;

    void setOnline(bool online)
    {
        std::ofstream route(mFolder + "/proc/route", std::ios::trunc);
        route << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        if (online) route << "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    }

private:
    std::string mFolder;
};

} // namespace downloadtest
