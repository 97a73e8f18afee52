// The drive and folder pages' operations of the scene controller on temporary folders acting as
// drives: the targets and the confirmed one, the save-folder codes, the removals.
#include "app/DeploymentChoices.h"
#include "app/StorageTargets.h"
#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "core/log/LogText.h"
#include "core/settings/DeploymentSettings.h"
#include "managers/VehicleFakes.h"
#include "managers/vehicle/VehicleManager.h"
#include "platform/HPlatformInterface.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// A drive record as the storage service gives it: the volume kind upper-cased.
StorageDeviceInfo drive(std::string const& name, std::string const& path, double total)
{
    return StorageDeviceInfo(name, path, name, "EXFAT", false, total, total / 2, "SER-" + name);
}

class DriveFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sFacade = HPlatformInterface::create().release(); }
    static void TearDownTestSuite()
    {
        sFacade->release();
        delete sFacade;
        sFacade = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mRoot = QDir(mDir.path()).canonicalPath().toStdString();
        mManager = std::make_unique<VehicleManager>(mPlatform, mScenes, *UpdateSceneController::getInstance());
        mScenes.setPlatform(sFacade);
        mScenes.setVehicleManager(mManager.get());
        mScenes.setStorageFolder(QString::fromStdString(mRoot + "/downloads"));
        mScenes.setSelectedDiskIndex(0);
        mScenes.setDiskIndex(0);
    }
    void TearDown() override
    {
        mScenes.subscribeEvent(0, mManager.get());
        mScenes.setVehicleManager(nullptr);
        mScenes.setPlatform(nullptr);
        mManager->stopWorkers();
    }

    std::string ini(inihelper::eKeyOfINI key)
    {
        std::string value;
        sFacade->getVtlINI(key, value, inihelper::SECTION_COMMON);
        return value;
    }
    std::string mkpath(std::string const& path)
    {
        EXPECT_TRUE(QDir().mkpath(QString::fromStdString(path))) << path;
        return path;
    }

    QTemporaryDir mDir;
    std::string mRoot;
    SceneController& mScenes = *SceneController::getInstance();
    managertest::FakeVehiclePlatform mPlatform;
    std::unique_ptr<VehicleManager> mManager;
    static HPlatformInterface* sFacade;
};

HPlatformInterface* DriveFolderTest::sFacade = nullptr;

TEST(StorageTargets, ARowKeepsItsDriveWhenAnEarlierDriveHasNoSize)
{
    StorageTargets targets;
    const auto shown = targets.rebuild({"/home/u/dl", StorageDeviceInfo()},
                                       {{"/media/EMPTY", drive("EMPTY", "/media/EMPTY", 0)},
                                        {"/media/STICK", drive("STICK", "/media/STICK", 16)}});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(targets.entryCount(), 3u);
    EXPECT_EQ(targets.atRow(0)->first, "/home/u/dl");
    EXPECT_EQ(targets.atRow(1)->first, "/media/STICK");
    EXPECT_FALSE(targets.atRow(2));
    EXPECT_FALSE(targets.atRow(-1));
    // Entries appended by a folder check add no rows.
    targets.append({"/other", StorageDeviceInfo()}, {});
    EXPECT_EQ(targets.atRow(1)->first, "/media/STICK");
    EXPECT_FALSE(targets.atRow(2));
}

TEST_F(DriveFolderTest, TheConfirmedRowIsItsDriveAlsoAfterADriveWithoutSize)
{
    mPlatform.drives = {{"/media/EMPTY", drive("EMPTY", "/media/EMPTY", 0)},
                        {"/media/STICK", drive("STICK", "/media/STICK/", 16)}};
    const QVariantList rows = mScenes.getStorageFolderList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].toString().startsWith("STICK ")) << rows[1].toString().toStdString();

    mScenes.setSelectedDiskIndex(1);
    mScenes.setSelectDiskInfo();
    const StorageDeviceList selected = mScenes.getSelectDiskInfo();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front().first, "/media/STICK");
    EXPECT_EQ(mScenes.getSelectDrivePath(), "/media/STICK");
    EXPECT_EQ(ini(inihelper::KEY_VOLUME_NAME), "STICK");
    EXPECT_EQ(ini(inihelper::KEY_TOTAL_SIZE), "16.000000");
    EXPECT_EQ(ini(inihelper::KEY_READ_ONLY), "0");

    // A row beyond the list leaves no target and writes nothing.
    mScenes.setSelectedDiskIndex(2);
    mScenes.setSelectDiskInfo();
    EXPECT_TRUE(mScenes.getSelectDiskInfo().empty());
    EXPECT_EQ(mScenes.getSelectDrivePath(), "");
    EXPECT_FALSE(mScenes.existSelectedDrive());
    EXPECT_EQ(ini(inihelper::KEY_VOLUME_NAME), "STICK");

    // Row 0 is the download folder.
    mScenes.setSelectedDiskIndex(0);
    mScenes.setSelectDiskInfo();
    EXPECT_EQ(ini(inihelper::KEY_VOLUME_NAME), mRoot + "/downloads");
    EXPECT_EQ(ini(inihelper::KEY_VOLUME_PATH), "");
}

// The cards show each row's target by its name, with its sizes and file system apart from it; a
// drive below a gigabyte in megabytes.
TEST_F(DriveFolderTest, TheCardsShowTheRowsWithFreeSpaceAndFileSystem)
{
    mPlatform.drives = {{"/media/EMPTY", drive("EMPTY", "/media/EMPTY", 0)},
                        {"/media/STICK", drive("STICK", "/media/STICK/", 16)},
                        {"/media/TINY", drive("TINY", "/media/TINY/", 40.0 / 1024)}};
    ASSERT_EQ(mScenes.getStorageFolderList().size(), 3);
    const QVariantList cards = mScenes.getStorageFolderCards();
    ASSERT_EQ(cards.size(), 3);
    const QVariantMap hardDisk = cards[0].toMap();
    EXPECT_EQ(hardDisk.value("name").toString(), "LID_PC_20200_05");
    EXPECT_EQ(hardDisk.value("fileSystem").toString(), "");
    const QVariantMap stick = cards[1].toMap();
    EXPECT_EQ(stick.value("name").toString(), "STICK");
    EXPECT_EQ(stick.value("total").toString(), "16.00 GB");
    EXPECT_EQ(stick.value("free").toString(), "8.00 GB");
    EXPECT_EQ(stick.value("fileSystem").toString(), "exFAT");
    const QVariantMap tiny = cards[2].toMap();
    EXPECT_EQ(tiny.value("total").toString(), "40 MB");
    EXPECT_EQ(tiny.value("free").toString(), "20 MB");
    EXPECT_EQ(mScenes.getStorageFolderList()[2].toString(), "TINY LID_PC_20200_04 ( 40 MB )");
}

TEST_F(DriveFolderTest, SaveFolderCodes)
{
    const std::string stick = mkpath(mRoot + "/media/STICK");
    const std::string empty = mkpath(mRoot + "/media/EMPTY");
    mPlatform.drives = {{empty, drive("EMPTY", empty, 0)}, {stick, drive("STICK", stick + "/", 16)}};
    const std::string home = mkpath(mRoot + "/home");
    // Folders of exactly 149 and 150 bytes.
    const auto ofLength = [&](size_t bytes) {
        const std::string base = home + "/";
        return mkpath(base + std::string(bytes - base.size(), 'a'));
    };
    std::string nine = stick;
    for (int level = 1; level <= 9; ++level)
        nine += "/l" + std::to_string(level);
    mkpath(nine);
    // A file in the folder's place.
    const std::string file = home + "/notes.txt";
    testsupport::writeFile(file, "not a folder\n");

    struct Case {
        std::string folder;
        int code;
    };
    const Case cases[] = {
        {home, 0},
        {ofLength(149), 0},
        {ofLength(150), 5},
        {home + "/missing/" + std::string(160, 'b'), 2},
        {file, 2},
        {stick, 1},
        {stick + "/l1", 1},
        // Any depth below a drive is on it; the folder would be lost when the drive is formatted.
        {nine, 1},
        {mkpath(empty + "/sub"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mScenes.sendSaveFolderCheck(QString::fromStdString(c.folder), false), c.code) << c.folder;
    // A folder URL drops its scheme.
    EXPECT_EQ(mScenes.sendSaveFolderCheck(QString::fromStdString("file://" + nine), true), 1);
    EXPECT_EQ(mScenes.sendSaveFolderCheck(QString::fromStdString("file://" + home), true), 0);
}

// The settings' download-folder rule: only a folder on a listed removable drive counts as one; any
// other folder of this computer may be taken, on whatever file system; a missing folder is made,
// except on a drive; each refusal has its own code.
TEST_F(DriveFolderTest, TheSettingsFolderRule)
{
    const std::string stick = mkpath(mRoot + "/media/STICK");
    mPlatform.drives = {{stick, drive("STICK", stick + "/", 16)}};
    const std::string home = mkpath(mRoot + "/home");
    const QTemporaryDir shm(QStringLiteral("/dev/shm/vtl-folder-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    // A folder on a file system mounted read-only: no one may write to it.
    const std::string locked = mkpath(mRoot + "/locked");
    const bool mounted = ::mount("tmpfs", locked.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    const std::unique_ptr<const std::string, void (*)(const std::string*)> unmount(
        mounted ? &locked : nullptr, [](const std::string* path) { ::umount2(path->c_str(), MNT_DETACH); });

    struct Case {
        std::string folder;
        bool removable;
        int code;
        bool existsAfter;
    };
    std::vector<Case> cases = {
        {home, false, 0, true},
        {home + "/new/below", false, 0, true},
        {shm.path().toStdString(), false, 0, true},
        {shm.path().toStdString() + "/new", false, 0, true},
        {stick, true, 1, true},
        {stick + "/maps", true, 1, false},
        {home + "/missing/" + std::string(160, 'b'), false, 2, false},
        // A file is no folder, and stays as it is.
        {home + "/notes.txt", false, 2, true},
    };
    testsupport::writeFile(home + "/notes.txt", "not a folder\n");
    if (mounted) cases.push_back({locked, false, 2, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString url = QString::fromStdString("file://" + c.folder);
        EXPECT_EQ(mScenes.isRemovalDisk(url), c.removable);
        EXPECT_EQ(mScenes.sendSaveFolderCheck(url, true, true), c.code);
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(c.folder)), c.existsAfter);
    }
    EXPECT_EQ(testsupport::readFile(home + "/notes.txt"), "not a folder\n");
    if (!mounted) GTEST_SKIP() << "no read-only mount: the refusal without permission is not tried";
}

TEST_F(DriveFolderTest, RemoveDirTakesHiddenFilesAndLeavesALinkedFolderWhole)
{
    const std::string outside = mkpath(mRoot + "/outside");
    QFile keep(QString::fromStdString(outside + "/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    const std::string tree = mkpath(mRoot + "/tree/sub");
    QFile hidden(QString::fromStdString(tree + "/.hidden"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    ASSERT_TRUE(QFile::link(QString::fromStdString(outside), QString::fromStdString(mRoot + "/tree/link")));

    EXPECT_TRUE(mScenes.removeDir(QString::fromStdString(mRoot + "/tree")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(mRoot + "/tree")));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(outside + "/keep.txt")));
    // A folder that is not there counts as removed.
    EXPECT_TRUE(mScenes.removeDir(QString::fromStdString(mRoot + "/tree")));
}

TEST_F(DriveFolderTest, AVehicleFolderNameNeverLeavesTheDownloadFolder)
{
    const std::string downloads = mkpath(mRoot + "/dl");
    const std::string outside = mkpath(mRoot + "/outside");
    mkpath(downloads + "/DEST1/data");
    for (std::string const& name : {std::string(), std::string("."), std::string(".."), std::string("../outside"),
                                    outside, std::string("DEST1/..")}) {
        EXPECT_FALSE(SceneController::removeDownloadedFolder(downloads, name)) << name;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(downloads + "/DEST1"))) << name;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(outside))) << name;
    }
    // An unknown download folder removes nothing either.
    EXPECT_FALSE(SceneController::removeDownloadedFolder("", "DEST1"));
    EXPECT_TRUE(SceneController::removeDownloadedFolder(downloads, "DEST1"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(downloads + "/DEST1")));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(downloads)));
}

// A vehicle folder moved to another disk and linked back: its deletion takes the link, never the
// other disk's files, and a name through a link deletes nothing.
TEST_F(DriveFolderTest, AVehicleFolderNameNeverLeadsThroughALink)
{
    const std::string downloads = mkpath(mRoot + "/dl");
    const std::string other = mkpath(mRoot + "/other/inner");
    QFile file(QString::fromStdString(other + "/map.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    mkpath(downloads + "/DEST1");
    const auto link = [&](std::string const& at) {
        QFile::remove(QString::fromStdString(at));
        EXPECT_TRUE(QFile::link(QString::fromStdString(mRoot + "/other"), QString::fromStdString(at))) << at;
    };
    for (std::string const& name : {std::string("LINKED/"), std::string("LINKED/."), std::string("LINKED/inner"),
                                    std::string("DEST1/LINKED/inner"), std::string("DEST1/LINKED/inner/")}) {
        link(downloads + "/LINKED");
        link(downloads + "/DEST1/LINKED");
        SceneController::removeDownloadedFolder(downloads, name);
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(other + "/map.bin"))) << name;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(downloads + "/DEST1"))) << name;
    }
    link(downloads + "/LINKED");
    EXPECT_TRUE(SceneController::removeDownloadedFolder(downloads, "LINKED/"));
    EXPECT_FALSE(QFileInfo(QString::fromStdString(downloads + "/LINKED")).isSymLink());
    EXPECT_FALSE(SceneController::removeDownloadedFolder(downloads, "DEST1/LINKED/inner"));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(downloads + "/DEST1/LINKED")).isSymLink());
}

// A deleted folder opens its nearest parent when asked to, and is otherwise not handed on: it is
// gone. A folder that is there but that nothing opens (no file browser) is told apart.
TEST_F(DriveFolderTest, OpeningADeletedFolderOpensItsNearestParent)
{
    std::vector<QUrl> opened;
    bool browserThere = true;
    mScenes.setUrlOpener([&](QUrl const& url) {
        opened.push_back(url);
        return browserThere;
    });
    const std::string parent = mkpath(mRoot + "/keep");
    const std::string file = parent + "/notes.txt";
    testsupport::writeFile(file, "not a folder\n");
    struct Case {
        std::string folder;
        bool findExisting;
        bool browser;
        bool result;
        std::string openedFolder; // empty: nothing handed on
        bool noProgram;
    };
    const Case cases[] = {
        {parent + "/gone/deeper", true, true, true, parent, false},
        {parent, false, true, true, parent, false},
        {parent + "/gone", false, true, false, "", false},
        {file, false, true, false, "", false},
        {parent, false, false, false, parent, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + (c.browser ? "" : ", no file browser"));
        opened.clear();
        browserThere = c.browser;
        EXPECT_EQ(mScenes.sendDownloadFolderOpen(QString::fromStdString(c.folder), c.findExisting), c.result);
        EXPECT_EQ(mScenes.isNoProgramToOpen(), c.noProgram);
        if (c.openedFolder.empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].toLocalFile().toStdString(), c.openedFolder);
        }
    }
    mScenes.setUrlOpener(nullptr);
}

TEST_F(DriveFolderTest, TheSdCardGuideSwitchIsSaved)
{
    mScenes.sendAllowSDCardInfo(true);
    mScenes.sendSaveAllowSDCardInfo();
    EXPECT_EQ(ini(inihelper::KEY_SD_CARD_ALLOW_INFO), "checked");
    EXPECT_TRUE(mScenes.isAllowSDCardInfoUserGuideShowHide());
    mScenes.sendAllowSDCardInfo(false);
    mScenes.sendSaveAllowSDCardInfo();
    // The store keeps the time of an empty value; anything but "checked" shows the guide.
    EXPECT_NE(ini(inihelper::KEY_SD_CARD_ALLOW_INFO), "checked");
    EXPECT_FALSE(mScenes.isAllowSDCardInfoUserGuideShowHide());
}

TEST_F(DriveFolderTest, TheKeptSubRegionCodeIsSavedOnConfirmation)
{
    // Saving before a code was kept keeps the (empty) argument and writes nothing.
    mScenes.setSelectedSubRegionCode("", true);
    EXPECT_EQ(mScenes.getSelectedSubRegionCode(), "");
    mScenes.setSelectedSubRegionCode("US023");
    EXPECT_EQ(mScenes.getSelectedSubRegionCode(), "");
    mScenes.setSelectedSubRegionCode("", true);
    EXPECT_EQ(mScenes.getSelectedSubRegionCode(), "US023");
}

TEST_F(DriveFolderTest, TheDealerSpaceCheckKeepsThirtyGigabytesInReserve)
{
    // The fake volume has 32 GB free.
    EXPECT_FALSE(mScenes.getHardDiskFreeSize(0));
    EXPECT_FALSE(mScenes.getHardDiskFreeSize(1LL << 30));
    EXPECT_TRUE(mScenes.getHardDiskFreeSize(3LL << 30));
}

// The deployment file's folder drive (the demo's only drive) is listed as a removable drive, with
// the free space of the folder's file system as it is at each look: what is written to it leaves
// that much less room, in the list and in the free-space query.
TEST(DeploymentFolderDrive, IsListedWithItsFreeSpace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A small file system, as a small stick would have, where one can be mounted.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("drive")));
    const std::string small = dir.filePath("drive").toStdString();
    const bool mounted = ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8m") == 0;
    const std::unique_ptr<const std::string, void (*)(const std::string*)> unmount(
        mounted ? &small : nullptr, [](const std::string* path) { ::umount2(path->c_str(), MNT_DETACH); });
    QFile file(dir.filePath("deployment.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[drives]\nfolder=" + dir.filePath("drive/DEMO") + "\n").toUtf8());
    file.close();
    ASSERT_TRUE(DeploymentSettings::getInstance().load(file.fileName()));
    std::unique_ptr<HPlatformInterface> facade = HPlatformInterface::create(deploymentchoices::driveBackend());
    const auto release = qScopeGuard([&] {
        facade->release();
        DeploymentSettings::getInstance().load(dir.filePath("none.ini"));
    });
    const StorageDeviceList drives = facade->getRemovableDriveInfo();
    ASSERT_EQ(drives.size(), 1u);
    const StorageDeviceInfo& drive = drives.begin()->second;
    EXPECT_EQ(drive.volumeName, "DEMO");
    EXPECT_GT(drive.freeSize, 0.0);
    EXPECT_LE(drive.freeSize, drive.totalSize);
    // The file system's own sizes (the list counts 2^30 bytes), as a drive of at most 32 GB.
    const std::filesystem::space_info space = std::filesystem::space(small);
    const double gib = 1024.0 * 1024.0 * 1024.0;
    EXPECT_NEAR(drive.totalSize, std::min(32.0, static_cast<double>(space.capacity) / gib), 0.001);
    EXPECT_NEAR(drive.freeSize, std::min(drive.totalSize, static_cast<double>(space.available) / gib), 0.01);
    if (!mounted) GTEST_SKIP() << "no small file system mounted: the sizes were those of a large one";

    QFile filler(dir.filePath("drive/DEMO/filler.bin"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    ASSERT_EQ(filler.write(QByteArray(4 * 1024 * 1024, 'x')), 4 * 1024 * 1024);
    filler.close();
    const double available = static_cast<double>(std::filesystem::space(small).available);
    ASSERT_LT(available, static_cast<double>(space.available) - 3.5 * 1024 * 1024);
    const StorageDeviceList after = facade->getRemovableDriveInfo();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NEAR(after.begin()->second.freeSize, available / gib, 0.0001);
    double total = 0;
    double free = 0;
    facade->getFreeSize(drive.volumePath, total, free);
    EXPECT_NEAR(free, available / 1e9, 0.0001);
}

} // namespace
