#include "core/settings/DeploymentCaBundle.h"

#include "core/http/CaBundle.h"
#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"

namespace deployment {

void useCaBundle()
{
    const std::string bundle = DeploymentSettings::getInstance().value(DeploymentSettings::CA_BUNDLE);
    if (bundle.empty()) return;
    __brdebug(LOG_INFO, "useDeploymentCaBundle", "[SYSTEM][DEPLOYMENT] servers verified against %s", bundle.c_str());
    http::setCaBundle(bundle);
}

} // namespace deployment
