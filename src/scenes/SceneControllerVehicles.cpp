// Scene-controller operations behind the vehicle, model and storage screens.
#include "app/SceneController.h"

#include "core/log/Log.h"
#include "scenes/LogText.h"

std::string SceneController::getLastFileName(std::string path)
{
    return getDebugLogEnable() ? path : scenes::lastComponent(path, "/\\");
}
