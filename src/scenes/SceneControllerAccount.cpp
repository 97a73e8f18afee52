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
    static const char* const kCodes[] = {"KR", "US", "CA", "EU", "RU", "TR", "AU", "NZ",
                                         "BR", "ME", "IN", "JP", "SG", "ID", "MX"};
    if (region < 1 || region > 14) return "KR";
    return kCodes[region];
}
