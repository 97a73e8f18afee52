#include "app/UpdateRun.h"

UpdateRun::UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdateVehicle& vehicle, UpdateTimings timings)
    : mContext(facade, screen), mTarget(facade, screen), mRunScreens(screen), mManager(facade, screen, vehicle, timings)
{
}

void UpdateRun::addCollaborators(PlatformCollaborators& collaborators)
{
    collaborators.downloadTarget = &mTarget;
    collaborators.runScreens = &mRunScreens;
}
