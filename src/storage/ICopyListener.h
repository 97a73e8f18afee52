#pragma once

#include "storage/UpdateState.h"

#include <string>

// How the copy engine reports a copy run. Called on its monitor and copy threads.
class ICopyListener {
public:
    virtual ~ICopyListener() = default;

    virtual void onFileCopyState(eHUpdateManagerState const& state, int const& index, long long const& copied,
                                 long long const& total, long long const& speed, int const& progress, int const& remain,
                                 std::string const& fileName);
};
