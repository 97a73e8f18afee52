#pragma once

#include <string>

namespace http {

// The certificate bundle that verifies servers, process-wide; empty (the default) for the
// system's store. Verification itself is always on.
void setCaBundle(std::string path);
std::string caBundle();

} // namespace http
