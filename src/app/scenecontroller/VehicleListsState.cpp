/*
 * Holds the vehicle pages' lists behind one mutex; getters return copies, so a caller can loop
 * over a list while another thread replaces it. The model list is not recomputed when the login
 * list changes: whoever stores a new login list has to store a matching model list as well.
 */
#include "app/scenecontroller/VehicleListsState.h"

#include <utility>

std::vector<VehicleInfo> VehicleListsState::loginList() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mLoginList;
}

void VehicleListsState::setLoginList(std::vector<VehicleInfo> list)
{
    std::lock_guard<std::mutex> lock(mLock);
    // The list was copied or moved into the parameter before the lock was taken, so only a cheap
    // move happens under it.
    mLoginList = std::move(list);
}

QVariantList VehicleListsState::modelAllList() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mModelAllList;
}

void VehicleListsState::setModelAllList(QVariantList models)
{
    std::lock_guard<std::mutex> lock(mLock);
    mModelAllList = std::move(models);
}

VehicleInfo VehicleListsState::otherBrandVehicle() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mOtherBrandVehicle;
}

void VehicleListsState::setOtherBrandVehicle(VehicleInfo const& vehicle)
{
    std::lock_guard<std::mutex> lock(mLock);
    mOtherBrandVehicle = vehicle;
}

QList<QString> VehicleListsState::sameSoftware() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSameSoftware;
}

void VehicleListsState::setSameSoftware(QList<QString> const& names)
{
    std::lock_guard<std::mutex> lock(mLock);
    mSameSoftware = names;
}

QList<QString> VehicleListsState::sameSoftwareEnglish() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mSameSoftwareEnglish;
}

void VehicleListsState::setSameSoftwareEnglish(QList<QString> const& names)
{
    std::lock_guard<std::mutex> lock(mLock);
    mSameSoftwareEnglish = names;
}

// One lock covers both lists, so no other thread can come between the two assignments. A reader
// that calls the two getters one after the other can still get lists from different updates.
void VehicleListsState::setSameSoftware(QList<QString> const& names, QList<QString> const& englishNames)
{
    std::lock_guard<std::mutex> lock(mLock);
    mSameSoftware = names;
    mSameSoftwareEnglish = englishNames;
}
