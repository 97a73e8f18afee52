/*
 * Erases a removable disk in a fixed order: checks, unmounting, a new one-partition DOS map, a
 * file system, then a mount for the requesting user. Everything that can be refused is refused
 * while the old volumes are still mounted. A failure between unmounting and the exclusive hold on
 * the disk mounts the old volumes again; once the map is being written there is no way back.
 * Because a disk can be swapped under the same name, the device is opened and compared with the
 * request's identity before each stage that relies on it. System tools do the partitioning and
 * formatting through one launcher, and their results are checked afterwards.
 */
#include "platform_shims/apple/erasehelper/EraseHelper.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace erasehelper {
namespace {

// Searched in this order; the first folder with an executable of that name wins.
constexpr const char* kToolFolders[] = {"/usr/sbin", "/usr/bin", "/sbin", "/bin"};

// Flushed line by line, so that a reader on a pipe sees progress at once and the lines keep their
// order with the output of the tools, which share this stdout.
void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void fail(const std::string& reason)
{
    std::fprintf(stderr, "Error: %s\n", reason.c_str());
    std::fflush(stderr);
}

// An empty result means the tool is not installed. canMount and mountAgain use that as a test,
// runTool as an error.
std::string toolPath(const std::string& tool)
{
    for (const char* folder : kToolFolders) {
        const std::string path = std::string(folder) + "/" + tool;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

// Whether the kernel has a driver for the file system (a line of /proc/filesystems).
bool kernelHasFileSystem(const std::string& type)
{
    // A line is "nodev<tab>name" or "<tab>name". The name must fill the end of the line right
    // after a tab: for "<tab>vfat" the type "vfat" matches at offset 1 with the tab at 0, while
    // "fat" finds a "v" before it and does not match.
    std::ifstream file("/proc/filesystems");
    std::string line;
    while (std::getline(file, line))
        if (line.size() > type.size() && line.compare(line.size() - type.size(), type.size(), type) == 0 &&
            line[line.size() - type.size() - 1] == '\t')
            return true;
    return false;
}

// A folder that is a real directory (no link) owned by root, made with `mode` when missing.
bool ensureRootFolder(const std::string& path, mode_t mode)
{
    // A folder that exists already is no error here, and its mode is not changed; the lstat below
    // decides whether it can be used. lstat looks at a link itself, so a link to a directory is
    // refused.
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == 0;
}

const char* kernelType(apple::EraseFileSystem fileSystem)
{
    return fileSystem == apple::EraseFileSystem::Fat32 ? "vfat" : "exfat";
}

// Whether the new volume can be mounted here: through the kernel, or exFAT through FUSE.
bool canMount(apple::EraseFileSystem fileSystem)
{
    return kernelHasFileSystem(kernelType(fileSystem)) ||
           (fileSystem == apple::EraseFileSystem::ExFat && !toolPath("mount.exfat-fuse").empty());
}

// The DOS partition type: 0x07 for exFAT, 0x0c (FAT32 with LBA) for FAT32.
unsigned char partitionType(apple::EraseFileSystem fileSystem)
{
    return fileSystem == apple::EraseFileSystem::Fat32 ? 0x0c : 0x07;
}

// The caller must make sure that at + 4 bytes exist. The bytes 00 08 00 00 give 0x800, which is
// 2048. The cast to unsigned char keeps a byte such as 0x80 from being sign-extended into the
// higher bits.
uint32_t littleEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Runs `step` (true when it succeeded, else errno tells why) again while it fails with EBUSY, for
// up to 5 seconds: a FUSE volume's program or a probe of the system may hold a device a moment.
template <typename Step>
bool whileBusy(Step step)
{
    // Twenty attempts with 19 pauses of 250 ms make at most 4.75 seconds of waiting. The step must
    // leave errno as its failing call set it, since the loop decides by it and callers print it
    // after a false result.
    for (int attempt = 1;; ++attempt) {
        if (step()) return true;
        if (errno != EBUSY || attempt == 20) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

} // namespace

int runTool(const std::string& tool, const std::vector<std::string>& arguments, const std::string& input)
{
    // Looked up before the fork, so a missing tool is reported by name instead of appearing as a
    // failed child.
    const std::string program = toolPath(tool);
    if (program.empty()) {
        fail(tool + " not found");
        return -1;
    }
    // argv will point into these strings, so the list must be complete before the pointers are
    // taken: a later insertion could move the texts. The full program path also serves as argv[0].
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char locale[] = "LC_ALL=C";
    char* environment[] = {path, locale, nullptr};

    int fds[2];
    // Close-on-exec keeps the tool from inheriting the write end, with which it would never see
    // the end of its own input. The copy that dup2 makes on standard input does not carry the flag
    // and survives the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    // Text still buffered here must come out before what the tool prints.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves with _exit, which runs none of the parent's exit handlers. A tool that
        // cannot be started therefore shows up as status 127, not as -1.
        if (::dup2(fds[0], STDIN_FILENO) < 0) ::_exit(127);
        ::execve(program.c_str(), argv.data(), environment);
        ::_exit(127);
    }
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        return -1;
    }
    size_t written = 0;
    // A pipe may take only part of the input at a time, so each write continues after the bytes
    // already taken. Closing the write end afterwards is what tells the tool that its input is
    // complete; waiting before that could block both sides.
    while (written < input.size()) {
        const ssize_t got = ::write(fds[1], input.data() + written, input.size() - written);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        written += static_cast<size_t>(got);
    }
    ::close(fds[1]);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A tool ended by a signal has no exit status and counts as -1, so callers that compare with 0
    // treat it as failed.
    if (waited != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::optional<MapPartition> singlePartitionOf(const std::string& sector, apple::EraseFileSystem fileSystem,
                                              uint64_t diskSectors)
{
    // The table has four entries of 16 bytes from offset 446 and ends at 510, where the signature
    // bytes 0x55 0xaa follow.
    constexpr size_t kTable = 446;
    constexpr size_t kEntry = 16;
    if (sector.size() < 512 || static_cast<unsigned char>(sector[510]) != 0x55 ||
        static_cast<unsigned char>(sector[511]) != 0xaa)
        return std::nullopt;
    // The last three entries must be entirely zero, so a map with a second partition is not
    // accepted as the one written.
    for (size_t entry = 1; entry < 4; ++entry)
        if (sector.compare(kTable + entry * kEntry, kEntry, std::string(kEntry, '\0')) != 0) return std::nullopt;
    MapPartition partition;
    // Within an entry the type is at byte 4, the first sector at 8 and the sector count at 12.
    // Both numbers are widened to 64 bits, so their sum below cannot wrap. On a disk of 8192
    // sectors, start 2048 with 6144 sectors just fits; 6145 is refused.
    partition.start = littleEndian32(sector, kTable + 8);
    partition.sectors = littleEndian32(sector, kTable + 12);
    if (static_cast<unsigned char>(sector[kTable + 4]) != partitionType(fileSystem) || partition.start == 0 ||
        partition.sectors == 0 || partition.start + partition.sectors > diskSectors)
        return std::nullopt;
    return partition;
}

bool makeFileSystem(apple::EraseFileSystem fileSystem, const std::string& name, const std::string& target)
{
    // "-F 32" fixes the FAT size, which mkfs.vfat would otherwise choose by the volume's size; the
    // partition type was written for FAT32. The name is passed as an argument of its own, without
    // a shell, so spaces in it need no quoting.
    if (fileSystem == apple::EraseFileSystem::Fat32) return runTool("mkfs.vfat", {"-F", "32", "-n", name, target}) == 0;
    return runTool("mkfs.exfat", {"-L", name, target}) == 0;
}

std::optional<Owner> requestingUser()
{
    uid_t uid = ::getuid();
    if (const char* text = std::getenv("PKEXEC_UID")) {
        char* end = nullptr;
        errno = 0;
        // Text that is empty, has trailing characters or is out of range ends in nullopt. It does
        // not fall back to the real user, which would give the volume to the wrong account.
        const unsigned long value = std::strtoul(text, &end, 10);
        if (errno != 0 || end == text || *end != '\0') return std::nullopt;
        uid = static_cast<uid_t>(value);
    }
    const passwd* account = ::getpwuid(uid);
    // The name becomes a folder below the media root, so it must not be empty or contain a slash.
    // Owner keeps its own copy, because the next getpwuid call may overwrite the record.
    if (!account || !account->pw_name || !*account->pw_name || std::strchr(account->pw_name, '/')) return std::nullopt;
    return Owner{uid, account->pw_gid, account->pw_name};
}

EraseHelper::EraseHelper(apple::DiskArbitration disks, std::string mediaRoot, std::string mountInfoPath)
    : mDisks(std::move(disks)), mMediaRoot(std::move(mediaRoot)), mMountInfoPath(std::move(mountInfoPath))
{
}

int EraseHelper::run(const apple::EraseRequest& request, const Owner& owner) const
{
    // Tested before anything else, as opening the device for writing, unmounting and mounting all
    // depend on it.
    if (::geteuid() != 0) {
        fail("erasing a disk needs administrator rights");
        return 1;
    }
    const auto disk = mDisks.describeWholeDisk(request.disk);
    if (!disk) {
        fail(request.disk + " is not a whole disk");
        return 1;
    }
    if (!disk->isRemovable()) {
        fail(request.disk + " is not a removable disk");
        return 1;
    }
    // Nothing is erased that could not be mounted again.
    if (!canMount(request.fileSystem)) {
        fail(std::string("this system has no driver to mount ") + apple::eraseFileSystemText(request.fileSystem));
        return 1;
    }
    // Held open to the end: a loop device cannot be given another image meanwhile.
    const FileDescriptor chosen = openOnChosenDisk(
        mDisks.deviceNode(request.disk), makedev(request.identity.major, request.identity.minor), request, O_RDONLY);
    if (!chosen.isOpen()) return 1;
    // What can be found while the volumes are mounted, before anything is unmounted.
    std::vector<std::string> uses = mDisks.stackedUses(request.disk);
    for (std::string& use : openUses(request.disk))
        uses.push_back(std::move(use));
    if (!uses.empty()) {
        std::string list;
        for (const std::string& use : uses)
            list += (list.empty() ? "" : ", ") + use;
        fail(request.disk + " is in use (" + list + "); nothing was erased");
        return 1;
    }
    say("Started erase on " + request.disk);
    say("Unmounting disk");
    std::vector<Unmounted> unmounted;
    // On failure the list holds the volumes unmounted so far, and exactly those are mounted again.
    if (!unmountDisk(request.disk, unmounted)) {
        mountAgain(unmounted);
        return 1;
    }
    {
        // The hold lasts for this block only. It must end before formatting and mounting, because
        // both need the partition for themselves and an exclusive hold on the whole disk would
        // keep them out.
        const FileDescriptor held = holdExclusively(request);
        if (!held.isOpen()) {
            mountAgain(unmounted);
            return 1;
        }
        say("Creating the partition map");
        // From here on a failure does not mount the old volumes again: the map they were found
        // through may already be overwritten.
        if (!writePartitionMap(request, held)) return 1;
    }
    const auto partition = firstPartition(request.disk);
    if (!partition) return 1;
    const auto& [node, device] = *partition;
    // Opened for the identity check alone; the descriptor closes at the end of the statement and
    // so does not disturb the formatting.
    if (!openOnChosenDisk(node, device, request, O_RDONLY).isOpen()) return 1;
    say(std::string("Formatting ") + node + " as " + apple::eraseFileSystemText(request.fileSystem) + " with name " +
        request.name);
    if (!makeFileSystem(request.fileSystem, request.name, node)) {
        fail("could not create the file system");
        return 1;
    }
    say("Mounting disk");
    // Checked once more, since formatting takes time and the disk may have been exchanged
    // meanwhile.
    if (!openOnChosenDisk(node, device, request, O_RDONLY).isOpen()) return 1;
    const auto mountPoint = makeMountPoint(owner, request.name);
    if (!mountPoint) return 1;
    // When the mount fails, the folder just prepared is removed again, so no empty one stays under
    // the media root.
    if (!mountVolume(request.fileSystem, node, *mountPoint, owner)) {
        ::rmdir(mountPoint->c_str());
        return 1;
    }
    // Printed only after the mount succeeded; the failure paths return before it.
    say(apple::eraseFinishedLine(request.disk));
    return 0;
}

FileDescriptor EraseHelper::openOnChosenDisk(const std::string& node, dev_t device, const apple::EraseRequest& request,
                                             int flags) const
{
    FileDescriptor opened;
    if (!whileBusy([&] {
            // O_NOFOLLOW makes the open fail when the name is a link, so the node itself must be
            // the device.
            opened = FileDescriptor(::open(node.c_str(), flags | O_CLOEXEC | O_NOFOLLOW));
            return opened.isOpen();
        })) {
        fail("could not open " + node + ": " + std::strerror(errno));
        return opened;
    }
    struct stat info {};
    uint64_t sequence = 0;
    // The checks use the open descriptor and not the path: what was checked stays the same object
    // even when the name is given to something else later.
    if (::fstat(opened.get(), &info) != 0 || !S_ISBLK(info.st_mode) || info.st_rdev != device) {
        fail(node + " is not the device of the chosen disk " + request.disk + "; nothing was erased");
        return FileDescriptor();
    }
    if (::ioctl(opened.get(), BLKGETDISKSEQ, &sequence) != 0) {
        fail("the system does not tell the sequence number of " + request.disk + ": " + std::strerror(errno));
        return FileDescriptor();
    }
    // The sequence number is new for every disk the kernel sets up: another disk at the same name
    // and number has another one.
    if (sequence != request.identity.sequence) {
        fail(request.disk + " is not the disk that was chosen (sequence number " + std::to_string(sequence) +
             ", chosen " + std::to_string(request.identity.sequence) + "); nothing was erased");
        return FileDescriptor();
    }
    return opened;
}

std::vector<std::string> EraseHelper::openUses(const std::string& disk) const
{
    // Maps device numbers to names. Descriptors are matched by number, so a device opened through
    // another node or a link is found too.
    std::map<dev_t, std::string> devices;
    if (const auto whole = mDisks.describeWholeDisk(disk)) devices[makedev(whole->major, whole->minor)] = disk;
    for (const apple::Partition& partition : mDisks.partitions(disk))
        devices[makedev(partition.major, partition.minor)] = partition.name;
    std::vector<std::string> uses;
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename().string();
        // Entries that are not process numbers are skipped, and so is this process: run already
        // holds the chosen disk open and would otherwise report itself.
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(::getpid())) continue;
        std::vector<std::string> held;
        bool fuse = false;
        std::error_code listing;
        for (const fs::directory_entry& fd : fs::directory_iterator(process.path() / "fd", listing)) {
            struct stat info {};
            // stat follows the entry to the opened file. A failure, for instance because the
            // descriptor was closed in the meantime, just skips it.
            if (::stat(fd.path().c_str(), &info) != 0) continue;
            // An open /dev/fuse marks the program behind a FUSE volume. It is left out below even
            // when it holds the disk, because unmounting its volume ends that hold.
            if (S_ISCHR(info.st_mode) && fs::read_symlink(fd.path(), listing) == "/dev/fuse") fuse = true;
            const auto device = S_ISBLK(info.st_mode) ? devices.find(info.st_rdev) : devices.end();
            if (device != devices.end()) held.push_back(device->second);
        }
        if (fuse || held.empty()) continue;
        std::string name;
        std::ifstream(process.path() / "comm") >> name;
        for (const std::string& device : held)
            uses.push_back(device + " is open in " + pid + " (" + name + ")");
    }
    return uses;
}

bool EraseHelper::unmountDisk(const std::string& disk, std::vector<Unmounted>& unmounted) const
{
    std::set<std::pair<unsigned, unsigned>> devices;
    if (const auto whole = mDisks.describeWholeDisk(disk)) devices.insert({whole->major, whole->minor});
    for (const apple::Partition& partition : mDisks.partitions(disk))
        devices.insert({partition.major, partition.minor});
    // Read once before the first unmount, so the loop walks a fixed list while the real table
    // shrinks.
    const std::vector<apple::MountEntry> mounts = apple::readMountInfo(mMountInfoPath);
    // Later mounts may sit inside earlier ones: unmount from the end.
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
        if (!devices.count({it->major, it->minor})) continue;
        // Who owns the volume's top folder, for mounting it again as it was.
        struct stat top {};
        ::stat(it->mountPoint.c_str(), &top);
        int attempts = 0;
        bool gone = false;
        // Flag 0 asks for a plain unmount, neither forced nor lazy, so a volume with open files
        // answers EBUSY. It is tried up to 20 times, 250 ms apart; another error ends the work at
        // once.
        while (::umount2(it->mountPoint.c_str(), 0) != 0) {
            if (errno == EINVAL || errno == ENOENT) { // already gone
                gone = true;
                break;
            }
            if (errno != EBUSY || ++attempts == 20) {
                fail("could not unmount " + it->mountPoint + ": " + std::strerror(errno));
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        // A volume that was already gone is not recorded, so mountAgain does not bring back what
        // this erase did not take away. The owner and mode were read before the unmount, while the
        // path still showed the volume and not the folder beneath it.
        if (!gone) unmounted.push_back({*it, top.st_uid, top.st_gid, top.st_mode});
    }
    return true;
}

void EraseHelper::mountAgain(const std::vector<Unmounted>& unmounted) const
{
    // In mount order: an outer volume before those inside it.
    for (auto it = unmounted.rbegin(); it != unmounted.rend(); ++it) {
        const apple::MountEntry& mount = it->mount;
        const unsigned long flags = MS_NOSUID | MS_NODEV | (mount.readOnly ? MS_RDONLY : 0);
        // Still mounted elsewhere (a second mount of the same volume): the same folder of it again.
        std::string still;
        // Read anew for each volume, so that those mounted again in earlier rounds count. If one
        // partition was mounted at two places and both were unmounted, the first is mounted from
        // its device and the second becomes a bind mount of the first.
        for (const apple::MountEntry& now : apple::readMountInfo(mMountInfoPath))
            if (now.major == mount.major && now.minor == mount.minor && now.root == "/") still = now.mountPoint;
        // Stays false when no branch applies, such as for a mounted subfolder whose volume is no
        // longer mounted anywhere; that is reported like a failed mount, and the loop goes on.
        bool done = false;
        struct stat place {};
        if (::lstat(mount.mountPoint.c_str(), &place) != 0 || !S_ISDIR(place.st_mode)) {
            // The folder was replaced meanwhile (a link could lead anywhere): not mounted there.
        } else if (!still.empty()) {
            // With the volume at /media/x and root "/sub", the bind source is /media/x/sub.
            const std::string from = mount.root == "/" ? still : still + mount.root;
            done = ::mount(from.c_str(), mount.mountPoint.c_str(), nullptr, MS_BIND, nullptr) == 0;
        } else if (mount.root == "/") {
            char umask[8];
            // The umask is the complement of the old top folder's permissions: mode 0755 gives
            // 022. Masking with 0777 drops the file-type bits and keeps the text at three digits.
            std::snprintf(umask, sizeof umask, "%03o", static_cast<unsigned>(0777 & ~it->mode));
            const std::string options =
                "uid=" + std::to_string(it->owner) + ",gid=" + std::to_string(it->group) + ",umask=" + umask;
            // Ownership options suit FAT-like file systems. Others, such as ext4, reject "uid=",
            // so a second attempt goes without them.
            if (kernelHasFileSystem(mount.fsType))
                done = ::mount(mount.source.c_str(), mount.mountPoint.c_str(), mount.fsType.c_str(), flags,
                               options.c_str()) == 0 ||
                       ::mount(mount.source.c_str(), mount.mountPoint.c_str(), mount.fsType.c_str(), flags,
                               nullptr) == 0;
            else if (mount.fsType == "fuseblk" && !toolPath("mount.exfat-fuse").empty())
                done = runTool("mount.exfat-fuse",
                               {"-o", std::string(mount.readOnly ? "ro," : "") + "nosuid,nodev," + options,
                                mount.source, mount.mountPoint}) == 0;
        }
        if (done)
            say("Mounted " + mount.mountPoint + " again");
        else
            fail("could not mount " + mount.source + " at " + mount.mountPoint + " again");
    }
}

FileDescriptor EraseHelper::holdExclusively(const apple::EraseRequest& request) const
{
    // On a block device O_EXCL without O_CREAT means exclusive use: the open fails with EBUSY
    // while the system has the disk or a partition mounted, and openOnChosenDisk retries that for
    // a while.
    FileDescriptor held =
        openOnChosenDisk(mDisks.deviceNode(request.disk), makedev(request.identity.major, request.identity.minor),
                         request, O_RDWR | O_EXCL);
    if (!held.isOpen()) return held;
    // Reading the partition map again succeeds only while no partition is open: a loop device or
    // any program may use one without a mount.
    if (!whileBusy([&] { return ::ioctl(held.get(), BLKRRPART) == 0; })) {
        // errno still comes from the last ioctl and separates a partition in use from a disk that
        // cannot be read again. Returning a closed descriptor makes run mount the old volumes
        // again.
        fail(errno == EBUSY ? "a partition of " + request.disk + " is in use; nothing was written"
                            : "the partitions of " + request.disk + " cannot be read again: " + std::strerror(errno));
        return FileDescriptor();
    }
    return held;
}

bool EraseHelper::writePartitionMap(const apple::EraseRequest& request, const FileDescriptor& disk) const
{
    const std::string node = mDisks.deviceNode(request.disk);
    // sfdisk neither checks the disk's use (done above, on the held disk) nor tells the kernel:
    // that is done here, through the held disk, and checked.
    char type[8];
    // sfdisk takes the type in hexadecimal without a prefix: 0x0c becomes "c" and the script
    // "label: dos", "type=c". As no start or size is given, sfdisk places one partition over the
    // available space.
    std::snprintf(type, sizeof type, "%x", partitionType(request.fileSystem));
    if (runTool("sfdisk",
                {"--quiet", "--no-reread", "--no-tell-kernel", "--wipe", "always", "--wipe-partitions", "always", node},
                std::string("label: dos\ntype=") + type + "\n") != 0) {
        fail("could not write the partition map");
        return false;
    }
    // sfdisk's exit status alone does not tell that the map is on the disk: read it back. The map
    // counts logical sectors, sysfs 512-byte ones.
    std::string sector(512, '\0');
    uint64_t bytes = 0;
    int sectorBytes = 0;
    // A short read or a failed ioctl counts as a wrong map. The sector size is tested before the
    // division, so a size of zero cannot reach it.
    const auto partition =
        ::pread(disk.get(), sector.data(), sector.size(), 0) == static_cast<ssize_t>(sector.size()) &&
                ::ioctl(disk.get(), BLKGETSIZE64, &bytes) == 0 && ::ioctl(disk.get(), BLKSSZGET, &sectorBytes) == 0 &&
                sectorBytes >= 512
            ? singlePartitionOf(sector, request.fileSystem, bytes / static_cast<uint64_t>(sectorBytes))
            : std::nullopt;
    if (!partition) {
        fail("the partition map of " + request.disk + " is not the one written");
        return false;
    }
    // The kernel must drop its old partitions first; a busy one is retried, as a probe may have
    // opened it.
    if (!whileBusy([&] { return ::ioctl(disk.get(), BLKRRPART) == 0; })) {
        fail("the kernel did not read the new partition map of " + request.disk + ": " + std::strerror(errno));
        return false;
    }
    // Without udev and without the kernel's own reader of DOS maps, partx tells the kernel.
    runTool("partx", {"--update", node});
    // On a disk with 4096-byte sectors the scale is 8, so a start of 256 in the map must appear as
    // 2048 in sysfs. The status of partx is not used; this comparison decides whether the kernel
    // knows the new map.
    const uint64_t scale = static_cast<uint64_t>(sectorBytes) / 512;
    const std::vector<apple::Partition> seen = mDisks.partitions(request.disk);
    if (seen.size() != 1 || seen.front().number != 1 || seen.front().start != partition->start * scale ||
        seen.front().sectors != partition->sectors * scale) {
        fail("the kernel does not show the new partition map of " + request.disk);
        return false;
    }
    return true;
}

std::optional<std::pair<std::string, dev_t>> EraseHelper::firstPartition(const std::string& disk) const
{
    // The partition may appear with a delay, so the list is read again every 100 ms for about 10
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        for (const apple::Partition& partition : mDisks.partitions(disk)) {
            if (partition.number != 1) continue;
            const std::string node = mDisks.deviceNode(partition.name);
            const dev_t device = makedev(partition.major, partition.minor);
            // Zeroed first, so a node that could be neither read nor made fails the block-device
            // test below. A node with a different device number is an error at once, without
            // further waiting.
            struct stat info {};
            // Without udev the node may be missing: make it.
            if (::lstat(node.c_str(), &info) != 0 && errno == ENOENT &&
                ::mknod(node.c_str(), S_IFBLK | 0600, device) == 0)
                ::lstat(node.c_str(), &info);
            if (S_ISBLK(info.st_mode) && info.st_rdev == device) return std::make_pair(node, device);
            fail(node + " is not the device of partition " + partition.name);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    fail("the new partition of " + disk + " did not appear");
    return std::nullopt;
}

std::optional<std::string> EraseHelper::makeMountPoint(const Owner& owner, const std::string& name) const
{
    const std::string userFolder = mMediaRoot + "/" + owner.name;
    const std::string mountPoint = userFolder + "/" + name;
    // The outer folder comes first, as mkdir makes one level only. Both must belong to root, so
    // that no other user can exchange the path below them.
    if (!ensureRootFolder(mMediaRoot, 0755) || !ensureRootFolder(userFolder, 0755)) {
        fail("cannot use " + userFolder);
        return std::nullopt;
    }
    // An empty, unused folder of that name may stay from an earlier mount; anything else is in use.
    std::error_code error;
    // mkdir both tests and creates in one step. An existing folder is reused only when it is a
    // real one, owned by root and readable as empty.
    if (::mkdir(mountPoint.c_str(), 0755) != 0 &&
        (errno != EEXIST || !ensureRootFolder(mountPoint, 0755) || !fs::is_empty(mountPoint, error) || error)) {
        fail(mountPoint + " is already in use");
        return std::nullopt;
    }
    // An empty mounted volume passes the test above as an empty folder, so the mount table is
    // asked as well.
    for (const apple::MountEntry& mount : apple::readMountInfo(mMountInfoPath)) {
        if (mount.mountPoint == mountPoint) {
            fail(mountPoint + " is already in use");
            return std::nullopt;
        }
    }
    return mountPoint;
}

bool EraseHelper::mountVolume(apple::EraseFileSystem fileSystem, const std::string& node, const std::string& mountPoint,
                              const Owner& owner) const
{
    // These file systems store no owners, so ownership is set for the whole mount: umask 022 lets
    // the owner write and others only read.
    const std::string ownerOptions =
        "uid=" + std::to_string(owner.uid) + ",gid=" + std::to_string(owner.gid) + ",umask=022";
    // The kernel driver has precedence, and a failure with it is final; FUSE is not tried
    // afterwards.
    if (kernelHasFileSystem(kernelType(fileSystem))) {
        if (::mount(node.c_str(), mountPoint.c_str(), kernelType(fileSystem), MS_NOSUID | MS_NODEV,
                    ownerOptions.c_str()) == 0)
            return true;
        fail("could not mount " + node + ": " + std::strerror(errno));
        return false;
    }
    // Reached only for exFAT without a kernel driver, as canMount has already refused FAT32 in
    // that case.
    if (runTool("mount.exfat-fuse", {"-o", "nosuid,nodev," + ownerOptions, node, mountPoint}) == 0) return true;
    fail("could not mount " + node);
    return false;
}

} // namespace erasehelper
