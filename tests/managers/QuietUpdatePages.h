/*
 * Gives the calls of the update page interface bodies that do nothing, so a fake derived from this
 * class writes out just the calls its tests observe. The class has no fields, so a value handed to
 * a setter cannot be read back later.
 */
#pragma once

#include "managers/update/IUpdatePages.h"
#include "managers/update/RunFigures.h"

namespace managertest {

// The update pages with every change ignored and every read answering the start value; a
// manager's fake screen overrides what its tests look at.
class QuietUpdatePages : public IUpdatePages {
public:
    // The listener is dropped here. A fake that has to fire page events must override this and
    // keep the pointer.
    void setEventListener(IHSceneListener*) override {}
    int getDealerModeJoin() const override { return 0; }
    // Not tied to setCopyPauseState(): after setCopyPauseState(true) this still answers false. A
    // fake that needs a working pause must override both and hold the flag itself.
    bool getCopyPauseState() const override { return false; }
    void setCopyPauseState(bool) override {}
    void setRunProgress(RunProgress const&) override {}
    void setUpdateStatus(int) override {}
    void setTotalSize(unsigned long) override {}
    void setReceiveSize(unsigned long) override {}
    void setDownloadPrograss(int, bool) override {}
    void setDownloadSpeed(float) override {}
    void setDownRemainTime(int) override {}
    void setCopyRemainTime(int) override {}
    void sendDownloadPause() override {}
    void setCopyMessaeState(QString) override {}
    void setDownloadErrorKind(int) override {}
    void setDiskLackOfSpaceInfo(double const&, double const&, bool) override {}
    void setUpdateCompleteData() override {}
    void setOtherBrandPortableJoin(bool) override {}
    void setFormatState(bool) override {}
    void emitFormatStateChanged() override {}
    void emitInitPortableUpdateStatus() override {}
    void setRemovableDetectState(int) override {}
    void emitSelectVehicleNetWorkJoin() override {}
};

} // namespace managertest
