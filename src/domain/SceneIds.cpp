/*
 * Expands the id list into a switch; an id outside the list comes back as its decimal number.
 */
#include "domain/SceneIds.h"

std::string sceneIdName(int sceneId)
{
    switch (sceneId) {
#define VTL_SCENE_ID_NAME(name, id)                                                                                    \
    case id: return #name;
        VTL_SCENE_IDS(VTL_SCENE_ID_NAME)
#undef VTL_SCENE_ID_NAME
    default: return std::to_string(sceneId);
    }
}
