#pragma once

#include "storage/UpdateState.h"

// How the archive service reports unpacking: states with their figures, and failures. Called on
// the service's publish thread.
class IArchiveListener {
public:
    virtual ~IArchiveListener() = default;

    virtual void onFileArchiveState(eHUpdateManagerState const& state, int const& index,
                                    unsigned long long const& unzipped, unsigned long long const& total);
    virtual void onFileArchiveError(UpdateError const& error);
};
