#pragma once

#include <string>

// The brands' update web sites as the deployment settings name them: a site's host is a server
// name, ".", and the brand's web domain. Brand numbers: 0 Lumeris, 1 Tev, 2 Corvane.
namespace webhosts {

// The production sites' server name (the first label of their hosts).
std::string defaultServerName();
// The brand's web domain; empty for another brand number.
std::string brandDomain(int brand);
// `server` + "." + the brand's web domain; empty for another brand number or an unset domain.
std::string brandHost(int brand, std::string const& server);
// The brand's production site host.
std::string brandHost(int brand);

} // namespace webhosts
