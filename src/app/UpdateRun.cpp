/*
 * Builds the update manager in place from the facade, screens, vehicle and timings.
 */
#include "app/UpdateRun.h"

#include "managers/update/IUpdateScreen.h"

UpdateRun::UpdateRun(HPlatformInterface& facade, IUpdateScreen& screen, IUpdatePages& pages, IUpdateVehicle& vehicle,
                     UpdateTimings timings)
    : mManager(facade, screen, pages, vehicle, timings)
{
}
