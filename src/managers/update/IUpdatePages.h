#pragma once

#include <QString>

class IHSceneListener;
struct RunProgress;

// What the managers read and change of the update pages (download, unpacking, copy, format,
// completion): the update pages' controller implements it. The getters may be called from any
// thread; the managers make every change on the GUI thread, where each property change emits its
// change signal.
class IUpdatePages {
public:
    virtual ~IUpdatePages() = default;

    // The one listener of the pages' events (the update manager).
    virtual void setEventListener(IHSceneListener* listener) = 0;
    // An eDealerMode value.
    virtual int getDealerModeJoin() const = 0;
    // nCopyPauseState: the run is held after a network error (no change signal).
    virtual bool getCopyPauseState() const = 0;
    virtual void setCopyPauseState(bool paused) = 0;

    // The figures of the run's page, one sample of the phase it names; the run's sizes (MiB),
    // progress (%), speed (MiB/s) and remaining seconds follow it.
    virtual void setRunProgress(RunProgress const& sample) = 0;
    // The run's status and figures one by one.
    virtual void setUpdateStatus(int status) = 0;
    virtual void setTotalSize(unsigned long size) = 0;
    virtual void setReceiveSize(unsigned long size) = 0;
    virtual void setDownloadPrograss(int progress, bool force = true) = 0;
    virtual void setDownloadSpeed(float speed) = 0;
    virtual void setDownRemainTime(int seconds) = 0;
    // The copy's remaining seconds: the same value, announced with copyRemainTimeChanged.
    virtual void setCopyRemainTime(int seconds) = 0;
    // nUpdateStatus 3 (paused), and the download stop passed back to the listener.
    virtual void sendDownloadPause() = 0;

    // Read by the pages when they open (no change signal): the file whose copy failed, the kind of
    // the last download failure (1 file size, 5 archive parts, 6 download), the lack-of-space sizes
    // (GB) and whether freeing space on the drive lets the run go on (`retry`: the drive as a whole
    // holds the update), the completion snapshot and the other-brand flag.
    virtual void setCopyMessaeState(QString copyErrorFileName) = 0;
    virtual void setDownloadErrorKind(int kind) = 0;
    virtual void setDiskLackOfSpaceInfo(double const& remaining, double const& required, bool retry) = 0;
    virtual void setUpdateCompleteData() = 0;
    virtual void setOtherBrandPortableJoin(bool join) = 0;

    // nFormatState (false while a drive is formatted) with its change signal, and the signal alone.
    virtual void setFormatState(bool ready) = 0;
    virtual void emitFormatStateChanged() = 0;
    // The portable-device copy page returns to its ready state.
    virtual void emitInitPortableUpdateStatus() = 0;
    // The vehicle manager's last drive event (eDetectRemovableDrive), and the vehicle network popup.
    virtual void setRemovableDetectState(int state) = 0;
    virtual void emitSelectVehicleNetWorkJoin() = 0;
};
