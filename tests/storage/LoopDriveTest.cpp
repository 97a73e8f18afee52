// A real drive: an image file on a loop device, made, mounted, plugged in, formatted through the
// erase helper and written to; and the disks the helper refuses to erase: another disk plugged in
// under the chosen one's name, and disks in use through stacked devices. Runs only as root with
// loop devices, /dev/fuse and the drive tools; says so and is skipped otherwise.
#include "LoopDrive.h"
#include "RecordingStorageListener.h"
#include "SampleSystem.h"
#include "core/process/ProcessUtils.h"
#include "platform_shims/FileDescriptor.h"
#include "platform_shims/apple/DiskArbitration.h"
#include "platform_shims/apple/MountInfo.h"
#include "storage/drives/LinuxDriveBackend.h"
#include "storage/drives/StorageService.h"
#include "support/Eventually.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

using testsupport::eventually;
using testsupport::fileStart;
using testsupport::LoopDrive;
using testsupport::runTool;
using testsupport::trimmed;

// Drive sizes are compared in GiB, as fractions: 63 MiB is about 0.0615.
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// The start of an image up to its partition's first 4 KiB: the partition map and the volume's
// first blocks (the boot sector, the swap header), which any erase rewrites.
constexpr size_t kImageStart = 2048 * 512 + 4096;

// Skips in SetUp, so a test body does not run on a machine that cannot make the drive. The helpers
// below name images per process and call the erase helper with the identity the program would
// pass.
class LoopDriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = testsupport::loopDriveMissingRequirement();
        if (!missing.empty()) GTEST_SKIP() << "the loop-device drive test cannot run: " << missing;
        fs::create_directories(VTL_TEST_LOOP_FOLDER);
    }

    static std::string image(const std::string& name)
    {
        // The process number keeps runs side by side apart. The same name gives the same path
        // again within a run, which the tests use to read the image behind a drive.
        return std::string(VTL_TEST_LOOP_FOLDER) + "/" + name + "-" + std::to_string(::getpid()) + ".img";
    }

    // The test erase helper's output for an erase of `drive` that it refuses (exit status 1).
    static std::string refusedErase(const LoopDrive& drive)
    {
        std::string output;
        // The disk's current identity goes along, so a refusal comes from the state of the disk
        // and not from a mismatch. EXPECT is used because ASSERT cannot return from a function
        // that gives a value.
        EXPECT_EQ(ProcessUtils::runSyncUnix(VTL_TEST_ERASE_HELPER,
                                            {"eraseDisk", "exFAT", testsupport::uniqueVolumeLabel(), "MBRFormat",
                                             drive.disk(), identity(drive.disk())},
                                            output),
                  1);
        return output;
    }

    // The loop device's identity as the program reads it.
    static std::string identity(const std::string& disk)
    {
        // Gives "" when the disk cannot be described or has no identity.
        const auto description = apple::DiskArbitration().describeWholeDisk(disk);
        return description && description->wholeDiskIdentity ? apple::diskIdentityText(*description->wholeDiskIdentity)
                                                             : "";
    }
};

// The system's drives, with something done between the program's checks of the chosen drive and
// the erase helper's start: where the password prompt waits.
class BackendWithPrompt : public LinuxDriveBackend {
public:
    BackendWithPrompt(Options options, std::function<bool()> duringPrompt)
        : LinuxDriveBackend(std::move(options)), mDuringPrompt(std::move(duringPrompt))
    {
    }
    // Runs the callback first and starts the real erase only if it gives true; otherwise exit
    // status 1 is returned and the helper is never started.
    EraseResult eraseDisk(const std::vector<std::string>& arguments) override
    {
        if (!mDuringPrompt()) return {1, "nothing done during the prompt"};
        return LinuxDriveBackend::eraseDisk(arguments);
    }

private:
    std::function<bool()> mDuringPrompt;
};

// Follows one stick through plugging in, listing, choosing, formatting and writing. The volume is
// mounted by the test at first, and after the format it is expected under /media in root's folder.
TEST_F(LoopDriveTest, PlugFormatAndWriteARealDrive)
{
    // Read before the format can create /media, so that the test later removes the folder only if
    // the machine did not have it.
    const bool mediaExisted = fs::exists("/media");
    LoopDrive drive(std::string(VTL_TEST_LOOP_FOLDER) + "/stick-" + std::to_string(::getpid()) + ".img", true);
    ASSERT_TRUE(drive.ok());
    const std::string partition = drive.exfatPartition("VTLTEST");
    ASSERT_FALSE(partition.empty());
    int status = 0;

    LinuxDriveBackend::Options options;
    // Lets loop devices with an image in this folder count as removable drives; the service
    // without this option must not list the stick.
    options.roots.loopImageFolder = VTL_TEST_LOOP_FOLDER;
    options.helperPath = VTL_TEST_ERASE_HELPER;
    testsupport::RecordingStorageListener listener;
    StorageService service(&listener, std::make_unique<LinuxDriveBackend>(options));
    StorageService withoutRelaxation(nullptr);

    // Plugged in: mounted as a desktop's automounter would.
    QTemporaryDir mountFolder;
    // The blank in the folder name checks that the escaped form in the mount table is decoded on
    // the way to the listener.
    const std::string mountPoint = mountFolder.path().toStdString() + "/VTL TEST";
    fs::create_directories(mountPoint);
    // The tests run as root, so user 0 is the one whose media folder gets the new volume.
    const std::string volumeFolder = "/media/" + std::string(::getpwuid(0)->pw_name);
    drive.removeLater(mountPoint);
    if (!mediaExisted) drive.removeLater("/media");
    if (!fs::exists(volumeFolder)) drive.removeLater(volumeFolder);
    runTool("mount.exfat-fuse", {partition, mountPoint}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(eventually([&] { return !listener.driveEvents().empty(); })) << "no plug event";
    const auto plugged = listener.driveEvents().front();
    EXPECT_EQ(plugged.change, eDetectRemovableDrive::INSERT);
    EXPECT_EQ(plugged.thread, std::this_thread::get_id());
    ASSERT_EQ(plugged.drives.size(), 1u);
    EXPECT_EQ(plugged.drives[0].first, mountPoint);
    // The plug event is expected to carry the mount folder's name, "VTL TEST", while the drive
    // information read further down carries the file system's own label, "VTLTEST".
    EXPECT_EQ(plugged.drives[0].second.volumeName, "VTL TEST");
    // The volumeLabel field holds the disk's name, such as "loop3", not the label given to mkfs.
    EXPECT_EQ(plugged.drives[0].second.volumeLabel, drive.disk());

    // Listed (only through the relaxation) and chosen.
    StorageDeviceList drives;
    withoutRelaxation.getRemovableDriveInfo(drives);
    for (const auto& listed : drives)
        EXPECT_NE(listed.first, mountPoint) << "a loop device is no removable drive";
    StorageDeviceInfo chosen;
    ASSERT_TRUE(service.getRemovableDriveInfo(mountPoint, chosen));
    EXPECT_EQ(chosen.volumeName, "VTLTEST");
    EXPECT_EQ(chosen.volumeLabel, drive.disk());
    EXPECT_EQ(chosen.fileSystemName, "EXFAT");
    ASSERT_FALSE(chosen.serialNumber.empty());

    // Formatted on a worker while the GUI thread goes on, under a name no other run uses.
    const std::string label = testsupport::uniqueVolumeLabel();
    chosen.fileSystemName = "exfat";
    chosen.volumeName = label;
    listener.clear();
    StorageDeviceInfo formatted;
    // doFormat blocks until the erase is over, so it gets a thread of its own. The loop below
    // keeps handling this thread's Qt events meanwhile, waking every 10 milliseconds to see
    // whether the result is there.
    auto result = std::async(std::launch::async, [&] { return service.doFormat({{mountPoint, chosen}}, formatted); });
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    ASSERT_TRUE(result.get());
    const std::string newMount = volumeFolder + "/" + label;
    // Registered last and therefore removed first: the new mount folder, then root's media folder,
    // then /media, each of which must be empty by its turn.
    drive.removeLater(newMount);
    // The condition never comes true, so this waits out the whole second and gives a late plug
    // event time to arrive before the event list is expected to be empty.
    eventually([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(listener.formatStates(), (std::vector<int>{62, 18}));
    EXPECT_TRUE(listener.driveEvents().empty()) << "the format's own unmount and mount are not plug events";

    EXPECT_EQ(formatted.volumeName, label);
    EXPECT_EQ(formatted.volumePath, newMount);
    EXPECT_EQ(formatted.volumeLabel, drive.disk());
    EXPECT_EQ(formatted.fileSystemName, "EXFAT");
    EXPECT_FALSE(formatted.serialNumber.empty());
    // A new serial number shows that a new file system was made, not just the old one relabelled.
    EXPECT_NE(formatted.serialNumber, chosen.serialNumber);
    // The image has 64 MiB and the partition starts 1 MiB in, which leaves 63 MiB or about 0.0615
    // GiB. The tolerance of 0.001 GiB is about 1 MiB.
    EXPECT_NEAR(formatted.totalSize, 63.0 * 1024 * 1024 / kGiB, 0.001);
    EXPECT_GT(formatted.freeSize, 0.05);
    drives.clear();
    service.getRemovableDriveInfo(drives);
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].first, newMount);

    const std::string file = newMount + "/DATA_ROOT.txt";
    // The temporary stream is closed at the end of this statement, so the text has left its buffer
    // before the file is read back.
    std::ofstream(file) << "written after the format\n";
    std::ifstream back(file);
    std::string line;
    std::getline(back, line);
    EXPECT_EQ(line, "written after the format");
}

// Each helper gets the disk it must refuse: the test helper one whose image lies outside the test
// folder, the program's own helper one whose image lies inside it.
TEST_F(LoopDriveTest, HelpersRefuseLoopDevicesOutsideTheTestsFolder)
{
    QTemporaryDir elsewhere;
    LoopDrive outside(elsewhere.path().toStdString() + "/other.img", false);
    LoopDrive inside(std::string(VTL_TEST_LOOP_FOLDER) + "/plain-" + std::to_string(::getpid()) + ".img", false);
    ASSERT_TRUE(outside.ok());
    ASSERT_TRUE(inside.ok());
    const std::pair<std::string, std::string> cases[] = {
        {VTL_TEST_ERASE_HELPER, outside.disk()},
        {VTL_ERASE_HELPER, inside.disk()},
    };
    for (const auto& [helper, disk] : cases) {
        SCOPED_TRACE(helper + " " + disk);
        std::string output;
        // The identity is the disk's real one, so the refusal has to come from the kind of disk.
        EXPECT_EQ(ProcessUtils::runSyncUnix(helper, {"eraseDisk", "exFAT", "NOPE", "MBRFormat", disk, identity(disk)},
                                            output),
                  1);
        EXPECT_NE(output.find("Error: " + disk + " is not a removable disk"), std::string::npos) << output;
    }

    // Without a FAT32 driver nothing is erased that could not be mounted again.
    std::ifstream fileSystems("/proc/filesystems");
    const std::string known((std::istreambuf_iterator<char>(fileSystems)), std::istreambuf_iterator<char>());
    // A driver for block devices stands in this list after a bare tab, as "\tvfat", while others
    // have "nodev" before the tab. The check runs only where that line is absent.
    if (known.find("\tvfat\n") == std::string::npos) {
        std::string output;
        EXPECT_EQ(ProcessUtils::runSyncUnix(
                      VTL_TEST_ERASE_HELPER,
                      {"eraseDisk", "FAT32", "NOPE", "MBRFormat", inside.disk(), identity(inside.disk())}, output),
                  1);
        EXPECT_NE(output.find("Error: this system has no driver to mount FAT32"), std::string::npos) << output;
        EXPECT_EQ(output.find("Started erase"), std::string::npos);
    }
}

// The stick passes the program's checks, then the callback attaches another image under the same
// device name, and only then does the helper start. It has to notice from the identity taken
// earlier that the disk behind the name has changed.
TEST_F(LoopDriveTest, AnotherDiskPluggedInUnderTheChosenNameDuringThePromptIsNotErased)
{
    // The chosen stick, mounted.
    LoopDrive drive(image("chosen"), true);
    ASSERT_TRUE(drive.ok());
    const std::string partition = drive.exfatPartition("CHOSEN");
    ASSERT_FALSE(partition.empty());
    int status = 0;
    QTemporaryDir mountFolder;
    const std::string mountPoint = mountFolder.path().toStdString() + "/CHOSEN";
    fs::create_directories(mountPoint);
    drive.removeLater(mountPoint);
    runTool("mount.exfat-fuse", {partition, mountPoint}, &status);
    ASSERT_EQ(status, 0);

    // Another removable disk with a partition map and data of its own.
    const std::string other = image("other");
    // The second disk is built on a loop device of its own and then copied as a plain file, so the
    // copy can be attached under the first one's name.
    LoopDrive made(other + ".made", true);
    ASSERT_TRUE(made.ok());
    ASSERT_FALSE(made.exfatPartition("OTHER").empty());
    fs::copy_file(other + ".made", other, fs::copy_options::overwrite_existing);
    struct Remove {
        std::string path;
        // Runs before the destructor of the drive, which may still have this file attached; Linux
        // keeps an unlinked file's data while the loop device holds it open.
        ~Remove() { fs::remove(path); }
    } removeOther{other};
    const std::string before = fileStart(other, kImageStart);

    LinuxDriveBackend::Options options;
    options.roots.loopImageFolder = VTL_TEST_LOOP_FOLDER;
    options.helperPath = VTL_TEST_ERASE_HELPER;
    bool swapped = false;
    // The callback refers to swapped, drive and other. They are declared before the service and so
    // outlive it.
    StorageService service(nullptr, std::make_unique<BackendWithPrompt>(options, [&] {
                               swapped = drive.plugAnotherImage(other);
                               return swapped;
                           }));
    StorageDeviceInfo chosen;
    ASSERT_TRUE(service.getRemovableDriveInfo(mountPoint, chosen));
    chosen.fileSystemName = "exFAT";
    chosen.volumeName = testsupport::uniqueVolumeLabel();
    // Emptied here so that the messages searched below come from this format.
    testsupport::clearLog();
    StorageDeviceInfo formatted;
    service.doFormat({{mountPoint, chosen}}, formatted);
    // Without the swap the backend returned before starting the helper, so there is no refusal to
    // check.
    if (!swapped) GTEST_SKIP() << "another run took the loop device between its detach and attach";

    EXPECT_FALSE(StorageService::formatSucceeded());
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("Error: " + drive.disk() + " is not the disk that was chosen"), std::string::npos) << log;
    EXPECT_EQ(log.find("Started erase"), std::string::npos) << log;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both images, more than a megabyte
    // of binary data each, on a mismatch.
    EXPECT_TRUE(fileStart(other, kImageStart) == before) << "the other disk was written to";
    EXPECT_FALSE(fs::exists(options.mediaRoot + "/" + ::getpwuid(0)->pw_name + "/" + chosen.volumeName));
}

// An erase refused once it has unmounted some of the disk's volumes (here one of its two mounts is
// busy) mounts them again, where they were, with their files; nothing is written.
TEST_F(LoopDriveTest, ARefusedEraseMountsAgainWhatItUnmounted)
{
    // Made first: removed after the drive has unmounted everything.
    QTemporaryDir folder;
    LoopDrive drive(image("remount"), true);
    ASSERT_TRUE(drive.ok());
    const std::string partition = drive.exfatPartition("REMOUNT");
    ASSERT_FALSE(partition.empty());
    const std::string first = folder.path().toStdString() + "/REMOUNT";
    const std::string second = folder.path().toStdString() + "/AGAIN";
    fs::create_directories(first);
    fs::create_directories(second);
    drive.removeLater(first);
    drive.removeLater(second);
    int status = 0;
    runTool("mount.exfat-fuse", {partition, first}, &status);
    ASSERT_EQ(status, 0);
    std::ofstream(first + "/keep.txt") << "kept\n";
    // The bind mount shows the same volume at a second place, so the erase has two mounts to take
    // down and can succeed with one before it fails at the other.
    runTool("mount", {"--bind", first, second}, &status);
    ASSERT_EQ(status, 0);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmountSecond{second};
    // A program working in the first mount keeps it from being unmounted.
    QProcess busy;
    // A process's working directory keeps a mount busy, so a plain unmount of the first folder
    // fails for as long as sleep runs.
    busy.setWorkingDirectory(QString::fromStdString(first));
    busy.start("sleep", {"60"});
    ASSERT_TRUE(busy.waitForStarted());
    // Declared after the drive and the second mount's guard, so it is destroyed before them: the
    // process has ended by the time the drive unmounts the first folder.
    struct Stop {
        QProcess& process;
        ~Stop()
        {
            process.kill();
            process.waitForFinished();
        }
    } stopBusy{busy};
    // Brings the writes of keep.txt to the image first; if they came later, they would look like
    // writes of the erase.
    runTool("sync", {});
    const std::string before = fileStart(image("remount"), kImageStart);

    const std::string output = refusedErase(drive);
    EXPECT_NE(output.find("could not unmount " + first), std::string::npos) << output;
    EXPECT_NE(output.find("Mounted " + second + " again"), std::string::npos) << output;
    bool mounted = false;
    for (const apple::MountEntry& mount : apple::readMountInfo("/proc/self/mountinfo"))
        mounted = mounted || mount.mountPoint == second;
    EXPECT_TRUE(mounted) << "the erase left " << second << " unmounted";
    std::string line;
    // The file is read through the second folder, which is empty underneath, so finding the text
    // proves that the volume itself is back.
    std::getline(std::ifstream(second + "/keep.txt"), line);
    EXPECT_EQ(line, "kept");
    runTool("sync", {});
    EXPECT_TRUE(fileStart(image("remount"), kImageStart) == before) << "the disk was written to";
}

// A whole disk whose partition is used through something else than a mount; `use` starts the use
// and gives what ends it.
struct InUseCase {
    const char* name;
    // Gives an empty function when the use cannot be set up, and the test is then skipped.
    std::function<std::function<void()>(const std::string& partition)> use;
    // A part of the message the helper must print, without the device names that change from run
    // to run.
    std::string refusal;
    // True when the output must not contain "Started erase", so the refusal has to come before
    // that message.
    bool refusedBeforeStart;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in ::testing::Test a
// second time beside the fixture's.
class LoopDriveInUseTest : public LoopDriveTest, public ::testing::WithParamInterface<InUseCase> {};

TEST_P(LoopDriveInUseTest, IsRefusedBeforeAnythingIsWritten)
{
    const InUseCase& c = GetParam();
    LoopDrive drive(image("inuse"), true);
    ASSERT_TRUE(drive.ok());
    const std::string partition = drive.exfatPartition("INUSE");
    ASSERT_FALSE(partition.empty());
    const std::function<void()> stop = c.use(partition);
    if (!stop) GTEST_SKIP() << c.name << " cannot be set up on this machine";
    // Declared after the drive, so the use ends before the drive's destructor detaches the device,
    // also when a check fails.
    struct Stop {
        const std::function<void()>& stop;
        ~Stop() { stop(); }
    } stopLater{stop};
    runTool("sync", {});
    // Taken once the use has begun, because starting it may write to the partition itself, as
    // mkswap does.
    const std::string before = fileStart(image("inuse"), kImageStart);

    const std::string output = refusedErase(drive);
    EXPECT_NE(output.find(c.refusal), std::string::npos) << output;
    EXPECT_EQ(output.find("Started erase") == std::string::npos, c.refusedBeforeStart) << output;
    runTool("sync", {});
    EXPECT_TRUE(fileStart(image("inuse"), kImageStart) == before) << "the disk was written to";
}

// The names of the cases become parts of the test names, where only letters, digits and
// underscores are allowed.
INSTANTIATE_TEST_SUITE_P(
    Uses, LoopDriveInUseTest,
    ::testing::Values(
        InUseCase{"LoopDeviceOnThePartition",
                  [](const std::string& partition) -> std::function<void()> {
                      int status = 0;
                      // Stacks a second loop device on the partition. Its name is captured by
                      // value, since the returned function runs after this one has ended.
                      const std::string loop = trimmed(runTool("losetup", {"--find", "--show", partition}, &status));
                      if (status != 0) return nullptr;
                      return [loop] { runTool("losetup", {"--detach", loop}); };
                  },
                  "backs the loop device", true},
        InUseCase{"ActiveSwap",
                  [](const std::string& partition) -> std::function<void()> {
                      int status = 0;
                      runTool("mkswap", {partition}, &status);
                      // One status serves both steps: swapon runs only after mkswap has succeeded,
                      // and a failure of either leads to the skip.
                      if (status == 0) runTool("swapon", {partition}, &status);
                      if (status != 0) return nullptr;
                      return [partition] { runTool("swapoff", {partition}); };
                  },
                  "is active swap", true},
        // A program holds the partition open: it is named before anything is unmounted.
        InUseCase{"OpenPartition",
                  [](const std::string& partition) -> std::function<void()> {
                      // std::function needs something it can copy, so the copies share one
                      // descriptor. O_CLOEXEC keeps the helper from inheriting it, and the process
                      // named in the refusal is this test's.
                      auto open = std::make_shared<FileDescriptor>(::open(partition.c_str(), O_RDONLY | O_CLOEXEC));
                      if (!open->isOpen()) return nullptr;
                      return [open] { open->reset(); };
                  },
                  "is open in " + std::to_string(::getpid()), true}),
    [](const ::testing::TestParamInfo<InUseCase>& param) { return std::string(param.param.name); });

} // namespace
