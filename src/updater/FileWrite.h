#pragma once

#include <cstddef>

namespace quillon {

// Writes all `size` bytes to the open file `fd`, resuming after interruptions; false on an error
// (errno tells which).
bool writeAll(int fd, const char* data, size_t size);

} // namespace quillon
