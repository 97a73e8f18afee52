/*
 * Reads the computer's drives from the mount table and joins each mount with the description of
 * its disk. volumeMounts makes this join anew on each call and feeds both lists: mountedVolumes
 * takes just the identifying fields, while describeVolumes also probes the file system and its
 * free space. mWatchLock guards the notifier, which watch replaces.
 */
#include "storage/drives/LinuxDriveBackend.h"

#include "core/process/ProcessUtils.h"
#include "platform_shims/apple/MountInfo.h"
#include "platform_shims/apple/MountNotifier.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <list>

namespace {

const char* const kHelperName = "vtl-erase-helper";
const char* const kTestLoopProtocol = "loop device of the test";

std::string folderName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

LinuxDriveBackend::LinuxDriveBackend() : LinuxDriveBackend(Options()) {}

// mDisks is built from mOptions, so mOptions must stay declared before it.
LinuxDriveBackend::LinuxDriveBackend(Options options) : mOptions(std::move(options)), mDisks(mOptions.roots) {}

// Defined here, where MountNotifier is a complete type, as the unique_ptr needs to delete it.
LinuxDriveBackend::~LinuxDriveBackend() = default;

std::vector<LinuxDriveBackend::VolumeMount> LinuxDriveBackend::volumeMounts() const
{
    std::vector<VolumeMount> volumes;
    for (apple::MountEntry& mount : apple::readMountInfo(mOptions.mountInfoPath)) {
        // A root other than "/" means that a sub-folder is mounted, as by a bind mount; counting
        // it could list one volume twice.
        if (mount.root != "/") continue;
        if (auto disk = mDisks.describeDevice(mount.major, mount.minor))
            volumes.push_back({std::move(mount), std::move(*disk)});
    }
    return volumes;
}

// The device number, such as "8:17", tells apart two volumes mounted one after the other at the
// same path.
std::vector<MountedVolume> LinuxDriveBackend::mountedVolumes() const
{
    std::vector<MountedVolume> volumes;
    for (const auto& [mount, disk] : volumeMounts())
        volumes.push_back({mount.mountPoint, folderName(mount.mountPoint),
                           std::to_string(mount.major) + ":" + std::to_string(mount.minor), disk.wholeDisk});
    return volumes;
}

std::vector<VolumeDescription> LinuxDriveBackend::describeVolumes() const
{
    std::vector<VolumeDescription> volumes;
    for (const auto& [mount, disk] : volumeMounts()) {
        VolumeDescription volume;
        volume.path = mount.mountPoint;
        volume.removable = disk.isRemovable();
        volume.protocol = disk.testLoopDevice ? kTestLoopProtocol : disk.protocol;
        // Left unset rather than empty: StorageService takes an unset value as missing and leaves
        // the drive out.
        if (!disk.wholeDisk.empty()) volume.wholeDisk = disk.wholeDisk;
        volume.diskIdentity = disk.wholeDiskIdentity;
        if (disk.mediaSize) volume.mediaSize = static_cast<double>(*disk.mediaSize);
        volume.readOnly = mount.readOnly;
        volume.serialNumber = disk.serialNumber;
        if (const auto size = apple::fileSystemAttributes(mount.mountPoint))
            volume.availableCapacity = static_cast<double>(size->freeSize);
        const apple::VolumeProbe probe = mDisks.probeVolume(disk);
        volume.name = probe.name;
        if (probe.type) volume.kind = apple::volumeKind(*probe.type);
        volume.uuid = probe.uuid;
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::optional<apple::FileSystemAttributes> LinuxDriveBackend::fileSystemSize(const std::string& path) const
{
    return apple::fileSystemAttributes(path);
}

std::string LinuxDriveBackend::volumeFolder() const
{
    const passwd* account = ::getpwuid(::geteuid());
    // A user without an account entry falls back to the number, as in "/media/1000".
    const std::string user = account && account->pw_name ? account->pw_name : std::to_string(::geteuid());
    return mOptions.mediaRoot + "/" + user;
}

IDriveBackend::EraseResult LinuxDriveBackend::eraseDisk(const std::vector<std::string>& arguments)
{
    const std::string helper = mOptions.helperPath.empty() ? defaultHelperPath() : mOptions.helperPath;
    const std::list<std::string> argumentList(arguments.begin(), arguments.end());
    EraseResult result;
    // Erasing a disk needs root: ask for it unless the program has it.
    result.status = ::geteuid() == 0 ? ProcessUtils::runSyncUnix(helper, argumentList, result.output)
                                     : ProcessUtils::runElevated(helper, argumentList, result.output);
    return result;
}

void LinuxDriveBackend::watch(std::function<void()> changed)
{
    std::lock_guard<std::mutex> lock(mWatchLock);
    // The old notifier goes first, and its connection with it, so an empty function leaves nothing
    // watching. The new one is made on the calling thread; as the connection has no receiver
    // object, `changed` runs on whichever thread emits the signal.
    mNotifier.reset();
    if (!changed) return;
    mNotifier = std::make_unique<apple::MountNotifier>(mOptions.mountInfoPath);
    QObject::connect(mNotifier.get(), &apple::MountNotifier::mountTableChanged, std::move(changed));
}

std::string LinuxDriveBackend::defaultHelperPath()
{
    const std::string program = ProcessUtils::currentProcessPath();
    return (std::filesystem::path(program).parent_path() / kHelperName).string();
}
