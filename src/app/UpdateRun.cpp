#include "app/UpdateRun.h"

#include "managers/update/IUpdateScreen.h"

UpdateRun::UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdatePages& pages, IUpdateVehicle& vehicle,
                     UpdateTimings timings)
    : mScreen(screen), mManager(facade, screen, pages, vehicle, timings)
{
}

void UpdateRun::addCollaborators(PlatformCollaborators& collaborators)
{
    // The screens a run shows by itself (the lack of space for the download).
    collaborators.runScreens = &mScreen;
}
