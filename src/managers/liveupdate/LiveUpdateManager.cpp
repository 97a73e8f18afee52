/*
 * Runs the start-up update check. checkNewVersion fetches the release descriptor, applies its
 * region list, lets decide compare the two versions and then acts on the decision. The region step
 * comes first and can move the screens to US, so the downgrade step, which reads the region, sees
 * the corrected one. decide is static and changes no state; the other steps act through the
 * platform and screen references, which have to outlive the manager.
 */
#include "managers/liveupdate/LiveUpdateManager.h"

#include "core/log/Log.h"
#include "platform/ILiveUpdatePlatform.h"
#include "managers/liveupdate/ILiveUpdateScreen.h"
#include "managers/liveupdate/ProgramVersion.h"
#include "platform/ConfigScript.h"
#include "server/errorlog/ErrorLog.h"

#include <algorithm>

namespace {

constexpr char kFunction[] = "checkNewVersion";

// The one release that does not speak Russian or Turkish in Europe.
constexpr char kReleaseWithoutEuropeanRuTr[] = "2404260214";

std::string withoutCharacter(std::string text, char removed)
{
    text.erase(std::remove(text.begin(), text.end(), removed), text.end());
    return text;
}

// The code of the screens' region; "KR" for a number outside 1-14.
std::string regionName(int region)
{
    return region >= REGION_US && region <= REGION_MX ? std::string(Region(region)) : "KR";
}

} // namespace

LiveUpdateManager::LiveUpdateManager(ILiveUpdatePlatform& platform, ILiveUpdateScreen& screen)
    : mPlatform(platform), mScreen(screen)
{
    mPlatform.setEventListener(this);
    mPlatform.subscribeEvent(PE_LIVEUPDATE, this);
}

LiveUpdateDecision LiveUpdateManager::decide(eHLiveUpdateState state, std::string const& current,
                                             std::string const& release, bool allowDowngrade)
{
    // Only OK leaves this switch and reaches the version comparison. NotAsked, the value
    // checkNewVersion starts with, ends in the default branch and means no update.
    switch (state) {
    case eHLiveUpdateState::OK: break;
    case eHLiveUpdateState::NetworkError:
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][VERSION][ERROR] LiveUpdate NetworkError");
        return LiveUpdateDecision::NoNetwork;
    case eHLiveUpdateState::ParsingError:
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][VERSION][ERROR] LiveUpdate ParsingError");
        return LiveUpdateDecision::Continue;
    case eHLiveUpdateState::InfoFileError:
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][VERSION][ERROR] LiveUpdate InfoFileError");
        return LiveUpdateDecision::Continue;
    default: return LiveUpdateDecision::Continue;
    }
    const auto running = ProgramVersion::parse(current);
    if (!running) {
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][VERSION][ERROR] current version [%s] is no version", current.c_str());
        return LiveUpdateDecision::Continue;
    }
    const auto offered = ProgramVersion::parse(release);
    if (!offered) {
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][VERSION][ERROR] release version [%s] is no version", release.c_str());
        return LiveUpdateDecision::Continue;
    }
    // Running 1.9 against offered 1.10 gives -1, an upgrade. Equal versions give 0 and continue
    // even when a downgrade is allowed, so the same release is not installed over itself.
    const int order = running->compare(*offered);
    if (order < 0) {
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][VERSION][UPGRADE] new version is ready to update, current: %s, new: %s",
                  current.c_str(), release.c_str());
        return LiveUpdateDecision::Upgrade;
    }
    if (order > 0 && allowDowngrade) {
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][VERSION][DOWNGRADE] ready to downgrade, current: %s, new: %s",
                  current.c_str(), release.c_str());
        return LiveUpdateDecision::Downgrade;
    }
    return LiveUpdateDecision::Continue;
}

int LiveUpdateManager::checkNewVersion(std::string const& ownVersion)
{
    eHLiveUpdateState state = eHLiveUpdateState::NotAsked;
    std::string release, unsupported;
    const bool allowDowngrade = mPlatform.requestNewVtlAppVersionInfo(state, release, unsupported);
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][VERSION] state: %d, newVersionInfo: %s, unsupportedRegions : %s",
              static_cast<int>(state), release.c_str(), unsupported.c_str());

    // Applied whatever the state is, before any decision. After a failed fetch that left the text
    // empty, the stored list becomes empty too.
    applyUnsupportedRegions(unsupported);

    // A version set in the configuration takes the place of the program's own, both in the
    // comparison and in what the self-update program is given.
    const std::string configured = mPlatform.getConfigScript()->mSoftwareVersion;
    const std::string current = configured.empty() ? ownVersion : configured;
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][VERSION] currentVersion: %s", current.c_str());

    // Stays GO_ON when an update was decided but the self-update program did not start, so the
    // caller carries on with the running version.
    int result = GO_ON;
    switch (decide(state, current, release, allowDowngrade)) {
    case LiveUpdateDecision::Continue: break;
    case LiveUpdateDecision::Downgrade:
        applyDowngradeLanguage(release);
        [[fallthrough]];
    case LiveUpdateDecision::Upgrade:
        if (startQuillon(current)) result = STARTED;
        break;
    case LiveUpdateDecision::NoNetwork:
        mPlatform.addState(std::move(errorlog::ErrorLog(1, 1)
                                         .addArgument(errorlog::_ProcessState("99"))
                                         .addArgument(errorlog::_ErrorDetail("1000"))));
        result = NO_NETWORK;
        break;
    }
    if (result != STARTED) __brdebug(LOG_INFO, kFunction, "Finished CheckNewVersion! Running Vantello");
    return result;
}

void LiveUpdateManager::applyUnsupportedRegions(std::string const& unsupported)
{
    mPlatform.setVtlINI(inihelper::KEY_UNSUPPORTED_REGIONS, unsupported, inihelper::SECTION_COMMON);
    mScreen.setUnsupportedRegions(QString::fromStdString(unsupported));
    if (!unsupported.empty()) Region::setSupportedRegions(withoutCharacter(unsupported, ' '));

    // Read only after the list has been applied, because the check below asks whether the screens'
    // region is still a defined one. If it is not, the screens go to US and the default-region
    // flag is raised.
    const std::string region = regionName(mScreen.getRegionType());
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][CHECKNEWVERSION][CHECK][REGION] region: %s", region.c_str());
    if (!Region::isDefinedRegion(region)) {
        __brdebug(LOG_INFO, kFunction, "[SYSTEM][CHECKNEWVERSION][CHECK][REGION]  No Defined - region: %s",
                  region.c_str());
        mScreen.changeRegion("US");
        mScreen.setSettingDefaultRegion(true);
    }
}

void LiveUpdateManager::applyDowngradeLanguage(std::string const& release)
{
    // All three conditions must hold: that one release, Europe, and Russian or Turkish on the
    // screens. The dots are taken out first because the constant is written without them.
    const QString language = mScreen.getCurrentLanguage();
    if (withoutCharacter(release, '.') != kReleaseWithoutEuropeanRuTr || mScreen.getRegionType() != REGION_EU ||
        (language != "ru_RU" && language != "tr_TR"))
        return;
    __brdebug(LOG_INFO, kFunction,
              "[SYSTEM][VERSION][DOWNGRADE] new version is 240.426.0.214 !! This version does not support Russian and "
              "Turkish in Europe !!");
    // Set on the screens and in the INI alike, so that the stored language does not stay one the
    // older release lacks.
    mScreen.setCurrentLanguage("en_UK");
    mPlatform.setVtlINI(inihelper::KEY_CURRENT_LANGUAGE, "en_UK", inihelper::SECTION_COMMON);
}

bool LiveUpdateManager::startQuillon(std::string const& current)
{
    __brdebug(LOG_INFO, kFunction, "Execute LiveUpdate Application!");
    if (mPlatform.executeQuillonApp(current, false)) return true;
    __brdebug(LOG_ERROR, kFunction, "[SYSTEM][VERSION][ERROR] the self-update program did not start");
    return false;
}
