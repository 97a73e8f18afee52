/*
 * Loops over write() because one call may take only part of the buffer; a return of 0 counts as
 * failure.
 */
#include "updater/FileWrite.h"

#include <cerrno>

#include <unistd.h>

namespace quillon {

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace quillon
