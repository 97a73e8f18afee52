#pragma once

namespace deployment {

// Verifies the servers against the deployment's certificate bundle ("tls/caBundle") when it names
// one; otherwise the system's store stays.
void useCaBundle();

} // namespace deployment
