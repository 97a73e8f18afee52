#include "app/UpdateRun.h"

#include "catalogue/INFFileData.h"

UpdateRun::UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdateVehicle& vehicle, UpdateTimings timings)
    : mContext(facade, screen), mTarget(facade, screen), mRunScreens(screen), mManager(facade, screen, vehicle, timings)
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
