#include "managers/scene/IHSceneListener.h"

std::string sceneFilterName(int mask)
{
    switch (mask) {
    case SCENENONE: return "SCENENONE";
    case AUTOTESTM: return "AUTOTESTM";
    case LIVEUPDATEM: return "LIVEUPDATEM";
    case LOGINM: return "LOGINM";
    case SETTINGM: return "SETTINGM";
    case UPDATEM: return "UPDATEM";
    case VEHICLEM: return "VEHICLEM";
    case SCENEMAX: return "SCENEMAX";
    default: return std::to_string(mask);
    }
}
