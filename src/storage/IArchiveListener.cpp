/*
 * Gives both archive callbacks a default body, so a listener overrides only what it needs: a state
 * is written to the log, a failure passes without a line.
 */
#include "storage/IArchiveListener.h"

#include "core/log/Log.h"

void IArchiveListener::onFileArchiveState(eHUpdateManagerState const& state, int const& index,
                                          unsigned long long const& unzipped, unsigned long long const& total)
{
    __brdebug(LOG_INFO, "onFileArchiveState",
              "[UNZIP][STATE] onFileArchiveState[%d] ,index[%d], unZiped[%llu], totalUnZip[%llu]",
              static_cast<int>(state), index, unzipped, total);
}

void IArchiveListener::onFileArchiveError(UpdateError const&) {}
