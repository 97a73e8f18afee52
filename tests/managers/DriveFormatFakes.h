/*
 * Stands in for the surroundings of DriveFormatFlow in tests: the screens, the platform facade and
 * the update run. Tests set the public fields to script the answers, let the flow run, and read
 * back what it asked for. The platform fake reports format states straight back into the flow, and
 * can hold look-ups so that a test controls when they finish. Calls may come from several threads,
 * so the recorded data is kept under locks, and the flow is called back with none of them held.
 * The run can write into the platform's event list, which puts the calls to both in one order.
 */
#pragma once

#include "FakePlatform.h"
#include "QuietUpdatePages.h"
#include "VehicleFakes.h"

#include "managers/vehicle/DriveFormatFlow.h"
#include "platform/IDriveFormatPlatform.h"
#include "managers/vehicle/IDriveFormatScreen.h"
#include "managers/update/IUpdateRunHandOver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace managertest {

// The screens (the scene controller and the update pages) as the format flow sees them.
class FakeFormatScreen : public IDriveFormatScreen, public QuietUpdatePages, public GuardedFake {
public:
    int getSceneID() const override { return read(sceneId); }
    int scene() const { return read(sceneId); }
    StorageDeviceList getSelectDiskInfo() const override { return read(selectDisks); }
    VehicleInfo getSelectedVehicle() const override { return read(vehicle); }
    // Looks the code up under the lock itself, since the map has to stay unchanged until the
    // result is copied. A code that a test has not entered gives "exFAT".
    std::string getPlf_plfFmt(int code) override
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        const auto found = platformFormats.find(code);
        return found == platformFormats.end() ? "exFAT" : found->second;
    }
    bool getCopyPauseState() const override { return read(copyPaused); }

    void sendCurrentViewMode(int id) override
    {
        // The history and the current scene change in one step, so another thread cannot see the
        // new scene without its entry in `scenes`.
        change([&] {
            scenes.push_back(id);
            sceneId = id;
        });
    }
    void updateSelectedDiskInfo(std::pair<std::string, StorageDeviceInfo> const& drive) override
    {
        // Replaces the details of each selected entry with the same first value. A drive that is
        // not selected changes nothing and is not added.
        change([&] {
            for (auto& selected : selectDisks)
                if (selected.first == drive.first) selected.second = drive.second;
        });
    }
    // As the pages do: stores and announces.
    void setFormatState(bool started) override
    {
        change([&] {
            formatStates.push_back(started);
            ++formatStateSignals;
        });
    }
    // Counts an announcement without a stored state, so the signals can outnumber `formatStates`:
    // setFormatState(true) followed by this call leaves one state and two signals.
    void emitFormatStateChanged() override { change([&] { ++formatStateSignals; }); }
    void setDiskLackOfSpaceInfo(double const& remaining, double const& required, bool) override
    {
        // Keeps the figures of the last call alone; the third argument is ignored.
        change([&] { lackOfSpace = {remaining, required}; });
    }
    void emitInitPortableUpdateStatus() override { change([&] { ++portableResets; }); }


    int sceneId = 5;
    StorageDeviceList selectDisks;
    VehicleInfo vehicle;
    std::map<int, std::string> platformFormats;
    bool copyPaused = false;

    std::vector<int> scenes;
    std::vector<bool> formatStates;
    int formatStateSignals = 0;
    // Stays at -1, -1 until the flow reports a lack of space.
    std::pair<double, double> lackOfSpace{-1, -1};
    int portableResets = 0;
};

// The facade for the format flow. The format itself is scripted: `formatResults` gives the outcome
// of each attempt in turn (the last one repeats); a format reports 62 and then 18 or 21 to the flow
// on the calling thread, as the storage service does through the facade.
class FakeFormatPlatform : public FakePlatform<IDriveFormatPlatform>, public GuardedFake {
public:
    // Records the request and picks the outcome under the lock, then reports the start, fills
    // `formatted` on success, and reports the end. On failure `formatted` is left as it was. A
    // successful format needs a non-empty list, as the new details are copied from its first
    // drive.
    bool requestDoFormat(StorageDeviceList const& list, StorageDeviceInfo& formatted) override
    {
        bool ok;
        {
            std::lock_guard<std::mutex> lock(mStateLock);
            formatRequests.push_back(list);
            formatThreads.push_back(std::this_thread::get_id());
            // With no script every format succeeds. {false, true} fails the first attempt and lets
            // all later ones succeed, because the last entry is never erased.
            ok = formatResults.empty() ? true : formatResults.front();
            if (formatResults.size() > 1) formatResults.erase(formatResults.begin());
            events.push_back("format");
        }
        // Called after the lock is released: the flow may call back into this fake, whose methods
        // take the same non-recursive mutex, and would deadlock otherwise.
        onFormatState(FormatStateStarted);
        if (ok) {
            formatted = list.front().second;
            // The drive comes back with a new serial number and volume name. `attached` is not
            // touched, so a look-up for "UNTITLED" finds the drive only if the test has put it
            // there.
            formatted.serialNumber = "NEW-UUID";
            formatted.volumeName = "UNTITLED";
        }
        onFormatState(ok ? FormatStateFinish : FormatStateError);
        // Noted after the final state report, so events that the flow causes from within that
        // report stand before this one.
        record("format returned");
        return ok;
    }
    StorageDeviceList getRemovableDriveInfo() override { return read(attached); }
    // Counts the look-up and notes its thread, waits while look-ups are held, then uses up a
    // scripted failure or searches `attached`. The first drive with the volume name wins; when the
    // result is false, `out` is unchanged.
    bool getRemovableDriveInfo(std::string const& volumeName, StorageDeviceInfo& out) override
    {
        std::unique_lock<std::mutex> lock(mStateLock);
        ++lookups;
        lookupThreads.push_back(std::this_thread::get_id());
        if (lookupsHeld) {
            ++heldLookups;
            // Wakes waitForAHeldLookup. The same condition variable also signals the release,
            // hence notify_all, with each waiter checking its own condition.
            mLookupGate.notify_all();
            // Waiting gives up the mutex, which lets releaseLookups and the other methods take it
            // in the meantime.
            if (!mLookupGate.wait_for(lock, std::chrono::seconds(5), [this] { return !lookupsHeld; })) {
                lookupHoldTimedOut = true;
                // Ends the hold for everyone after a timeout, so that later look-ups do not each
                // wait another 5 s.
                lookupsHeld = false;
            }
        }
        // Checked after the hold, so a held look-up can still fail. With failedLookups = 2 the
        // first two look-ups fail and the third searches.
        if (failedLookups > 0) {
            --failedLookups;
            return false;
        }
        for (const auto& drive : attached)
            if (drive.second.volumeName == volumeName) {
                out = drive.second;
                return true;
            }
        return false;
    }
    std::vector<INFFileData> getINFFileDataList() override { return read(descriptors); }
    bool requestNetworkState() override { return read(network); }
    void removeOldDownladedData(INFFileData const&, std::string const& folder) override
    {
        // record() locks the same mutex, so it has to finish before the lock below is taken.
        record("remove old " + folder);
        std::lock_guard<std::mutex> lock(mStateLock);
        removalThreads.push_back(std::this_thread::get_id());
    }
    int checkVerFileVectorFlagStatus(std::string const& path) override
    {
        record("ver " + path);
        return read(unfinished);
    }
    void onFormatState(eHUpdateManagerState const& state) override
    {
        // Without a flow the state is dropped; a test has to set `flow` before it expects reports.
        if (flow) flow->onFormatState(state);
    }
    int getFormatClusterSize() override { return 32768; }
    void requestPauseFileCopy() override { record("pause copy"); }

    // Must not be called with mStateLock held, since it takes that lock itself.
    void record(std::string const& event)
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        events.push_back(event);
    }

    // Look-ups wait from now on until released (or, when nobody releases them, 5 s have passed:
    // noted in lookupHoldTimedOut).
    void holdLookups()
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        lookupsHeld = true;
    }
    void releaseLookups()
    {
        std::lock_guard<std::mutex> lock(mStateLock);
        lookupsHeld = false;
        mLookupGate.notify_all();
    }
    // Whether a look-up has come to the hold within 10 s.
    bool waitForAHeldLookup()
    {
        std::unique_lock<std::mutex> lock(mStateLock);
        // Nothing in this class lowers heldLookups, so a look-up that came to an earlier hold
        // satisfies this wait as well.
        return mLookupGate.wait_for(lock, std::chrono::seconds(10), [this] { return heldLookups > 0; });
    }

    // Not owned: the fake only calls it, so the flow must live as long as reports can come.
    DriveFormatFlow* flow = nullptr;
    std::vector<bool> formatResults;
    StorageDeviceList attached;
    int failedLookups = 0;
    int lookups = 0;
    std::vector<std::thread::id> lookupThreads;
    bool lookupsHeld = false;
    int heldLookups = 0;
    bool lookupHoldTimedOut = false;
    std::vector<std::thread::id> removalThreads;
    std::vector<INFFileData> descriptors;
    bool network = true;
    int unfinished = 0;

    std::vector<StorageDeviceList> formatRequests;
    std::vector<std::thread::id> formatThreads;
    std::vector<std::string> events;

private:
    std::condition_variable mLookupGate;
};

// The update run, recording what the flow asks of it: into the platform's event list, or, made
// without one, into a list of its own. Any thread.
class RecordingUpdateRun : public IUpdateRunHandOver {
public:
    RecordingUpdateRun() = default;
    // The platform is kept by pointer and must outlive this object.
    explicit RecordingUpdateRun(FakeFormatPlatform& platform) : mPlatform(&platform) {}

    void onUpdateSceneState(int state, int type) override
    {
        note("scene state " + std::to_string(state) + "," + std::to_string(type));
    }
    bool stopDownloadThreadFunctionManager() override
    {
        note("stop download");
        return true;
    }
    void setLastMode() override { note("last mode"); }
    void setPhase(uint32_t phase) override
    {
        note("phase " + std::to_string(phase));
        // Stored after the note, so the event is already listed when isCancelled() sees the new
        // phase.
        mPhase = phase;
    }
    // True as long as the last phase set is 5; a later phase ends it.
    bool isCancelled() const override { return mPhase == 5; }
    void setStartDownloadCrateAtTime() override { note("download stamp"); }

    // The list of its own.
    std::vector<std::string> events()
    {
        // Hands out a copy made under the lock. It stays empty when a platform was given, as the
        // events then go to that list.
        std::lock_guard<std::mutex> lock(mLock);
        return mEvents;
    }

private:
    void note(std::string const& event)
    {
        // Returns here so that an event lands in one list only, under the lock of that list.
        if (mPlatform) return mPlatform->record(event);
        std::lock_guard<std::mutex> lock(mLock);
        mEvents.push_back(event);
    }

    FakeFormatPlatform* const mPlatform = nullptr;
    // Atomic because phases are written and read without mLock, which guards just the event list.
    std::atomic<uint32_t> mPhase{0};
    std::mutex mLock;
    std::vector<std::string> mEvents;
};

} // namespace managertest
