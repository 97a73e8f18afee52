#pragma once

#include "managers/login/LoginConstants.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

// Any thread: the flags atomic, the deeplink's vehicles under its own mutex; written on the GUI
// thread.
// How the user is signed in (nLoginType, a dealer's account) and the deeplink that reached the
// program: whether one did, and its vehicle codes with the software versions beside them.
class AccountState {
public:
    QStringList deeplinkVehicleCodes() const;
    void setDeeplinkVersions(QStringList const& vehicleCodes, QStringList const& swVersions);
    // The software version the deeplink gives beside `vehicleCode`; empty when the lists do not
    // pair up or lack the code.
    QString deeplinkVersionOf(QString const& vehicleCode) const;

    std::atomic<int> loginType{LoginConstants::Idle};
    std::atomic<bool> dealer{false};
    std::atomic<bool> deeplinkRun{false};

private:
    mutable std::mutex mLock;
    QStringList mDeeplinkCodes;
    QStringList mDeeplinkVersions;
};
