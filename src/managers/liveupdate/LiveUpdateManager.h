#pragma once

#include "managers/scene/IHSceneListener.h"
#include "platform/IHPlatformListener.h"
#include "platform/liveupdate/LiveUpdateConstants.h"

#include <string>

class ILiveUpdatePlatform;
class ILiveUpdateScreen;

// What the self-update check decides.
enum class LiveUpdateDecision {
    Continue,  // no update: the program goes on
    Upgrade,   // a newer release: start the self-update program
    Downgrade, // an older release that allows it: start the self-update program
    NoNetwork, // the descriptor could not be fetched
};

// The start-up check for a newer release of the program. Created on the GUI thread at start-up,
// used there; it receives no facade event.
class LiveUpdateManager : public IHPlatformListener, public IHSceneListener {
public:
    // Results of checkNewVersion.
    static constexpr int STARTED = 1;
    static constexpr int GO_ON = 0;
    static constexpr int NO_NETWORK = -1;

    // Registers with the facade (events 16, of which none is sent).
    LiveUpdateManager(ILiveUpdatePlatform& platform, ILiveUpdateScreen& screen);

    // Fetches the descriptor, applies its unsupported regions and decides. STARTED when the
    // self-update program runs (the caller quits), NO_NETWORK when the descriptor could not be
    // fetched (the caller shows the no-network page), GO_ON otherwise.
    int checkNewVersion(std::string const& ownVersion);

    // The decision for a descriptor `state`, the running `current` version and the release's
    // `release` version: only a fetched descriptor (OK) whose versions are both dotted numbers
    // can lead to an update, newer part by part, or older with `allowDowngrade`.
    static LiveUpdateDecision decide(eHLiveUpdateState state, std::string const& current, std::string const& release,
                                     bool allowDowngrade);

private:
    void applyUnsupportedRegions(std::string const& unsupported);
    void applyDowngradeLanguage(std::string const& release);
    bool startQuillon(std::string const& current);

    ILiveUpdatePlatform& mPlatform;
    ILiveUpdateScreen& mScreen;
};
