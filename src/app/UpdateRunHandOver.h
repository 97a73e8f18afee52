#pragma once

#include "managers/update/UpdateManager.h"
#include "managers/vehicle/IUpdateRunHandOver.h"

// The update run as the drive and format flow reaches it: the update manager, which outlives it.
class UpdateRunHandOver : public IUpdateRunHandOver {
public:
    explicit UpdateRunHandOver(UpdateManager& run) : mRun(run) {}

    void onUpdateSceneState(int state, int type) override { mRun.onUpdateSceneState(state, type); }
    void stopDownloadThreadFunctionManager() override { mRun.stopDownloadThreadFunctionManager(); }
    void setLastMode() override { mRun.setLastMode(); }
    void setUpdatePhase(int phase) override { mRun.setPhase(static_cast<uint32_t>(phase)); }
    void markDownloadStart() override { mRun.setStartDownloadCrateAtTime(); }

private:
    UpdateManager& mRun;
};
