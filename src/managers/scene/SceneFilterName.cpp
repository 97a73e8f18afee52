/*
 * Names a single mask bit for logs; a combination such as 12 (LOGINM and SETTINGM) gives "12".
 */
#include "managers/scene/IHSceneListener.h"

std::string sceneFilterName(int mask)
{
    switch (mask) {
        VTL_SCENE_FILTERS(VTL_ENUMERATOR_NAME)
    default: return std::to_string(mask);
    }
}
