#pragma once

#include <QProcess>
#include <QStringList>

#include <fstream>
#include <string>

namespace testsupport {

// A small ext4 file system on a loop device over an image file, mounted at a folder: a drive with
// a mount point of its own. Needs root and losetup; available() tells whether it was made.
class LoopDrive {
public:
    LoopDrive(const std::string& image, const std::string& mountPoint, int megabytes = 64) : mMountPoint(mountPoint)
    {
        std::ofstream(image).close();
        if (!run("truncate", {"-s", QString::number(megabytes) + "M", QString::fromStdString(image)})) return;
        QProcess losetup;
        losetup.start("losetup", {"-f", "--show", QString::fromStdString(image)});
        if (!losetup.waitForFinished(10000) || losetup.exitCode() != 0) return;
        mDevice = losetup.readAllStandardOutput().trimmed().toStdString();
        mMounted = run("mkfs.ext4", {"-q", QString::fromStdString(mDevice)}) &&
                   run("mkdir", {"-p", QString::fromStdString(mMountPoint)}) &&
                   run("mount", {QString::fromStdString(mDevice), QString::fromStdString(mMountPoint)});
    }
    ~LoopDrive()
    {
        if (mMounted) unmount();
        if (!mDevice.empty()) run("losetup", {"-d", QString::fromStdString(mDevice)});
    }
    LoopDrive(const LoopDrive&) = delete;
    LoopDrive& operator=(const LoopDrive&) = delete;

    bool available() const { return mMounted; }
    // Lazily, as when the drive is pulled: open files keep the old file system, the path does not.
    void unmount()
    {
        run("umount", {"-l", QString::fromStdString(mMountPoint)});
        mMounted = false;
    }
    // Bytes written to the device so far (sectors of 512 bytes in the block device's statistics).
    long long bytesWritten() const
    {
        std::ifstream stat("/sys/block/" + mDevice.substr(mDevice.rfind('/') + 1) + "/stat");
        long long field = 0;
        for (int i = 0; i < 7 && stat >> field; ++i) {
        }
        return field * 512;
    }

private:
    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    std::string mMountPoint;
    std::string mDevice;
    bool mMounted = false;
};

} // namespace testsupport
