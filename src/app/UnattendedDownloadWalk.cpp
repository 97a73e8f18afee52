/*
 * Tracks the walk as a step into the brand list of the selected region; a step past the list's end
 * yields -1, which closes the region. start() opens a region and pairFinished() moves on from
 * there, both ending in signIn(). The selected region and the started and retry flags live in the
 * shared engine.
 */
#include "app/UnattendedDownloadWalk.h"

#include "qa/AutoDownload.h"

#include <array>
#include <vector>

namespace {

constexpr int kLastRegion = 13;
const std::array<const char*, kLastRegion + 1> kRegions{"KR", "US", "CA", "RU", "AU", "NZ", "ME",
                                                        "EU", "BR", "TR", "IN", "JP", "SG", "ID"};

// The brands of a region position, in walk order (0 LM, 1 TV, 2 CV).
std::vector<int> brandsOf(int position)
{
    // Must cover every index of kRegions: position 8 (BR) has CV alone, 9 (TR) has TV and CV.
    if (position >= 0 && position <= 7) return {0, 1, 2};
    if (position == 9 || position == 10) return {1, 2};
    if (position == 8 || (position >= 11 && position <= kLastRegion)) return {2};
    return {};
}

} // namespace

UnattendedDownloadWalk::UnattendedDownloadWalk() : mEngine(*AutoDownload::getInstance()) {}

QString UnattendedDownloadWalk::regionCode(int position)
{
    return position >= 0 && position <= kLastRegion ? QString::fromLatin1(kRegions[position]) : QString();
}

int UnattendedDownloadWalk::regionPosition(QString const& code)
{
    for (int position = 0; position <= kLastRegion; ++position)
        if (code == QLatin1String(kRegions[position])) return position;
    return -1;
}

void UnattendedDownloadWalk::setNextIdx_RegionBrand()
{
    // Any first call uses up the retry, even after a pair with vehicles; only start() grants it
    // again.
    if (!mEngine.m_retryWhenLoginErr) {
        mEngine.m_retryWhenLoginErr = true;
        if (mEngine.m_totCarCount == 0) return;
    }
    ++mBrandStep;
}

int UnattendedDownloadWalk::getNowValRegionBrand(int regionIdx) const
{
    const std::vector<int> brands = brandsOf(regionIdx);
    return mBrandStep >= 0 && mBrandStep < static_cast<int>(brands.size()) ? brands[mBrandStep] : -1;
}

void UnattendedDownloadWalk::setAutoDnLoginKind(int kind)
{
    mLoginKind = kind;
    mEngine.m_skipDescriptorFailure = false;
}

bool UnattendedDownloadWalk::start()
{
    mEngine.m_retryWhenLoginErr = false;
    if (mAllRegions) mEngine.m_selectedRegionIdx = mAllRegionsPosition;
    const int position = mEngine.m_selectedRegionIdx;
    if (!mEngine.m_autoDnStarted) {
        if (mSteps.changeRegion) mSteps.changeRegion(regionCode(position));
        // Reset before the lookup, or the previous region's step could give -1 here.
        setStartCurrIdx_RegionBrand();
        const int brand = getNowValRegionBrand(position);
        if (brand < 0) return false;
        if (mSteps.changeBrand) mSteps.changeBrand(brand);
    }
    mEngine.removeOldAutoDownInfoFile();
    mEngine.m_autoDnStarted = true;
    signIn();
    return true;
}

bool UnattendedDownloadWalk::pairFinished()
{
    setNextIdx_RegionBrand();
    const int brand = getNowValRegionBrand(mEngine.m_selectedRegionIdx);
    if (brand < 0) {
        // Cleared before start(), which would otherwise skip the region switch and keep the
        // used-up brand step.
        mEngine.m_autoDnStarted = false;
        // Moves on first, then starts; regions that fail to start are passed over until position
        // 13 is done.
        while (mAllRegions && ++mAllRegionsPosition <= kLastRegion)
            if (start()) return true;
        return false;
    }
    if (mSteps.changeBrand) mSteps.changeBrand(brand);
    mEngine.removeOldAutoDownInfoFile();
    signIn();
    return true;
}

void UnattendedDownloadWalk::signIn()
{
    const bool dealer = mLoginKind == 0;
    // A guest run clears the identity, so an earlier dealer's id does not stay in the engine.
    mEngine.setDealerIdentity(dealer ? mDealerId.toStdString() : std::string());
    if (mSteps.signIn) mSteps.signIn(dealer, dealer ? mDealerId : QString(), dealer ? mDealerPassword : QString());
}
