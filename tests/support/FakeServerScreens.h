/*
 * Holds settable answers to the IServerScreens queries behind one mutex, so a test can change them
 * while another thread asks. Setters write under that mutex, and getters copy out under it through
 * two private helpers. Each call locks by itself, so two getters in a row may straddle a setter.
 */
#pragma once

#include "server/IServerScreens.h"
#include "server/ProgramLinks.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace testsupport {

// The screens' state the update-server client reads, installed for the test's lifetime.
class FakeServerScreens : public IServerScreens {
public:
    // A picture of the platform table: the name the screens give and its address.
    using Picture = std::pair<std::string, std::string>;

    // The body runs after the members are initialised, so the mutex and tables are ready before
    // the object is installed.
    FakeServerScreens() { programlinks::installScreens(this); }
    // Installs null, not an earlier instance: if two overlap, the end of either leaves none
    // installed.
    ~FakeServerScreens() override { programlinks::installScreens(nullptr); }
    FakeServerScreens(const FakeServerScreens&) = delete;
    FakeServerScreens& operator=(const FakeServerScreens&) = delete;

    Brand getBrandType() const override { return locked(mBrand); }
    Region getRegionType() const override { return locked(mRegion); }
    QString getAppVersion() const override { return locked(mAppVersion); }
    bool getTermsAgreeCheck() const override { return locked(mTerms); }
    bool getConsignmentAgreeCheck() const override { return locked(mConsignment); }
    void getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const override
    {
        picture(mPlatformPictures, plfCode, name, url);
    }
    void getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const override
    {
        picture(mMapPictures, plfCode, name, url);
    }

    void setRegion(Region region)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mRegion = region;
    }
    void setAppVersion(QString version)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mAppVersion = std::move(version);
    }
    void setAgreements(bool terms, bool consignment)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mTerms = terms;
        mConsignment = consignment;
    }
    void setPictures(int plfCode, Picture platform, Picture map)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mPlatformPictures[plfCode] = std::move(platform);
        mMapPictures[plfCode] = std::move(map);
    }

private:
    // `value` refers to a member, so it is read only under the lock, and the returned copy is made
    // before the lock is released.
    template <typename T>
    T locked(const T& value) const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return value;
    }
    void picture(const std::map<int, Picture>& table, int plfCode, std::string& name, std::string& url) const
    {
        std::lock_guard<std::mutex> lock(mLock);
        const auto entry = table.find(plfCode);
        // An unknown code leaves both outputs untouched: with only code 5 set, asking for 6
        // changes nothing.
        if (entry == table.end()) return;
        name = entry->second.first;
        url = entry->second.second;
    }

    // Mutable so const getters can lock it; not recursive, so code holding it must not call a
    // getter.
    mutable std::mutex mLock;
    Brand mBrand{3};
    Region mRegion;
    QString mAppVersion;
    bool mTerms = false;
    bool mConsignment = false;
    std::map<int, Picture> mPlatformPictures;
    std::map<int, Picture> mMapPictures;
};

} // namespace testsupport
