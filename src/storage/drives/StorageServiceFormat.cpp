// Formatting a drive: the checks of the target, the name rules and the run of the erase.
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "platform_shims/apple/EraseDiskArguments.h"
#include "storage/drives/DrivePaths.h"
#include "storage/drives/MDWorkspaceWatcher.h"
#include "storage/drives/StorageService.h"

#include <sstream>

namespace {

// The substitutes run from UNTITLED1 to UNTITLED998, so the longest has 11 characters, which is
// all that a FAT volume label can hold.
constexpr int kLastUntitledNumber = 998;

// Compares whole lines, so a longer line that merely contains the wanted text does not count. A
// last line without a line break is still examined.
bool hasLine(const std::string& output, const std::string& wanted)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // getline removes only the line feed; without this, output with CR LF line ends would
        // never equal the wanted text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == wanted) return true;
    }
    return false;
}

} // namespace

// Runs every check of the target before anything is erased, then hands the request to doformat.
// True means only that the erase was run; whether it worked is told by formatSucceeded() and the
// state sent to the listener.
bool StorageService::doFormat(const StorageDeviceList& drives, StorageDeviceInfo& info)
{
    const char* const function = "doFormat";
    // With an empty list the listener hears nothing, unlike the later refusals, which each send
    // the error state.
    if (drives.empty()) return false;
    mFormatClusterSize = 0;
    const StorageDeviceInfo& target = drives.front().second;
    // Name and path are copied because an unacceptable name is replaced below, while the caller's
    // list stays as it is.
    std::string name = target.volumeName;
    std::string path = target.volumePath;
    __brdebug(LOG_INFO, function, "volumeName: %s, volumePath: %s, volumeLabel: %s, fileSystemType: %s", name.c_str(),
              logtext::lastFileName(path).c_str(), target.volumeLabel.c_str(), target.fileSystemName.c_str());

    // The disk to erase is the one the chosen volume is mounted from now, never a disk name
    // remembered from earlier; and it must still hold the volume the user chose.
    const std::optional<VolumeDescription> volume = removableVolumeAt(path);
    if (!volume) {
        __brdebug(LOG_INFO, function, "Format error(is not removable disk)");
        sendFormatState(eHUpdateManagerState::FormatStateError);
        return false;
    }
    // The test for an empty serialNumber is needed because a missing UUID is compared as an empty
    // text: a record without a UUID would otherwise match a volume without one, and the erase
    // would go ahead with nothing to prove it is the chosen drive.
    if (!volume->wholeDisk || target.serialNumber.empty() || volume->uuid.value_or("") != target.serialNumber) {
        __brdebug(LOG_ERROR, function, "[FORMAT][ERROR] volume %s does not carry the chosen UUID [%s] (found [%s])",
                  logtext::lastFileName(path).c_str(), target.serialNumber.c_str(), volume->uuid.value_or("").c_str());
        sendFormatState(eHUpdateManagerState::FormatStateError);
        return false;
    }
    // The erase is told which disk that is now, so that it refuses another disk plugged in under
    // the same name meanwhile (the password prompt may wait long).
    if (!volume->diskIdentity) {
        __brdebug(LOG_ERROR, function, "[FORMAT][ERROR] the system does not tell which disk %s is",
                  volume->wholeDisk->c_str());
        sendFormatState(eHUpdateManagerState::FormatStateError);
        return false;
    }
    const std::string disk = *volume->wholeDisk;
    // A different disk name is only logged, since the UUID has already matched and the erase uses
    // the name found now. A stick listed as sdb and now mounted from sdc is erased as sdc.
    if (disk != target.volumeLabel)
        __brdebug(LOG_INFO, function, "disk of the mounted volume: %s (the drive record names %s)", disk.c_str(),
                  target.volumeLabel.c_str());
    const auto fileSystem = apple::eraseFileSystemFromText(target.fileSystemName);
    if (!fileSystem) {
        __brdebug(LOG_ERROR, function, "[FORMAT][ERROR] file system [%s] is neither exFAT nor FAT32",
                  target.fileSystemName.c_str());
        sendFormatState(eHUpdateManagerState::FormatStateError);
        return false;
    }

    // A bad name does not stop the format; it is swapped for a free one. The path is rebuilt with
    // it so that the log shows the new volume.
    if (!checkVolumeName(name)) {
        name = updateVolumeName();
        path = updateVolumePath(name);
        __brdebug(LOG_INFO, function, "Drive name change to volumeName[%s], volumePath[%s]", name.c_str(),
                  logtext::lastFileName(path).c_str());
        // updateVolumeName gives an empty text when no number is free. This has to be tested
        // before the request is built, or the erase would be asked for a volume without a name.
        if (name.empty()) {
            __brdebug(LOG_ERROR, function, "[FORMAT][ERROR] every substitute volume name is in use");
            sendFormatState(eHUpdateManagerState::FormatStateError);
            return false;
        }
    }

    apple::EraseRequest request;
    request.fileSystem = *fileSystem;
    request.name = name;
    request.disk = disk;
    request.identity = *volume->diskIdentity;
    doformat(request, path);

    // The lookup goes by the new name, because the volume may no longer be mounted at the path it
    // had before. When it is not found, the format still counts as done and the result stays true.
    if (sFormatSucceeded) {
        if (getRemovableDriveInfo(name, info))
            __brdebug(LOG_INFO, function, "Update Volume Information Drive: %s", name.c_str());
        else
            __brdebug(LOG_ERROR, function, "Can not find Drive: %s", name.c_str());
    }
    return true;
}

// Blocks until the erase ends and sends the started state, followed by either the error or the
// finish state. The watcher is told of the start before the erase and of the end after it on both
// outcomes, so an early return added between them would have to call formatFinished as well.
void StorageService::doformat(const apple::EraseRequest& request, const std::string& path)
{
    const char* const function = "doformat";
    mWatcher->formatStarted();
    __brdebug(LOG_INFO, function, "disk: %s (%s), path: %s, fileSystem: %s", request.disk.c_str(),
              apple::diskIdentityText(request.identity).c_str(), logtext::lastFileName(path).c_str(),
              apple::eraseFileSystemText(request.fileSystem));
    const std::string currentBsdName = request.disk;

    __brdebug(LOG_INFO, function, "Format start");
    sendFormatState(eHUpdateManagerState::FormatStateStarted);
    const IDriveBackend::EraseResult result = mBackend->eraseDisk(apple::eraseDiskArguments(request));
    if (result.status != 0) {
        __brdebug(LOG_INFO, function, "%s", result.output.c_str());
        __brdebug(LOG_ERROR, function, "Format error");
        // The flag is set before the state is sent, here and in the other outcomes, so a listener
        // that asks formatSucceeded() from its callback gets the result of this format.
        sFormatSucceeded = false;
        sendFormatState(eHUpdateManagerState::FormatStateError);
    } else {
        const std::string expected = apple::eraseFinishedLine(currentBsdName);
        __brdebug(LOG_INFO, function, "%s", result.output.c_str());
        __brdebug(LOG_INFO, function, "%s", expected.c_str());
        // Exit status 0 alone is not taken as success: the output must also hold the finishing
        // line for this very disk.
        if (!hasLine(result.output, expected)) {
            __brdebug(LOG_ERROR, function, "Format error");
            sFormatSucceeded = false;
            sendFormatState(eHUpdateManagerState::FormatStateError);
        } else {
            __brdebug(LOG_INFO, function, "Format success");
            sFormatSucceeded = true;
            delay(std::chrono::seconds(1));
            sendFormatState(eHUpdateManagerState::FormatStateFinish);
        }
    }
    mWatcher->formatFinished();
}

// The listener may be null, and is called directly on the thread that runs the format.
void StorageService::sendFormatState(eHUpdateManagerState state)
{
    if (mListener) mListener->onFormatState(state);
}

bool StorageService::isRemovableDisk(const std::string& volumePath)
{
    return removableVolumeAt(volumePath).has_value();
}

// Finds the volume mounted exactly at this path and returns it only if it is removable. The given
// path loses its trailing separators first, so a path ending in a slash still matches; the mount
// paths are compared as the back end gives them.
std::optional<VolumeDescription> StorageService::removableVolumeAt(const std::string& volumePath)
{
    const char* const function = "isRemovableDisk";
    const std::string path = withoutTrailingSeparators(removeExtraDriveInfo(volumePath));
    __brdebug(LOG_DEBUG, function, "volume_path: %s, length: %d", logtext::lastFileName(path).c_str(),
              static_cast<int>(path.size()));
    std::optional<VolumeDescription> found;
    // The last mount on a path hides the earlier ones.
    for (VolumeDescription& volume : mBackend->describeVolumes())
        if (volume.path == path) found = std::move(volume);
    if (!found) {
        __brdebug(LOG_ERROR, function, "descDict error");
    } else if (!found->removable) {
        // Removability is judged after the loop, on the last mount alone. If a fixed disk is
        // mounted over a stick at the same path, the answer is empty rather than the hidden stick.
        __brdebug(LOG_ERROR, function, "mediaEjectableKey error");
        found.reset();
    }
    __brdebug(LOG_INFO, function, "bRemovable: %d", found ? 1 : 0);
    return found;
}

bool StorageService::checkVolumeName(std::string name)
{
    __brdebug(LOG_INFO, "checkVolumeName", "%s", name.c_str());
    return apple::isAcceptableVolumeName(name);
}

// Returns the lowest free name: with UNTITLED1 and UNTITLED2 mounted it gives UNTITLED3. Each try
// lists the mounted volumes anew, and an empty text means that all the names are taken.
std::string StorageService::updateVolumeName()
{
    for (int number = 1; number <= kLastUntitledNumber; ++number) {
        const std::string candidate = "UNTITLED" + std::to_string(number);
        if (!findMountedVolumeName(candidate)) return candidate;
    }
    return {};
}

// Looks at every mounted volume, fixed disks included, because they could also hold the name. The
// comparison is exact, letter case included.
bool StorageService::findMountedVolumeName(std::string name)
{
    for (const VolumeDescription& volume : mBackend->describeVolumes()) {
        if (volume.name) {
            __brdebug(LOG_DEBUG, "findMountedVolumeName", " findVolumeName: %s, volumeName: %s", name.c_str(),
                      volume.name->c_str());
            if (*volume.name == name) return true;
        }
        // The mount folder is compared too, since it can differ from the label, and a volume
        // without a label has only this name.
        if (getVolumeNameFromVolumePath(removeExtraDriveInfo(volume.path), mBackend->volumeFolder()) == name)
            return true;
    }
    return false;
}

std::string StorageService::updateVolumePath(std::string name)
{
    return mBackend->volumeFolder() + "/" + name;
}
