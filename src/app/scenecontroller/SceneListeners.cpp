/*
 * Keeps each listener with its mask under one mutex and gives out a snapshot of the matching ones,
 * so callers can notify them without holding the lock.
 */
#include "app/scenecontroller/SceneListeners.h"

void SceneListeners::add(IHSceneListener* listener)
{
    std::lock_guard<std::mutex> lock(mLock);
    // emplace leaves an existing entry alone, so adding a listener again keeps the mask it has
    // chosen.
    mListeners.emplace(listener, 0);
}

void SceneListeners::subscribe(IHSceneListener* listener, int mask)
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto entry = mListeners.find(listener);
    if (entry != mListeners.end()) entry->second = mask;
}

std::vector<IHSceneListener*> SceneListeners::receivers(int mask) const
{
    std::vector<IHSceneListener*> receivers;
    std::lock_guard<std::mutex> lock(mLock);
    for (const auto& [listener, subscribed] : mListeners)
        if (listener && (subscribed & mask)) receivers.push_back(listener);
    return receivers;
}
