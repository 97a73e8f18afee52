#pragma once

#include <map>
#include <mutex>
#include <vector>

class IHSceneListener;

// Any thread: guarded by its own mutex.
// The managers' screen-event listeners, ordered by address: a listener registers with an empty
// mask, then chooses its eSceneFilter bits.
class SceneListeners {
public:
    void add(IHSceneListener* listener);
    // Sets the mask of a registered listener; nothing for another one.
    void subscribe(IHSceneListener* listener, int mask);
    // The listeners whose mask shares a bit with `mask`, in address order.
    std::vector<IHSceneListener*> receivers(int mask) const;

private:
    mutable std::mutex mLock;
    std::map<IHSceneListener*, int> mListeners;
};
