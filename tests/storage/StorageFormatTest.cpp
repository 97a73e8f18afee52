/*
 * Tests formatting from the request down to the helper's command line, without touching a real
 * disk. A fixture sets up the sample computer with small exFAT images and puts a shell script in
 * place of the erase helper. The script writes down its arguments and then plays one of several
 * outcomes. The tests compare the arguments, the states sent to the listener, the returned drive
 * record and the log, for refused targets, for accepted ones and for each outcome of the helper.
 */
#include "RecordingStorageListener.h"
#include "SampleSystem.h"
#include "storage/drives/StorageService.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

// The two middle values exit with 0 but do not confirm the erase of the requested disk, so they
// tell apart a check of the exit code and a check of the output.
enum class Helper { Fails, ExitsWithoutLine, FinishesAnotherDisk, Succeeds };

// Volumes are mounted below media/<user>, so the sample needs the name of the account running the
// tests.
std::string userName()
{
    return ::getpwuid(::geteuid())->pw_name;
}

// The sample computer with the USB stick "MY STICK" (sdb1), an SD card already named UNTITLED1
// and the internal disk, and a fake erase helper that records its arguments.
class FormatFixture {
public:
    // The order matters: the images exist before they are mounted, and the script before the
    // service is given its path. Failures are kept in mOk because gtest's ASSERT macros cannot be
    // used in a constructor; a test checks ok() first.
    explicit FormatFixture(Helper helper)
    {
        mSample.addSampleDevices();
        // Stops at the first volume that cannot be made, for instance when mkfs.exfat is not
        // installed.
        mOk = mSample.makeVolume("sdb1", "exfat", "MY STICK") &&
              mSample.makeVolume("mmcblk0p1", "exfat", "UNTITLED1") && mSample.makeVolume("sda2", "exfat", "SYSTEM");
        mStick = mSample.addMount(8, 17, "media/" + userName() + "/MY STICK", "fuseblk", "/dev/sdb1");
        mSample.addMount(179, 1, "media/" + userName() + "/UNTITLED1", "exfat", "/dev/mmcblk0p1");
        mInternal = mSample.addMount(8, 2, "root", "exfat", "/dev/sda2");

        std::string behaviour;
        // In the script $3 is the volume name and $5 the disk. FinishesAnotherDisk therefore
        // prints "Finished erase on sdb1" when asked for sdb, a near miss that a search for the
        // beginning of the line would accept.
        switch (helper) {
        case Helper::Fails: behaviour = "echo 'Error: could not write the partition map' >&2\nexit 1\n"; break;
        case Helper::ExitsWithoutLine: behaviour = "echo \"Started erase on $5\"\nexit 0\n"; break;
        case Helper::FinishesAnotherDisk: behaviour = "echo \"Finished erase on ${5}1\"\nexit 0\n"; break;
        case Helper::Succeeds:
            // Really makes a new file system on the image of sdb1, so that the listing afterwards
            // finds the new label and a new UUID. If mkfs fails, the script exits with 1 before it
            // prints anything to standard output.
            behaviour = "'" + testsupport::SampleSystem::tool("mkfs.exfat") + "' -L \"$3\" '" +
                        mSample.path("dev/sdb1") +
                        "' >/dev/null || exit 1\necho \"Started erase on $5\"\necho \"Finished erase on $5\"\n";
            break;
        }
        const std::string script = mSample.path("fake-helper");
        // printf repeats its format for each argument, which gives "eraseDisk|exFAT|...|" with a
        // bar after the last one. The stream is a temporary and closes at the end of the
        // statement, so the script is complete before it can be started.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << mSample.path("arguments") << "'\n"
                              << behaviour;
        // The shell has to read the script as well as the system being allowed to execute it, so
        // both permissions are needed.
        QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::ExeOwner);
        LinuxDriveBackend::Options options = mSample.options();
        options.helperPath = script;
        mService = std::make_unique<StorageService>(&mListener, std::make_unique<LinuxDriveBackend>(options));
    }

    bool ok() const { return mOk; }

    // The stick as the listing gives it, with the file system to make.
    StorageDeviceInfo stick(const std::string& fileSystem = "exFAT")
    {
        StorageDeviceInfo info;
        // Read anew on each call, so name, disk and UUID are those of the volume at that moment;
        // the file system is then replaced by the one asked for.
        mService->getRemovableDriveInfo(mStick, info);
        info.fileSystemName = fileSystem;
        return info;
    }

    // The helper's arguments joined by "|", or "" when it did not run.
    std::string helperArguments() const { return testsupport::readFile(mSample.path("arguments")); }

    testsupport::SampleSystem mSample;
    testsupport::RecordingStorageListener mListener;
    // Comes after the sample and the listener, so it is destroyed before the things it uses.
    std::unique_ptr<StorageService> mService;
    std::string mStick, mInternal;
    bool mOk = false;
};

TEST(StorageFormatTest, RefusedTargetsSend21AndRunNothing)
{
    struct Case {
        const char* name;
        // Receives the fixture too, since some cases change the sample or need one of its paths
        // rather than just the request.
        std::function<void(StorageDeviceInfo&, FormatFixture&)> change;
        const char* logged;
    };
    // Each case spoils one thing in an otherwise good request. The UUID cases keep the right path
    // but no longer match the volume mounted there. The last case leaves the request alone and
    // removes sdb's diskseq file, so the disk cannot be identified beyond its name and number.
    const Case cases[] = {
        {"internal disk", [](StorageDeviceInfo& d, FormatFixture& f) { d.volumePath = f.mInternal; },
         "Format error(is not removable disk)"},
        {"not mounted", [](StorageDeviceInfo& d, FormatFixture& f) { d.volumePath = f.mSample.path("media/GONE"); },
         "Format error(is not removable disk)"},
        {"other volume on the disk now", [](StorageDeviceInfo& d, FormatFixture&) { d.serialNumber = "0000-0000"; },
         "[FORMAT][ERROR] volume MY STICK does not carry the chosen UUID [0000-0000]"},
        {"no UUID chosen", [](StorageDeviceInfo& d, FormatFixture&) { d.serialNumber.clear(); },
         "does not carry the chosen UUID []"},
        {"NTFS", [](StorageDeviceInfo& d, FormatFixture&) { d.fileSystemName = "NTFS"; },
         "[FORMAT][ERROR] file system [NTFS] is neither exFAT nor FAT32"},
        {"shell text", [](StorageDeviceInfo& d, FormatFixture&) { d.fileSystemName = "exFAT; rm -rf /"; },
         "file system [exFAT; rm -rf /] is neither"},
        {"empty file system", [](StorageDeviceInfo& d, FormatFixture&) { d.fileSystemName.clear(); },
         "file system [] is neither"},
        {"disk without sequence number",
         [](StorageDeviceInfo&, FormatFixture& f) { std::remove(f.mSample.path("sys/block/sdb/diskseq").c_str()); },
         "[FORMAT][ERROR] the system does not tell which disk sdb is"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testsupport::clearLog();
        // Uses the helper that would succeed, so a request that slipped through would show in its
        // arguments and states.
        FormatFixture fixture(Helper::Succeeds);
        ASSERT_TRUE(fixture.ok());
        StorageDeviceInfo target = fixture.stick();
        // With an empty serial number to begin with, the case "no UUID chosen" would change
        // nothing and the test would prove little.
        ASSERT_FALSE(target.serialNumber.empty());
        test.change(target, fixture);
        StorageDeviceInfo info("untouched", "", "", "", false, 0, 0, "");
        EXPECT_FALSE(fixture.mService->doFormat({{target.volumePath, target}}, info));
        // A refusal sends 21 alone. The 62 seen in the other tests is missing, as the helper is
        // not started.
        EXPECT_EQ(fixture.mListener.formatStates(), std::vector<int>{21});
        EXPECT_EQ(fixture.helperArguments(), "");
        // The output record keeps its old content on a refusal.
        EXPECT_EQ(info.volumeName, "untouched");
        const std::string log = testsupport::readLog();
        EXPECT_NE(log.find(test.logged), std::string::npos) << log;
    }

    FormatFixture fixture(Helper::Succeeds);
    StorageDeviceInfo info;
    // An empty drive list also returns false, but sends no state at all.
    EXPECT_FALSE(fixture.mService->doFormat({}, info));
    EXPECT_TRUE(fixture.mListener.formatStates().empty());
}

TEST(StorageFormatTest, TheHelperGetsTheMountedDiskAFileSystemFromTheListAndAnAcceptableName)
{
    struct Case {
        const char* name;
        std::string volumeName, label, fileSystem;
        std::string arguments;
    };
    // The disk comes from the mounted volume: neither the label "sda" nor a path in it changes
    // "sdb|8:16:9", which is device number 8:16 and sequence number 9. The file system is passed
    // in the helper's spelling, so "fat32" becomes FAT32. Names of up to eleven capitals, digits
    // and blanks are kept; "my stick", twelve characters, an empty name or shell text are replaced
    // by UNTITLED2, as the SD card already has UNTITLED1.
    const Case cases[] = {
        {"as chosen", "MY STICK", "sdb", "exFAT", "eraseDisk|exFAT|MY STICK|MBRFormat|sdb|8:16:9|"},
        {"stale disk name", "MY STICK", "sda", "exFAT", "eraseDisk|exFAT|MY STICK|MBRFormat|sdb|8:16:9|"},
        {"disk name as a path", "MY STICK", "../../dev/sda", "exFAT", "eraseDisk|exFAT|MY STICK|MBRFormat|sdb|8:16:9|"},
        {"file system in other case", "MY STICK", "sdb", "fat32", "eraseDisk|FAT32|MY STICK|MBRFormat|sdb|8:16:9|"},
        {"server's exfat", "MY STICK", "sdb", "exfat", "eraseDisk|exFAT|MY STICK|MBRFormat|sdb|8:16:9|"},
        {"digits and blanks", "CAR 2024", "sdb", "exFAT", "eraseDisk|exFAT|CAR 2024|MBRFormat|sdb|8:16:9|"},
        {"eleven characters", "ABCDEFGHIJK", "sdb", "exFAT", "eraseDisk|exFAT|ABCDEFGHIJK|MBRFormat|sdb|8:16:9|"},
        {"lower case", "my stick", "sdb", "exFAT", "eraseDisk|exFAT|UNTITLED2|MBRFormat|sdb|8:16:9|"},
        {"twelve characters", "ABCDEFGHIJKL", "sdb", "exFAT", "eraseDisk|exFAT|UNTITLED2|MBRFormat|sdb|8:16:9|"},
        {"empty", "", "sdb", "exFAT", "eraseDisk|exFAT|UNTITLED2|MBRFormat|sdb|8:16:9|"},
        {"shell text", "A;$(reboot)", "sdb", "exFAT", "eraseDisk|exFAT|UNTITLED2|MBRFormat|sdb|8:16:9|"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // This helper changes nothing on the images, and its arguments are all that is compared
        // here.
        FormatFixture fixture(Helper::ExitsWithoutLine);
        ASSERT_TRUE(fixture.ok());
        StorageDeviceInfo target = fixture.stick(test.fileSystem);
        target.volumeName = test.volumeName;
        target.volumeLabel = test.label;
        StorageDeviceInfo info;
        // True although this helper never confirms the erase: the result tells that the request
        // was accepted, not that the format succeeded.
        EXPECT_TRUE(fixture.mService->doFormat({{target.volumePath, target}}, info));
        EXPECT_EQ(fixture.helperArguments(), test.arguments);
    }
}

TEST(StorageFormatTest, EveryOutcomeOfTheHelper)
{
    struct Case {
        Helper helper;
        std::vector<int> states;
        bool found;
    };
    // Success needs the line "Finished erase on sdb" for the requested disk; exit code 0 by itself
    // still ends in 21. Each run starts with 62, then ends in 18 or 21.
    const Case cases[] = {
        {Helper::Fails, {62, 21}, false},
        {Helper::ExitsWithoutLine, {62, 21}, false},
        {Helper::FinishesAnotherDisk, {62, 21}, false},
        {Helper::Succeeds, {62, 18}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.helper));
        testsupport::clearLog();
        FormatFixture fixture(test.helper);
        ASSERT_TRUE(fixture.ok());
        StorageDeviceInfo target = fixture.stick();
        target.volumeName = "new name"; // becomes UNTITLED2
        StorageDeviceInfo info("untouched", "", "", "", false, 0, 0, "");
        EXPECT_TRUE(fixture.mService->doFormat({{target.volumePath, target}}, info));
        EXPECT_EQ(fixture.mListener.formatStates(), test.states);
        // A static function without a drive argument, so it is read right after the format it is
        // meant for.
        EXPECT_EQ(StorageService::formatSucceeded(), test.found);
        if (test.found) {
            EXPECT_EQ(info.volumeName, "UNTITLED2");
            // The mount folder still ends in "MY STICK", since the script leaves mountinfo alone.
            // The name UNTITLED2 thus comes from the label on the volume and not from the path.
            EXPECT_EQ(info.volumePath, fixture.mStick);
            EXPECT_EQ(info.volumeLabel, "sdb");
            EXPECT_EQ(info.fileSystemName, "EXFAT");
            EXPECT_FALSE(info.serialNumber.empty());
            // Shows that the record describes the new file system; the old UUID would mean stale
            // data.
            EXPECT_NE(info.serialNumber, target.serialNumber);
            const auto events = fixture.mListener.events();
            EXPECT_GE(events[1].time - events[0].time, std::chrono::seconds(1)) << "18 comes a second after success";
            EXPECT_NE(testsupport::readLog().find("Update Volume Information Drive: UNTITLED2"), std::string::npos);
        } else {
            // On failure the caller's record is left as it was, and the reason goes to the log.
            EXPECT_EQ(info.volumeName, "untouched");
            EXPECT_NE(testsupport::readLog().find("Format error"), std::string::npos);
        }
    }
}

} // namespace
