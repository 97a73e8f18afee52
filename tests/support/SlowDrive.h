// A slow drive for tests: a folder made a FUSE pass-through (tests/support/slow_drive.py) over a
// store folder, whose writes reach the store at a set rate. What the store holds is what the drive
// has been given. Needs /dev/fuse and the rights to mount (root); mounted() says whether it is up.
#pragma once

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QFile>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace testsupport {

class SlowDrive {
public:
    // Mounts `mountPoint` (an existing empty folder) over `store` (made when missing), writing
    // `bytesPerSecond`; waits until the mount is there.
    SlowDrive(std::string store, std::string mountPoint, long long bytesPerSecond)
        : mStore(std::move(store)), mMountPoint(std::move(mountPoint)), mOutput(mStore + ".log")
    {
        const char* support = std::getenv("VTL_TEST_SUPPORT");
        if (!support) {
            mWhyNot = "VTL_TEST_SUPPORT is not set";
            return;
        }
        ::mkdir(mStore.c_str(), 0755);
        const dev_t before = device(mMountPoint);
        mChild = spawnChild({"/usr/bin/python3", std::string(support) + "/slow_drive.py", mStore, mMountPoint,
                             std::to_string(bytesPerSecond)},
                            mOutput);
        if (!mChild.started()) {
            mWhyNot = "cannot start slow_drive.py: error " + std::to_string(mChild.error);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (device(mMountPoint) != before) {
                mMounted = true;
                return;
            }
            int status = 0;
            if (::waitpid(mChild.pid, &status, WNOHANG) == mChild.pid) {
                mChild.pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        mWhyNot = "the slow drive did not mount: " + output();
        end();
    }
    ~SlowDrive() { end(); }
    SlowDrive(const SlowDrive&) = delete;
    SlowDrive& operator=(const SlowDrive&) = delete;

    bool mounted() const { return mMounted; }
    const std::string& whyNot() const { return mWhyNot; }
    // The folder behind the drive: what has been written to it so far.
    const std::string& store() const { return mStore; }

private:
    static dev_t device(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_dev : 0;
    }
    std::string output() const
    {
        QFile log(QString::fromStdString(mOutput));
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }
    // Unmounts (lazily when something still holds the drive) and waits for the pass-through to end.
    void end()
    {
        if (mMounted) {
            const StartedChild unmount = spawnChild({"/usr/bin/fusermount", "-u", "-z", mMountPoint}, mOutput);
            waitForChild(unmount.pid, std::chrono::seconds(20));
            mMounted = false;
        }
        // Killed when it does not end by itself.
        if (mChild.started()) waitForChild(mChild.pid, std::chrono::seconds(20));
        mChild.pid = -1;
    }

    std::string mStore;
    std::string mMountPoint;
    std::string mOutput;
    StartedChild mChild;
    bool mMounted = false;
    std::string mWhyNot;
};

} // namespace testsupport
