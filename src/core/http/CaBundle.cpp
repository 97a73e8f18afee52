#include "core/http/CaBundle.h"

#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"

#include <mutex>

namespace http {

namespace {

std::mutex sLock;
std::string sPath;

} // namespace

void setCaBundle(std::string path)
{
    std::lock_guard<std::mutex> lock(sLock);
    sPath = std::move(path);
}

std::string caBundle()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sPath;
}

void useDeploymentCaBundle()
{
    const std::string bundle = DeploymentSettings::getInstance().value(DeploymentSettings::CA_BUNDLE);
    if (bundle.empty()) return;
    __brdebug(LOG_INFO, "useDeploymentCaBundle", "[SYSTEM][DEPLOYMENT] servers verified against %s", bundle.c_str());
    setCaBundle(bundle);
}

} // namespace http
