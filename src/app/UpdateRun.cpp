#include "app/UpdateRun.h"

#include "managers/update/IUpdateScreen.h"

UpdateRun::UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdateVehicle& vehicle, UpdateTimings timings)
    : mContext(screen), mRunScreens(screen), mManager(facade, screen, vehicle, timings)
{
}

void UpdateRun::addCollaborators(PlatformCollaborators& collaborators)
{
    collaborators.runScreens = &mRunScreens;
}

void RunScreens::sendCurrentViewMode(int sceneId)
{
    mScreen.sendCurrentViewMode(sceneId);
}
