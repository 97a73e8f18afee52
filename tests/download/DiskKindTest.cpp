// The kind of disk behind the download folder, read from sysfs.
#include "download/DiskKind.h"
#include "core/FileTestSupport.h"
#include "core/file/FileUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Builds a small sysfs tree inside the test's own folder and asks for the disk kind with that tree
// as the root. The lookup goes from the folder's device number over the link in dev/block to the
// disk's queue/rotational flag. link() and rotational() set up those two ends separately, so a
// test can change one and keep the other.
class DiskKindTest : public filetest::FileTest {
protected:
    // "<sys>/dev/block/<major>:<minor>" of the test's own folder, pointing at `device`.
    void link(const std::string& device)
    {
        struct stat info {};
        ASSERT_EQ(::stat(at("").c_str(), &info), 0);
        FileUtils::mkpath(at("sys/dev/block").c_str());
        const std::string number = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
        ::unlink(at("sys/dev/block/" + number).c_str());
        // symlink() does not replace an existing name, hence the unlink before it.
        ASSERT_EQ(::symlink(at(device).c_str(), at("sys/dev/block/" + number).c_str()), 0);
    }
    void rotational(const std::string& disk, const char* value)
    {
        FileUtils::mkpath(at(disk + "/queue").c_str());
        testsupport::writeFile(at(disk + "/queue/rotational"), value);
    }
};

} // namespace

TEST_F(DiskKindTest, ARotatingDiskIsAHardDiskAndEverythingElseIsNot)
{
    // No block device stands behind the folder (tmpfs, overlay): the default.
    EXPECT_EQ(diskKindOfFolder(at(""), at("sys")), DiskInfo::SSD);

    rotational("sys/devices/sda", "1\n");
    FileUtils::mkpath(at("sys/devices/sda/sda1").c_str());
    // The partition has no queue of its own, so the flag must come from the parent folder, sda.
    testsupport::writeFile(at("sys/devices/sda/sda1/partition"), "1\n");
    link("sys/devices/sda/sda1");
    EXPECT_EQ(diskKindOfFolder(at(""), at("sys")), DiskInfo::HDD);

    rotational("sys/devices/sda", "0\n");
    EXPECT_EQ(diskKindOfFolder(at(""), at("sys")), DiskInfo::SSD);

    rotational("sys/devices/loop0", "1\n");
    link("sys/devices/loop0");
    EXPECT_EQ(diskKindOfFolder(at(""), at("sys")), DiskInfo::HDD);

    // The link still leads to a rotating disk, so SSD here comes from the folder that cannot be
    // looked up.
    EXPECT_EQ(diskKindOfFolder(at("missing"), at("sys")), DiskInfo::SSD);
}
