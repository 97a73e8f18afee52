#pragma once

#include "server/IPlatformPictures.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace testsupport {

// A platform table of the screens, for the car lists' pictures.
class FakePlatformPictures : public IPlatformPictures {
public:
    // A picture of the platform table: the name the screens give and its address.
    using Picture = std::pair<std::string, std::string>;

    void getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const override
    {
        picture(mPlatformPictures, plfCode, name, url);
    }
    void getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const override
    {
        picture(mMapPictures, plfCode, name, url);
    }

    void setPictures(int plfCode, Picture platform, Picture map)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mPlatformPictures[plfCode] = std::move(platform);
        mMapPictures[plfCode] = std::move(map);
    }

private:
    void picture(const std::map<int, Picture>& table, int plfCode, std::string& name, std::string& url) const
    {
        std::lock_guard<std::mutex> lock(mLock);
        const auto entry = table.find(plfCode);
        if (entry == table.end()) return;
        name = entry->second.first;
        url = entry->second.second;
    }

    mutable std::mutex mLock;
    std::map<int, Picture> mPlatformPictures;
    std::map<int, Picture> mMapPictures;
};

} // namespace testsupport
