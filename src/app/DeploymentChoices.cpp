#include "app/DeploymentChoices.h"

#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"
#include "storage/drives/DirectoryDriveBackend.h"

#include <filesystem>

namespace deploymentchoices {

namespace {

constexpr double kLargestDrive = 32.0 * 1024 * 1024 * 1024;

} // namespace

std::unique_ptr<IDriveBackend> driveBackend()
{
    const std::filesystem::path folder = DeploymentSettings::getInstance().value(DeploymentSettings::FOLDER_DRIVE);
    if (folder.empty()) return nullptr;
    auto drives = std::make_unique<DirectoryDriveBackend>(folder.parent_path().string());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // No drive at all then: the computer's drives are never used in its place.
    if (error) {
        __brdebug(LOG_ERROR, "driveBackend", "[SYSTEM][DEPLOYMENT][ERROR] drive folder %s: %s", folder.c_str(),
                  error.message().c_str());
        return drives;
    }
    __brdebug(LOG_INFO, "driveBackend", "[SYSTEM][DEPLOYMENT] the only drive is the folder %s", folder.c_str());
    VolumeDescription drive;
    drive.path = folder.string();
    drive.protocol = "USB";
    drive.removable = true;
    drive.name = folder.filename().string();
    drive.wholeDisk = "folderdrive0";
    drive.kind = "exfat";
    drive.readOnly = false;
    drive.uuid = "FOLDER-DRIVE";
    drive.diskIdentity = apple::DiskIdentity{0, 0, 1};
    // The sizes of the folder's file system as they are at each look, what the copy really has
    // room for, as a drive of at most 32 GB, the largest every vehicle reads.
    drives->insertSizedByFileSystem(std::move(drive), kLargestDrive);
    return drives;
}

} // namespace deploymentchoices
