/*
 * Guards the deeplink's two lists with one mutex and replaces both in one step, so a version
 * lookup cannot pair new codes with old versions.
 */
#include "app/scenecontroller/AccountState.h"

QStringList AccountState::deeplinkVehicleCodes() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mDeeplinkCodes;
}

void AccountState::setDeeplinkVersions(QStringList const& vehicleCodes, QStringList const& swVersions)
{
    std::lock_guard<std::mutex> lock(mLock);
    mDeeplinkCodes = vehicleCodes;
    mDeeplinkVersions = swVersions;
}

QString AccountState::deeplinkVersionOf(QString const& vehicleCode) const
{
    std::lock_guard<std::mutex> lock(mLock);
    // Versions are found by position, so lists of unequal length give none. A repeated code yields
    // its first version.
    if (mDeeplinkCodes.isEmpty() || mDeeplinkCodes.size() != mDeeplinkVersions.size()) return QString();
    const int at = mDeeplinkCodes.indexOf(vehicleCode);
    return at >= 0 ? mDeeplinkVersions.at(at) : QString();
}
