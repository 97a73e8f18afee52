#pragma once

#include "domain/VehicleInfo.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <mutex>
#include <vector>

// Any thread: guarded by its own mutex.
// The car lists the vehicle pages show: the sign-in's car list (the login list), the dealer model
// list built from it, the vehicle of another brand found on the drive and the top-model notice's
// device names.
class VehicleListsState {
public:
    std::vector<VehicleInfo> loginList() const;
    void setLoginList(std::vector<VehicleInfo> list);
    QVariantList modelAllList() const;
    void setModelAllList(QVariantList models);
    VehicleInfo otherBrandVehicle() const;
    void setOtherBrandVehicle(VehicleInfo const& vehicle);
    // The top-model notice's device names, top model first, and their English forms.
    QList<QString> sameSoftware() const;
    void setSameSoftware(QList<QString> const& names);
    QList<QString> sameSoftwareEnglish() const;
    void setSameSoftwareEnglish(QList<QString> const& names);
    void setSameSoftware(QList<QString> const& names, QList<QString> const& englishNames);

private:
    mutable std::mutex mLock;
    std::vector<VehicleInfo> mLoginList;
    QVariantList mModelAllList;
    VehicleInfo mOtherBrandVehicle;
    QList<QString> mSameSoftware;
    QList<QString> mSameSoftwareEnglish;
};
