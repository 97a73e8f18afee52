/*
 * Test doubles for the four interfaces the update manager works against: the platform facade, the
 * screens with their update pages, the vehicle side and the drive flow. A test sets public fields
 * to choose what the manager reads, calls the manager, then compares the text lines or counters
 * its calls left behind. Platform and screen may be reached from service threads as well, so each
 * keeps its log behind a mutex of its own and hands out copies. The update pages write into the
 * screen's log, which gives one order across both. The vehicle and drive flow fakes hold plain
 * fields without a lock.
 */
#pragma once

#include "FakePlatform.h"
#include "QuietUpdatePages.h"

#include "catalogue/CopyFileInfo.h"
#include "catalogue/INFFileData.h"
#include "catalogue/VersionFileControl.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/update/IUpdateDriveFlow.h"
#include "platform/IUpdatePlatform.h"
#include "managers/update/IUpdateScreen.h"
#include "managers/update/IUpdateVehicle.h"

#include <QCoreApplication>
#include <QThread>

#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace managertest {

// The facade as the update manager sees it. Every request is recorded as one line ("start",
// "stop", "unzipFinish", "pause", "resume", "abort", "close", "unzip <archive> > <target> #i",
// "flag <folder>|<file>|1", "dblVer <n> files", "copy <src> > <dst> <size>" per file of a
// submitted block, "copyTotal <delta>", "decompressed", "check <contents>", "vcrm <path> <code>").
// The facade's own event entries pass the event on to the subscribed listeners, as the facade does.
class FakeUpdatePlatform : public FakePlatform<IUpdatePlatform> {
public:
    eDiskInfo getSelectedDiskType() override { return DiskInfo::SSD; }
    void setDownloadOneBinary(bool oneBinary) override { record(std::string("oneBinary ") + (oneBinary ? "1" : "0")); }
    int startDownloadThreadFunction(DownloadRunPlan plan) override
    {
        {
            // The plan is stored in an inner scope because record() takes the same mutex, and a
            // std::mutex locked twice by one thread can deadlock. Storing before recording also
            // means that whoever sees "start" in the log finds the plan's fields already filled.
            std::lock_guard<std::mutex> lock(mFakeLock);
            savePath = plan.downloadFolder;
            choices = plan.choices;
            mapDownload = plan.downloadMap;
            planSubRegion = plan.subRegion;
        }
        record("start");
        return 0;
    }
    void stopDownloadThreadFunction() override { record("stop"); }
    void setExternalStorageState(bool external) override { record(std::string("external ") + (external ? "1" : "0")); }
    bool isCopyState() override { return read(copyState); }
    int getINFFileDataList(int index, INFFileData& out) override
    {
        std::lock_guard<std::mutex> lock(mFakeLock);
        // Only index 0 can yield a descriptor. Any other index, or hasDescriptor switched off,
        // returns 0 and leaves `out` as the caller passed it.
        if (index != 0 || !hasDescriptor) return 0;
        out = descriptor;
        return 1;
    }
    std::string getVehicleImagesPath() override { return "/images"; }
    void getRemovableStorageNavigationVersionInfo(VersionFileControl&, std::string const& path) override
    {
        record("versionFile " + path);
    }
    bool setVerFileVectorFlag(std::string dir, std::string folder, std::string fileName, char flag) override
    {
        // Recorded before the outcome is known, so a refused write shows up in the log too. The
        // line leaves out `dir`: folder "MAP", file "A.BIN" and flag '1' give "flag MAP|A.BIN|1".
        record("flag " + folder + "|" + fileName + "|" + std::string(1, flag));
        // With verData set, the descriptor's own result is returned and flagWritable has no say.
        // The lock covers just the copying of the pointer; the write to the descriptor runs after
        // it is released.
        if (INFFileData* data = read(verData)) return data->setVerFileVectorFlag(dir, folder, fileName, flag);
        return read(flagWritable);
    }
    bool addVerFileDblDecomVector(std::string dir, std::vector<CopyFileInfo>& files, std::string region,
                                  std::string subRegion) override
    {
        // The region pair follows the count: two files for "EU" and "EU007" give "dblVer 2 files
        // EU/EU007". As with the flag, the line is written even when the call then returns false.
        record("dblVer " + std::to_string(files.size()) + " files " + region + "/" + subRegion);
        if (INFFileData* data = read(verData)) return data->addVerFileDblDecomVector(dir, files, region, subRegion);
        return read(linesWritable);
    }
    void requestUnZipArChivedFile(std::string const& archive, std::string const& target, INFFileData,
                                  int index) override
    {
        record("unzip " + archive + " > " + target + " #" + std::to_string(index));
    }
    void requestUnZipArchivedFinish() override { record("unzipFinish"); }
    bool isDoubleCompressedFile(std::string fileName) override
    {
        // The comparison is exact, including case, so "map.exe" does not count as double
        // compressed.
        return fileName == "MAP.EXE" || fileName == "HTML.EXE";
    }
    std::string getDoubleCompressFolder(std::string fileName) override
    {
        // Every name other than "HTML.EXE" falls to "MAP", even one that isDoubleCompressedFile()
        // turns down, so the folder alone does not tell whether a file is double compressed.
        return fileName == "HTML.EXE" ? "HTML" : "MAP";
    }
    bool makeDblDecomCopyFileInfo(std::string const& zipPath, std::string srcDir, std::string dstDir,
                                  std::vector<CopyFileInfo>& files) override
    {
        // The request is logged before the lock is taken, since record() locks the same mutex, and
        // so a listing that fails is visible as well.
        record("list " + zipPath + " " + srcDir + " " + dstDir);
        std::lock_guard<std::mutex> lock(mFakeLock);
        // An unreadable list returns before `files` is touched. An empty innerFiles is a different
        // case: it returns true and adds nothing.
        if (!innerListReadable) return false;
        for (const auto& [name, size] : innerFiles) {
            CopyFileInfo file;
            // Builds one entry per name in innerFiles, with the folder put in front on both sides:
            // "a.bin" with "/s" and "/d" becomes "/s/a.bin" to "/d/a.bin". Entries are appended,
            // so what the caller already had in `files` stays in front of them.
            file.setCopyFileInfo(srcDir + "/" + name, dstDir + "/" + name, size, 7, -1);
            files.push_back(file);
        }
        return true;
    }
    std::unique_ptr<CopyBlockInfo> newCopyBlockInfo() override { return std::make_unique<CopyBlockInfo>(); }
    bool pushCopyFileInfo(CopyBlockInfo& block, std::string& src, std::string& dst, long long size, long long crc,
                          int index) override
    {
        return block.pushCopyFileInfo(src, dst, size, crc, index);
    }
    bool pushCopyFileInfo(CopyBlockInfo& block, std::string& src, std::string& dst, INFFileData const& data,
                          int index) override
    {
        // This overload takes the size from the descriptor at `index` and passes 0 where the other
        // one passes the caller's crc.
        return block.pushCopyFileInfo(src, dst, data.getAgFileSize(index), 0, index);
    }
    bool requestFileCopy(std::unique_ptr<CopyBlockInfo> block, bool) override
    {
        // Nothing is copied: the block's queue is written to the log in order and the call reports
        // success. The block was handed over by value, so it is destroyed when this returns; an
        // empty queue leaves no line at all.
        for (const auto& file : block->mCopyFileInfoQueue)
            record("copy " + file->srcFile + " > " + file->dstFile + " " + std::to_string(file->fileTotalBytes));
        return true;
    }
    void requestAbortFileCopy() override { record("abort"); }
    void requestPauseFileCopy() override { record("pause"); }
    void requestResumeFileCopy() override { record("resume"); }
    void closeCopyService() override { record("close"); }
    void setDecompressCompleted(bool completed) override { record(completed ? "decompressed" : "notDecompressed"); }
    StorageDeviceList getRemovableDriveInfo() override { return read(drives); }
    void getFreeSize(std::string const&, double& total, double& free) override
    {
        // Both figures are read under one lock so that they belong together. They are in units of
        // 10^9 bytes, so 7.9 stands for 7,900,000,000 bytes.
        std::lock_guard<std::mutex> lock(mFakeLock);
        total = driveTotal;
        free = driveFree;
    }
    void initCopyBytes(long long bytes) override { record("copyBytes " + std::to_string(bytes)); }
    void setCopySpeed(long long) override {}
    void setCopyRemainFiles(long long) override {}
    void setCopyRemainSeconds(long long) override {}
    long long getCopyRemainSeconds() override { return read(copyRemainSeconds); }
    void addCopyTotalBytes(long long delta) override { record("copyTotal " + std::to_string(delta)); }
    void setArchiveBytes(long long bytes) override { record("archiveBytes " + std::to_string(bytes)); }
    long long getDownloadReceivedTotalBytes() override { return read(receivedBytes); }
    void onDownloadState(eHUpdateManagerState const& state, long long received, long long total, float speed,
                         int progress, int remain) override
    {
        // The event goes out on the caller's thread and leaves no line in the log. A test that
        // calls this from a service thread therefore has the listeners run on that thread.
        for (IHPlatformListener* listener : listeners(PE_DOWNLOAD))
            listener->onDownloadState(state, received, total, speed, progress, remain);
    }
    void onFileArchiveError(UpdateError const& error) override
    {
        for (IHPlatformListener* listener : listeners(PE_ARCHIVE))
            listener->onFileArchiveError(error);
    }
    int requestDownloadCheck(DownloadCheckInfo const& info) override
    {
        {
            // Stored first and logged after the lock is released, so a thread that finds the
            // "check" line in calls() can rely on lastCheck holding that request.
            std::lock_guard<std::mutex> lock(mFakeLock);
            lastCheck = info;
        }
        record("check " + info.downloadContents);
        return 1;
    }
    void requestToSendVCRM(std::string const& path, std::string const& termCode) override
    {
        record("vcrm " + path + " " + termCode);
    }

    std::vector<std::string> calls()
    {
        // Returns a copy, so a test can walk through the result while a service thread goes on
        // recording.
        std::lock_guard<std::mutex> lock(mFakeLock);
        return mCalls;
    }
    void clearCalls()
    {
        std::lock_guard<std::mutex> lock(mFakeLock);
        mCalls.clear();
    }
    // The recorded calls that start with `prefix`.
    std::vector<std::string> calls(std::string const& prefix)
    {
        // rfind() with position 0 matches at the start of the line and nowhere else. Related names
        // share prefixes: "copy" also finds "copyTotal" and "copyBytes", and "unzip" finds
        // "unzipFinish", so add the blank, as in "copy ", to get one kind.
        std::vector<std::string> found;
        for (const std::string& call : calls())
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        return found;
    }
    // Copies a field under the lock and returns the copy. It must not be called by code that
    // already holds mFakeLock, which is why methods that hold it use the fields directly. For a
    // pointer such as verData just the address is protected, not what it points to.
    template <typename T>
    T read(T const& field)
    {
        std::lock_guard<std::mutex> lock(mFakeLock);
        return field;
    }

    std::string savePath;
    // The descriptor choices and the map side of the last start's plan.
    DescriptorChoices choices;
    bool mapDownload = false;
    std::string planSubRegion;
    // Switched off, the platform reports no descriptor at all, whatever `descriptor` holds.
    bool hasDescriptor = true;
    INFFileData descriptor;
    bool innerListReadable = true;
    // Whether the .ver writes succeed; with `verData` they go to that descriptor's .ver file.
    bool flagWritable = true;
    bool linesWritable = true;
    // Not owned: the descriptor has to outlive its use here. While this is null, flagWritable and
    // linesWritable give the answers.
    INFFileData* verData = nullptr;
    // Name and size in bytes of the files that makeDblDecomCopyFileInfo() lists, in this order.
    std::vector<std::pair<std::string, long long>> innerFiles;
    // The drives the platform finds. The drives chosen on the screen are
    // FakeUpdateScreen::selectedDrives, and setting one list does not change the other.
    StorageDeviceList drives;
    double driveTotal = 0;
    double driveFree = 0;
    bool copyState = true;
    long long copyRemainSeconds = -1;
    long long receivedBytes = 0;
    DownloadCheckInfo lastCheck;

private:
    // Takes the lock itself, so a caller must have released mFakeLock before it gets here.
    void record(std::string const& call)
    {
        std::lock_guard<std::mutex> lock(mFakeLock);
        mCalls.push_back(call);
    }

    std::mutex mFakeLock;
    std::vector<std::string> mCalls;
};

// The screens (the scene controller, and the update pages as `pages`) as the update manager sees
// them: what it reads, and every change to either as one line
// ("scene 26", "status 9", "total 100", "receive 5", "progress 50", "speed 1.5", "remain 10",
// "copyRemain 7", "copyPause 1", "copyErrorFile x", "errorCode 6", "downloadPause",
// "lackOfSpace 7.90 8.00", "complete", "images /x", "startPending",
// "removableDetect", "vehicleInfoChanged", "storageRefresh", "storagePath /x",
// "copyBar 1 2 3 4 5", "forceComplete"), with whether any arrived off the GUI thread.
class FakeUpdateScreen : public IUpdateScreen {
public:
    void setEventListener(IHSceneListener* listener) override { sceneListener = listener; }
    void subscribeEvent(int mask, IHSceneListener* listener) override
    {
        // The mask is kept only for the listener that setEventListener() registered before.
        // Subscribing first, or with another listener, leaves sceneMask at its earlier value,
        // which starts as 0.
        if (listener == sceneListener) sceneMask = mask;
    }

    int getSceneID() const override { return read(sceneId); }
    LoginConstants::eLoginType getLoginType() const override
    {
        return static_cast<LoginConstants::eLoginType>(read(loginType));
    }
    int getSelectedDiskIndex() const override { return read(diskIndex); }
    VehicleInfo getSelectedVehicle() const override { return read(vehicle); }
    QString getStrSelectedVehicleName() const override { return read(vehicleName); }
    Region getRegionType() const override { return read(region); }
    QString getStorageFolder() const override { return read(storageFolder); }
    int getSelectedStorageType() const override { return read(storageType); }
    QString getStorageType() const override { return QString::fromStdString(read(mediumText)); }
    bool isAllowSDCardInfoUserGuideShowHide() const override { return read(sdGuideOff); }
    std::string getSelectDrivePath() const override
    {
        const StorageDeviceList drives = read(selectedDrives);
        // Several drives may be selected, but the path is that of the first. Without a selection
        // the result is an empty string.
        return drives.empty() ? std::string() : drives.front().second.volumePath;
    }
    StorageDeviceList getSelectDiskInfo() const override { return read(selectedDrives); }
    bool isSupportOnlineMap() const override { return read(onlineMap); }
    DescriptorChoices descriptorChoices() const override
    {
        DescriptorChoices choices;
        choices.supportOnlineMap = read(onlineMap);
        choices.downloadSW = read(downloadSW);
        // The dealer mode counts as batch for DM_Batch alone. It is the same field that
        // Pages::getDealerModeJoin() returns, so both views of the mode agree.
        choices.dealerBatch = read(dealerMode) == DM_Batch;
        choices.region = read(region);
        return choices;
    }
    bool isMapDownloadChosen() const override { return read(downloadMap); }
    std::string chosenSubRegionNumber() const override { return read(subRegionNumber); }
    bool isAutoDnStarted() const override { return read(autoStarted); }
    bool checkKOR(QString const&) const override { return read(korean); }
    bool is3depthProcessRegion(int id) const override { return id == 0 || id == 1 || id == 3; }

    void sendCurrentViewMode(int id) override
    {
        // change() locks and unlocks by itself, so the lock for sceneId has to come after it and
        // not around both. From then on getSceneID() returns the new id, as if the page had really
        // been opened.
        change("scene " + std::to_string(id));
        std::lock_guard<std::mutex> lock(mLock);
        sceneId = id;
    }
    void setVehicleImagesPath(QString const& path) override { change("images " + path.toStdString()); }
    void setStartDownloadPending(bool) override { change("startPending"); }
    void setRemovableDetect() override { change("removableDetect"); }
    void emitVehicleInfoChanged() override { change("vehicleInfoChanged"); }
    void refreshStorageSelection() override { change("storageRefresh"); }
    void setStoragePath(QString const& path) override { change("storagePath " + path.toStdString()); }
    void emitPortableFileCopyProgressBar(long long copied, long long total, float speed, int progress,
                                         int remain) override
    {
        std::ostringstream line;
        line << "copyBar " << copied << " " << total << " " << speed << " " << progress << " " << remain;
        change(line.str());
    }
    void sendAutoDownloadForceComplete() override { change("forceComplete"); }

    // The update pages, recording into the same lines.
    class Pages : public QuietUpdatePages {
    public:
        // Keeps a reference to the screen. As a nested class it may call the screen's private
        // change(), which is how page changes land in the same log as scene changes.
        explicit Pages(FakeUpdateScreen& screen) : mScreen(screen) {}

        void setEventListener(IHSceneListener* listener) override { mScreen.updateListener = listener; }
        int getDealerModeJoin() const override { return mScreen.read(mScreen.dealerMode); }
        void setUpdateStatus(int status) override { mScreen.change("status " + std::to_string(status)); }
        // "figures <phase> <done>/<total> <percent>%", then " <speed> B/s" and " <remain> s" when known.
        void setRunProgress(RunProgress const& sample) override
        {
            std::ostringstream line;
            line << "figures " << sample.phase << " " << sample.done << "/" << sample.total << " " << sample.percent()
                 << "%";
            // A negative value means unknown and drops its part of the line; 0 is a known value
            // and is printed. The cast cuts off the fraction: phase 0, 50 of 100, speed 1.9 and
            // remain -1 end in "50% 1 B/s", provided percent() gives 50.
            if (sample.speed >= 0) line << " " << static_cast<long long>(sample.speed) << " B/s";
            if (sample.remain >= 0) line << " " << sample.remain << " s";
            mScreen.change(line.str());
        }
        void setTotalSize(unsigned long size) override { mScreen.change("total " + std::to_string(size)); }
        void setReceiveSize(unsigned long size) override { mScreen.change("receive " + std::to_string(size)); }
        void setDownloadPrograss(int progress, bool) override
        {
            mScreen.change("progress " + std::to_string(progress));
        }
        void setDownloadSpeed(float speed) override
        {
            std::ostringstream line;
            line << "speed " << speed;
            mScreen.change(line.str());
        }
        void setDownRemainTime(int seconds) override { mScreen.change("remain " + std::to_string(seconds)); }
        void setCopyRemainTime(int seconds) override { mScreen.change("copyRemain " + std::to_string(seconds)); }
        void setCopyPauseState(bool paused) override
        {
            mScreen.change(std::string("copyPause ") + (paused ? "1" : "0"));
        }
        void setCopyMessaeState(QString name) override { mScreen.change("copyErrorFile " + name.toStdString()); }
        void setDownloadErrorKind(int code) override { mScreen.change("errorCode " + std::to_string(code)); }
        // As the update pages do: status 3, then the stop back to the manager.
        void sendDownloadPause() override
        {
            // Logged before the manager is called back, so this line stands ahead of whatever the
            // manager changes in response. change() has let go of its lock by then, which lets the
            // manager record from inside the callback.
            mScreen.change("downloadPause");
            if (mScreen.updateListener) mScreen.updateListener->onUpdateSceneState(6, 10);
        }
        void setDiskLackOfSpaceInfo(double const& remaining, double const& required, bool retry) override
        {
            // Two decimals and a full stop make the text comparable: 7.9 and 8 give "lackOfSpace
            // 7.90 8.00", with " retry" at the end when asked for. snprintf() cuts the text at 63
            // characters.
            char line[64];
            std::snprintf(line, sizeof(line), "lackOfSpace %.2f %.2f%s", remaining, required, retry ? " retry" : "");
            mScreen.change(line);
        }
        void setUpdateCompleteData() override { mScreen.change("complete"); }

    private:
        FakeUpdateScreen& mScreen;
    };
    // Built before the fields declared below it, mLock included, so the Pages constructor may
    // store the reference but must not read or record through it.
    Pages pages{*this};

    std::vector<std::string> changes() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mChanges;
    }
    // The changes that start with `prefix`.
    std::vector<std::string> changes(std::string const& prefix) const
    {
        // Matches at the start of the line, so "copy" would collect "copyPause", "copyRemain" and
        // "copyBar" together.
        std::vector<std::string> found;
        for (const std::string& line : changes())
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }
    void clearChanges()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mChanges.clear();
    }
    // Once true it stays true: clearChanges() empties the list but does not reset this flag.
    bool changedOffGuiThread() const { return read(offGuiThread); }
    template <typename T>
    T read(T const& field) const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return field;
    }
    // Both parameters take part in deducing T, so the value must have the field's exact type. A
    // plain literal does not compile for a string field; write std::string("USB") or
    // QString("/x").
    template <typename T>
    void set(T& field, T value)
    {
        std::lock_guard<std::mutex> lock(mLock);
        field = value;
    }

    IHSceneListener* sceneListener = nullptr;
    IHSceneListener* updateListener = nullptr;
    int sceneMask = 0;

    int sceneId = 0;
    int loginType = 1;
    int diskIndex = 0;
    VehicleInfo vehicle;
    QString vehicleName = "Unit 1";
    Region region{"US"};
    QString storageFolder = "/downloads";
    int storageType = 0;
    std::string mediumText = "USB";
    bool sdGuideOff = false;
    StorageDeviceList selectedDrives;
    bool onlineMap = false;
    bool downloadSW = false;
    bool downloadMap = false;
    std::string subRegionNumber;
    bool autoStarted = false;
    bool korean = false;
    int dealerMode = 0;

private:
    // Every recorded change passes through here, those of the pages too. A QCoreApplication must
    // exist, because the thread it lives in is taken as the GUI thread; a call from any other
    // thread is still recorded, but sets offGuiThread.
    void change(std::string const& line)
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) offGuiThread = true;
        mChanges.push_back(line);
    }

    // Mutable so that the const getters can lock it.
    mutable std::mutex mLock;
    std::vector<std::string> mChanges;
    bool offGuiThread = false;
};

// The vehicle manager's part: the single-binary flag, the "|" split, the completion snapshot.
class FakeUpdateVehicle : public IUpdateVehicle {
public:
    bool getOneBinary() const override { return oneBinary; }
    void setOneBinary(bool on) override { oneBinary = on; }
    void getDataParsing(std::vector<std::string>& out, std::string text) override
    {
        // Appends to `out` without clearing it. "a||b" gives "a", "" and "b"; "a|" gives just "a",
        // because getline() finds nothing after the last separator; an empty text gives no piece.
        std::istringstream in(text);
        for (std::string piece; std::getline(in, piece, '|');)
            out.push_back(piece);
    }
    void setUpdateCompleteData() override { ++completions; }

    bool oneBinary = false;
    int completions = 0;
};

// The drive flow: counts what the manager hands it.
class FakeDriveFlow : public IUpdateDriveFlow {
public:
    bool packageFitsSelectedDrive() override
    {
        // Counted before answering, so a test can tell a question that was never asked from one
        // answered with yes.
        ++fitChecks;
        return packageFits;
    }
    void requestFormat() override { ++formatRequests; }
    // States and drive changes are kept as int in order of arrival, so a test can compare them
    // directly with the enum values.
    void onFormatState(eHUpdateManagerState const& state) override { formatStates.push_back(state); }
    void onDetectDriverInfo(StorageDeviceList const&, eDetectRemovableDrive const& change) override
    {
        driveChanges.push_back(change);
    }
    long long selectedRemovableTotalSize() const override { return removableTotalSize; }

    bool packageFits = true;
    int fitChecks = 0;
    int formatRequests = 0;
    std::vector<int> formatStates;
    std::vector<int> driveChanges;
    // In bytes, unlike driveTotal and driveFree of the platform fake, which are in units of 10^9
    // bytes.
    long long removableTotalSize = 0;
};

} // namespace managertest
