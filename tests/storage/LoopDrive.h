#pragma once

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Runs a system tool (found as SampleSystem::tool finds it) and gives its output.
std::string runTool(const std::string& tool, const std::list<std::string>& arguments, int* status = nullptr);
std::string trimmed(std::string text);

// Why a real drive cannot be made on this machine (root, /dev/fuse, loop devices, the drive
// tools), or "" when it can.
std::string loopDriveMissingRequirement();

// An image file of 64 MiB attached as a loop device; everything mounted from it and every folder
// the test made are removed again, also when the test fails.
class LoopDrive {
public:
    LoopDrive(const std::string& image, bool partitioned);
    ~LoopDrive();
    LoopDrive(const LoopDrive&) = delete;
    LoopDrive& operator=(const LoopDrive&) = delete;

    bool ok() const { return !mDevice.empty(); }
    std::string disk() const { return mDevice.substr(5); }
    // The first partition's node, made when nothing else made it.
    std::string partition();
    // The first partition with an exFAT file system labelled `label` made on it: its node, or ""
    // when either failed.
    std::string exfatPartition(const std::string& label);
    // Makes an exFAT file system on the whole device and mounts it at `folder` (made here).
    bool mountExfat(const std::string& folder);
    // Unmounts lazily, as when the drive is pulled: the mount point stays behind.
    void pull();
    // Bytes the device has been asked to write so far.
    long long bytesWritten() const;
    // Pulls the drive and attaches `image` (which the test removes) under the same device name, as
    // another disk plugged in meanwhile; false when the name was taken by someone else first.
    bool plugAnotherImage(const std::string& image);
    // Removes `folder` when the test is over, if empty.
    void removeLater(const std::filesystem::path& folder) { mFolders.push_back(folder); }

private:
    // Unmounts what is mounted from the device (`flags` of umount2); true when something was.
    bool unmountAll(int flags) const;

    std::string mImage;
    std::string mDevice;
    std::vector<std::filesystem::path> mFolders;
};

// The first `bytes` bytes of a file.
std::string fileStart(const std::string& path, size_t bytes);

// A volume label of A-Z and 0-9 that no other run of the tests uses.
std::string uniqueVolumeLabel();

// A drive of its own, exFAT, mounted at `folder`, or null. Null with `whyNot` set when this machine
// cannot make one (the test is skipped); null with `whyNot` empty when making it failed.
std::unique_ptr<LoopDrive> mountExfatDrive(const std::string& image, const std::string& folder, std::string& whyNot);

} // namespace testsupport
