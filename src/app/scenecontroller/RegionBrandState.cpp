/*
 * Guards the current region with a mutex, for plain reads and writes and for a write that reports
 * whether it changed anything.
 */
#include "app/scenecontroller/RegionBrandState.h"

Region RegionBrandState::region() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mRegion;
}

void RegionBrandState::setRegion(Region const& region)
{
    std::lock_guard<std::mutex> lock(mLock);
    mRegion = region;
}

bool RegionBrandState::changeRegion(int region)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (mRegion == region) return false;
    mRegion = Region(region);
    return true;
}
