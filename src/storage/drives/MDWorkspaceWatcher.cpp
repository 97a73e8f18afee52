/*
 * Turns the back end's bare change calls into single mount and unmount events. Each call leads to
 * onMountsChanged, which compares a fresh list with mKnown, stores it and passes the differences
 * to the handler; mLock keeps this apart from the start and end of a format.
 */
#include "storage/drives/MDWorkspaceWatcher.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "storage/drives/IDriveBackend.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

// An entry that no longer compares equal, even at the same path, comes out as REMOVE and then
// INSERT.
std::vector<VolumeChange> diffMountedVolumes(const std::vector<MountedVolume>& before,
                                             const std::vector<MountedVolume>& after)
{
    std::vector<VolumeChange> changes;
    const auto contains = [](const std::vector<MountedVolume>& list, const MountedVolume& volume) {
        return std::find(list.begin(), list.end(), volume) != list.end();
    };
    for (const MountedVolume& volume : before)
        if (!contains(after, volume)) changes.push_back({volume, eDetectRemovableDrive::REMOVE});
    for (const MountedVolume& volume : after)
        if (!contains(before, volume)) changes.push_back({volume, eDetectRemovableDrive::INSERT});
    return changes;
}

MDWorkspaceWatcher::MDWorkspaceWatcher(IDriveBackend& backend, std::atomic<bool>& formatRunning, Handler handler)
    : mBackend(backend), mFormatRunning(formatRunning), mHandler(std::move(handler)), mKnown(backend.mountedVolumes())
{
    // mKnown is filled by now, so volumes already mounted are not reported.
    mBackend.watch([this] {
        if (QThread::currentThread() == thread())
            onMountsChanged();
        else
            QMetaObject::invokeMethod(
                this, [this] { onMountsChanged(); }, Qt::QueuedConnection);
    });
}

MDWorkspaceWatcher::~MDWorkspaceWatcher()
{
    // Stops the calls into this object before its members go; the back end must still exist.
    mBackend.watch(nullptr);
}

void MDWorkspaceWatcher::formatStarted()
{
    std::lock_guard<std::mutex> lock(mLock);
    mFormatRunning = true;
}

void MDWorkspaceWatcher::formatFinished()
{
    std::lock_guard<std::mutex> lock(mLock);
    // Read before the flag falls: a notification that comes late then finds no difference.
    mKnown = mBackend.mountedVolumes();
    mFormatRunning = false;
}

void MDWorkspaceWatcher::onMountsChanged()
{
    std::vector<VolumeChange> changes;
    {
        std::lock_guard<std::mutex> lock(mLock);
        std::vector<MountedVolume> now = mBackend.mountedVolumes();
        changes = diffMountedVolumes(mKnown, now);
        mKnown = std::move(now);
        if (mFormatRunning) {
            for (const VolumeChange& change : changes)
                __brdebug(LOG_DEBUG,
                          change.change == eDetectRemovableDrive::INSERT ? "didActivateApp" : "didDeactivateApp",
                          "format running, %s ignored", logtext::lastFileName(change.volume.path).c_str());
            return;
        }
    }
    // The lock is free here, so the handler may start or end a format without a deadlock.
    for (const VolumeChange& change : changes) {
        const char* handler = change.change == eDetectRemovableDrive::INSERT ? "didActivateApp" : "didDeactivateApp";
        __brdebug(LOG_DEBUG, handler, "%s", handler);
        mHandler(change);
    }
}
