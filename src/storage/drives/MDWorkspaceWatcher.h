#pragma once

#include "storage/StorageDeviceInfo.h"
#include "storage/drives/VolumeDescription.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class IDriveBackend;

struct VolumeChange {
    MountedVolume volume;
    eDetectRemovableDrive change;
};

// What changed from one list of mounted volumes to the next: the unmounted ones first (in the
// old order), then the mounted ones (in the new order).
std::vector<VolumeChange> diffMountedVolumes(const std::vector<MountedVolume>& before,
                                             const std::vector<MountedVolume>& after);

// Watches the back end's mounts on the thread that made it (the GUI thread) and passes every mount
// and unmount on, unless a format runs: a format unmounts and mounts the drive again, and those
// changes are taken in silently, also when they are noticed only after the format.
class MDWorkspaceWatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const VolumeChange&)>;

    MDWorkspaceWatcher(IDriveBackend& backend, std::atomic<bool>& formatRunning, Handler handler);
    ~MDWorkspaceWatcher() override;

    // Brackets a format: from formatStarted until formatFinished no change is passed on, and the
    // mounts as they are when the format ends count as known.
    void formatStarted();
    void formatFinished();

private:
    void onMountsChanged();

    IDriveBackend& mBackend;
    std::atomic<bool>& mFormatRunning;
    Handler mHandler;
    std::mutex mLock;
    std::vector<MountedVolume> mKnown;
};
