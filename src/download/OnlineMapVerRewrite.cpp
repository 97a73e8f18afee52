/*
 * Picks the .ver rewrite from entry counts and matches alone, each early return narrowing the
 * cases left for the lines below it.
 */
#include "download/OnlineMapVerRewrite.h"

std::optional<VerRewrite> chooseVerRewrite(EarlierOnlineMapDownload const& earlier)
{
    const bool software = earlier.softwareEntries > 0;
    const bool maps = earlier.mapEntries > 0;
    if (!earlier.softwareWanted) {
        if (!maps) return std::nullopt;
        // A matching map beside unwanted software needs a rewrite that keeps and lists the map
        // only; a matching map alone already is the wanted state.
        if (earlier.mapMatches)
            return software ? std::optional<VerRewrite>({VER_REMAIN_MAP, VER_COPY_MAP}) : std::nullopt;
        return VerRewrite{VER_REMAIN_NONE, VER_COPY_MAP};
    }
    if (!maps) return software ? std::optional<VerRewrite>({VER_REMAIN_NONE, VER_COPY_ALL}) : std::nullopt;
    if (!software) return VerRewrite{earlier.mapMatches ? VER_REMAIN_MAP : VER_REMAIN_NONE, VER_COPY_ALL};
    if (earlier.softwareMatches && earlier.mapMatches) return std::nullopt;
    if (earlier.softwareMatches) return VerRewrite{VER_REMAIN_SW, VER_COPY_ALL};
    return VerRewrite{earlier.mapMatches ? VER_REMAIN_MAP : VER_REMAIN_NONE, VER_COPY_ALL};
}
