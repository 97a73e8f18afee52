// Every scene id of the scene-id table, in its order.
#pragma once

#include "domain/SceneIds.h"

#include <vector>

namespace apptest {

inline std::vector<int> sceneIds()
{
    std::vector<int> ids;
#define VTL_COLLECT(name, id) ids.push_back(id);
    VTL_SCENE_IDS(VTL_COLLECT)
#undef VTL_COLLECT
    return ids;
}

} // namespace apptest
