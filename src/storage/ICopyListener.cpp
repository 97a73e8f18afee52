/*
 * Gives the copy callback a default body that writes the figures it receives to the log unchanged,
 * so a listener that does not override it still leaves a trace of the run.
 */
#include "storage/ICopyListener.h"

#include "core/log/Log.h"

void ICopyListener::onFileCopyState(eHUpdateManagerState const& state, int const& index, long long const& copied,
                                    long long const& total, long long const& speed, int const& progress,
                                    int const& remain, std::string const& fileName)
{
    __brdebug(LOG_INFO, "onFileCopyState",
              "[COPY][FILE][STATE] state[%d], index[%d], copied[%lld], total[%lld], speed[%lld], progress[%d], "
              "remain[%d], fileName[%s]",
              static_cast<int>(state), index, copied, total, speed, progress, remain, fileName.c_str());
}
