#include "app/UpdateRun.h"

#include "managers/update/IUpdateScreen.h"

UpdateRun::UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdatePages& pages, IUpdateVehicle& vehicle,
                     UpdateTimings timings)
    : mContext(screen, pages), mRunScreens(screen), mManager(facade, screen, pages, vehicle, timings)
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
