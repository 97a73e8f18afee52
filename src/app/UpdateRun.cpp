#include "app/UpdateRun.h"

#include "catalogue/INFFileData.h"
#include "managers/update/IUpdateScreen.h"

UpdateRun::UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdateVehicle& vehicle, UpdateTimings timings)
    : mPlatform(facade), mContext(mPlatform, screen), mRunScreens(screen), mManager(mPlatform, screen, vehicle, timings)
{
    INFFileData::setDescriptorContext(&mContext);
}

UpdateRun::~UpdateRun()
{
    INFFileData::setDescriptorContext(nullptr);
}

void UpdateRun::addCollaborators(PlatformCollaborators& collaborators)
{
    collaborators.runScreens = &mRunScreens;
}

void RunScreens::sendCurrentViewMode(int sceneId)
{
    mScreen.sendCurrentViewMode(sceneId);
}
