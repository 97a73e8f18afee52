/*
 * Passes a run's failure on to the unattended mode's item; nothing is recorded without a started
 * item, or when one failure already stands and `always` is false.
 */
#include "download/DownloadCollaborators.h"

#include "download/IAutoDownloadItem.h"

void DownloadCollaborators::recordTransferFailure(std::string const& filePath, std::string const& errorKind,
                                                  std::string const& reason, std::string const& tail, bool always) const
{
    if (!autoDownloadItem || !autoDownloadItem->isAutoDownloadStarted()) return;
    if (!always && autoDownloadItem->isFailureRecorded()) return;
    recordUnattendedFailure(*autoDownloadItem, filePath, errorKind, reason, tail);
}
