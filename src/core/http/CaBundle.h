#pragma once

#include <string>

namespace http {

// The certificate bundle that verifies servers, process-wide; empty (the default) for the
// system's store. Verification itself is always on.
void setCaBundle(std::string path);
std::string caBundle();
// Takes the deployment's bundle ("tls/caBundle") when it names one.
void useDeploymentCaBundle();

} // namespace http
