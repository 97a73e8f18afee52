#include "app/UpdateRun.h"

#include "catalogue/INFFileData.h"

UpdateRun::UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdateVehicle& vehicle, UpdateTimings timings)
    : mPlatform(facade), mContext(mPlatform, screen), mTarget(facade, screen), mRunScreens(screen),
      mManager(mPlatform, screen, vehicle, timings)
{
    INFFileData::setDescriptorContext(&mContext);
}

UpdateRun::~UpdateRun()
{
    INFFileData::setDescriptorContext(nullptr);
}

void UpdateRun::addCollaborators(PlatformCollaborators& collaborators)
{
    collaborators.downloadTarget = &mTarget;
    collaborators.runScreens = &mRunScreens;
}
