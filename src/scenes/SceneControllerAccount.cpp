// Scene-controller operations behind the account, guide and diagnostics screens.
#include "app/SceneController.h"

#include "core/log/Log.h"
#include "core/log/LogText.h"

std::string SceneController::getLastURL(std::string url)
{
    return logtext::lastUrl(url);
}

std::string SceneController::getRegionName(int region)
{
    // A number without a region names Korea.
    const std::string code = Region(region);
    return code.empty() ? "KR" : code;
}
