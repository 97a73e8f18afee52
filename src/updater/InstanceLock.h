#pragma once

#include "platform_shims/FileDescriptor.h"

class PrivateFolder;

namespace quillon {

// Keeps a second Quillon from running while one runs: an exclusive lock on the file
// "quillon.lock" in the work folder, held until the object goes. The file stays.
class InstanceLock {
public:
    static constexpr const char* FILE_NAME = "quillon.lock";

    // Takes the lock when no other process holds it; a folder that is not open gives no lock.
    explicit InstanceLock(PrivateFolder const& folder);

    bool isHeld() const { return mHeld; }
    // Another process holds the lock.
    bool isTakenElsewhere() const { return mTakenElsewhere; }

private:
    FileDescriptor mFile;
    bool mHeld = false;
    bool mTakenElsewhere = false;
};

} // namespace quillon
