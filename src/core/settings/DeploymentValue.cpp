/*
 * Looks the key up on each call; an unset value is logged and still returned as an empty text.
 */
#include "core/settings/DeploymentValue.h"

#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"

std::string DeploymentValue::value() const
{
    std::string text = DeploymentSettings::getInstance().value(mKey);
    if (text.empty())
        __brdebug(LOG_ERROR, "DeploymentValue", "[SYSTEM][DEPLOYMENT] %s is not set in deployment.ini", mKey);
    return text;
}
