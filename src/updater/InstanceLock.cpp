/*
 * Opens the lock file and tries a non-blocking exclusive flock on it, which lasts as long as the
 * descriptor stays open.
 */
#include "updater/InstanceLock.h"

#include "core/file/PrivateFolder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace quillon {

InstanceLock::InstanceLock(PrivateFolder const& folder)
{
    if (!folder.isOpen()) return;
    // Close-on-exec: the restarted main program must not keep the lock.
    mFile = FileDescriptor(::open(folder.filePath(FILE_NAME).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!mFile.isOpen()) return;
    int result;
    do {
        result = ::flock(mFile.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    mHeld = result == 0;
    // Any other failure, such as a file that cannot be opened, leaves both flags false.
    mTakenElsewhere = !mHeld && errno == EWOULDBLOCK;
}

} // namespace quillon
