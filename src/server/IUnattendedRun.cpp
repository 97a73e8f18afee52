/*
 * Builds the printed line after the failure is recorded and flushes it at once, so output does not
 * linger in a buffer.
 */
#include "server/IUnattendedRun.h"

#include <cstdio>

void recordUnattendedFailure(IUnattendedRun& run, const std::string& fileName, const std::string& errorKind,
                             const std::string& reason, const std::string& tail)
{
    run.recordFailure(fileName, errorKind, reason);
    const std::string line = run.summary() + tail + "\n\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}
