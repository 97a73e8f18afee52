#pragma once

#include "core/region/Region.h"

#include <atomic>
#include <mutex>

// Any thread: the region under its own mutex, the brands atomic; written on the GUI thread.
// The current region and brand (nRegionType, nBrandType) and the brand of the previous sign-in.
class RegionBrandState {
public:
    Region region() const;
    void setRegion(Region const& region);
    // Makes `region` current; false, changing nothing, when it already is.
    bool changeRegion(int region);

    // Brand numbers (Brand); 3 for none.
    std::atomic<int> brand{3};
    std::atomic<int> previousLoginBrand{3};

private:
    mutable std::mutex mLock;
    Region mRegion;
};
