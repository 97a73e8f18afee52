/*
 * Checks that paths built from server text cannot lead out of the download or drive folder. A
 * table first puts the path rule itself to joined paths. The fixture then lays out "dl", "drive"
 * and an "outside" folder with victim files, and INFFileData is fed descriptors and .ver lines
 * that climb out. The tests compare the file names and a victim's content before and after, or
 * look at what was queued for copying.
 */
#include "catalogue/PathRule.h"
#include "catalogue/CatalogueTestSupport.h"
#include "catalogue/CopyFileInfo.h"

#include <gtest/gtest.h>

#include <QDir>

using cataloguetest::fileRecord;

TEST(PathRuleTest, JudgesTheJoinedPath)
{
    // `below` is the expected verdict for a base of "/dl/". The base itself is not below itself,
    // with or without its slash, and "/dl2/a" shows that a shared text prefix is not enough.
    // "/dl/CARX/../CARX/a" would resolve to a place inside, yet it is refused: a ".." step is not
    // worked out but rejected, also behind a backslash.
    struct Case {
        const char* path;
        bool below;
    };
    const Case cases[] = {
        {"/dl/CARX/CARX.ver", true},
        {"/dl//CARX///MAP/./a.bin", true},
        {"/dl/CARX\\MAP\\a.bin", true},
        {"/dl/", false},
        {"/dl", false},
        {"/dl/CARX/../CARX/a", false},
        {"/dl/..\\etc/passwd", false},
        {"/dl2/a", false},
        {"/other/dl/a", false},
        {"dl/a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathrule::isBelow("/dl/", c.path, "test"), c.below) << c.path;
    // The length 14 keeps the NUL and the eight characters behind it in the string. Built from the
    // bare literal, it would end at "/dl/a" and the hidden ".." steps would never reach the rule.
    EXPECT_FALSE(pathrule::isBelow("/dl", std::string("/dl/a\0/../../x", 14), "test"));
    // An empty base or the root would have the whole file system below it, so neither is accepted
    // as a base.
    EXPECT_FALSE(pathrule::isBelow("", "/a", "test"));
    EXPECT_FALSE(pathrule::isBelow("/", "/a", "test"));
}

namespace {

// Server text that tries to leave the download and drive folders.
class HostileDescriptorTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        for (const char* folder : {"dl/CARX/MAP", "drive", "outside"})
            FileUtils::mkpath(at(folder).c_str());
        testsupport::writeFile(at("outside/victim.zip"), "keep");
        testsupport::writeFile(at("outside/victim.z01"), "keep");
        testsupport::writeFile(at("outside/victim.ver"), "keep");
    }

    // Every file and folder below the test folder, outside "dl" and "drive" included.
    std::vector<std::string> tree() const
    {
        // Both listings go one level deep, so "dl" and "drive" show up by name and not by content.
        // QDir sorts by name unless told otherwise, which lets two results be compared as plain
        // vectors.
        std::vector<std::string> names;
        QDir root(QString::fromStdString(at("")));
        const auto entries = root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo& entry : entries)
            names.push_back(entry.fileName().toStdString());
        QDir outside(QString::fromStdString(at("outside")));
        for (const QString& name : outside.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            names.push_back("outside/" + name.toStdString());
        return names;
    }
};

} // namespace

TEST_F(HostileDescriptorTest, NothingIsWrittenMovedOrDeletedOutside)
{
    const std::vector<std::string> before = tree();
    INFFileData data;
    VehicleInfo vehicle = cataloguetest::sampleVehicle();
    vehicle.destPath = "../outside";
    data.setVehicleInfo(vehicle);
    data.setPathToDownloadFiles(at("dl"));
    // Two ways out: here the archive name is plain and the vehicle's destPath climbs, in the next
    // record the archive name itself carries the ".." steps.
    data.addFileRecord(fileRecord("", "victim.bin", "1", "1", "4", "", "", "2", "victim.zip", "4"), false);
    data.addFileRecord(fileRecord("MAP", "x.bin", "1", "1", "4", "", "", "2", "../../outside/victim.zip", "4"), false);

    data.deleteZippedFiles(0);
    data.deleteZippedFiles(1);
    data.moveUnZipErrorFilesToTemp(0, 0);
    data.moveUnZipErrorFilesToTemp(1, 0);

    // A vehicle name that climbs out, and one that reduces to nothing.
    for (const char* name : {"../outside/victim.inf", "..inf", ".inf"}) {
        vehicle.commonInfoName = name;
        data.setVehicleInfo(vehicle);
        data.createVerFile(at("dl"));
        data.createVerFileTxt(at("dl"), "1");
        // Without a recorded offset the flag write would be refused for that reason alone. Offset
        // 1 lies inside the four bytes of "keep", so a write to victim.ver would show up as
        // "k1ep".
        data.setVerFileHeaderFlagIndex(1);
        data.setVerFileHeaderFlag(at("dl"), '1');
    }
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(testsupport::readFile(at("outside/victim.ver")), "keep");
    // The log entry shows that the path rule was what refused, not merely that no file was found.
    EXPECT_TRUE(contains(testsupport::readLog(), "[PATH][RULE][ERROR]"));
}

TEST_F(HostileDescriptorTest, VerificationQueuesNothingOutsideTheDrive)
{
    INFFileData data;
    data.setVehicleInfo(cataloguetest::sampleVehicle());
    // The first file line climbs in its folder item, the second in its name item. The third is
    // ordinary and shows that reading goes on behind refused lines, which do not turn the result
    // into a failure.
    testsupport::writeFile(at("dl/CARX/CARX.ver"), "+|v|sw|TV|CARX|MC|0\n"
                                                   "CARX\\..\\..\\outside|victim.zip|0|0|4|0\n"
                                                   "CARX|..\\..\\outside\\victim.z01|0|0|4|0\n"
                                                   "CARX\\MAP|ok.bin|0|0|4|0\n");
    std::string vehicleDir = at("dl/CARX");
    std::string destDir = at("drive");
    CopyBlockInfo block;
    EXPECT_EQ(data.verifyCopiedFiles(vehicleDir, destDir, block, false), eVerifyCopiedFiles::Checked);
    ASSERT_EQ(block.mCopyFileInfoQueue.size(), 1u);
    // The leading "CARX" of the line's folder is the vehicle folder and is left out on the drive:
    // "CARX\MAP" becomes "drive/MAP".
    EXPECT_EQ(block.mCopyFileInfoQueue[0]->dstFile, at("drive/MAP/ok.bin"));
}
