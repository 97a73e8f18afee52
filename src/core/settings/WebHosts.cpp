/*
 * Builds the host names from the deployment settings, looking up server name and domain on each
 * call, so a changed setting shows in the next result.
 */
#include "core/settings/WebHosts.h"

#include "core/settings/DeploymentSettings.h"
#include "core/settings/DeploymentValue.h"

namespace webhosts {

std::string defaultServerName()
{
    return DeploymentValue(DeploymentSettings::WEB_SERVER_NAME);
}

std::string brandDomain(int brand)
{
    static constexpr DeploymentValue kDomains[] = {DeploymentValue(DeploymentSettings::WEB_DOMAIN_LUMERIS),
                                                   DeploymentValue(DeploymentSettings::WEB_DOMAIN_TEV),
                                                   DeploymentValue(DeploymentSettings::WEB_DOMAIN_CORVANE)};
    // The brand number is the index into kDomains, so the order of its entries must follow the
    // numbering.
    return brand >= 0 && brand <= 2 ? kDomains[brand].value() : std::string();
}

std::string brandHost(int brand, std::string const& server)
{
    const std::string domain = brandDomain(brand);
    return domain.empty() ? std::string() : server + "." + domain;
}

std::string brandHost(int brand)
{
    return brandHost(brand, defaultServerName());
}

} // namespace webhosts
