#include "core/settings/DeploymentCaBundle.h"

#include "core/file/TrustedFile.h"
#include "core/http/CaBundle.h"
#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"

namespace deployment {

void useCaBundle()
{
    const std::string bundle = DeploymentSettings::getInstance().value(DeploymentSettings::CA_BUNDLE);
    if (bundle.empty()) return;
    // The bundle decides which servers are believed: only the user's own file counts. Without it
    // no server is believed (an empty bundle), never more than the deployment asked for.
    if (trustedfile::check(bundle, "useDeploymentCaBundle") != trustedfile::Outcome::Trusted) {
        __brdebug(LOG_ERROR, "useDeploymentCaBundle",
                  "[SYSTEM][DEPLOYMENT][ERROR] certificate bundle %s cannot be used: every server is refused",
                  bundle.c_str());
        http::setCaBundle("/dev/null");
        return;
    }
    __brdebug(LOG_INFO, "useDeploymentCaBundle", "[SYSTEM][DEPLOYMENT] servers verified against %s", bundle.c_str());
    http::setCaBundle(bundle);
}

} // namespace deployment
