// Scene-controller operations behind the vehicle, model and storage screens.
#include "app/SceneController.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"

std::string SceneController::getLastFileName(std::string path)
{
    return logtext::lastFileName(path);
}

void SceneController::setPlfDataMap(std::map<int, stPlfData> table)
{
    std::lock_guard<std::mutex> lock(mLock);
    mPlfDataMap = std::move(table);
}

namespace {

// The picture address `url` and, when it has a "/", its file name.
void pictureOf(const std::string& address, std::string& name, std::string& url)
{
    url = address;
    const size_t slash = address.rfind('/');
    if (slash != std::string::npos) name = address.substr(slash + 1);
}

} // namespace

void SceneController::getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto entry = mPlfDataMap.find(plfCode);
    if (entry != mPlfDataMap.end()) pictureOf(entry->second.plfImgUrl, name, url);
}

void SceneController::getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto entry = mPlfDataMap.find(plfCode);
    if (entry != mPlfDataMap.end()) pictureOf(entry->second.mapImgUrl, name, url);
}
