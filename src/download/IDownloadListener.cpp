/*
 * Default listener reactions, so a subclass overrides just the reports it needs: states are
 * logged, errors and space shortages ignored.
 */
#include "download/IDownloadListener.h"

#include "core/log/Log.h"

void IDownloadListener::onDownloadState(eHUpdateManagerState const& state, long long bytesReceived,
                                        long long bytesTotal, float speed, int progress, int remain)
{
    // The casts match %llu, so a count of -1 would print as 18446744073709551615; %02f prints
    // speed 1.5 as 1.500000.
    __brdebug(LOG_INFO, "onDownloadState",
              "[DOWNLOAD][STATE] onDownloadState[%d] ReceiveByte[%llu], TotalByte[%llu], speed[%02f] progress[%d], "
              "remian[%d]",
              static_cast<int>(state), static_cast<unsigned long long>(bytesReceived),
              static_cast<unsigned long long>(bytesTotal), static_cast<double>(speed), progress, remain);
}

void IDownloadListener::onDownloadError(UpdateError const&) {}

void IDownloadListener::onDownloadSpaceShort(double, double) {}
