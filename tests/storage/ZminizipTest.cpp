#include "storage/Zminizip.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"

#include "ArchiveRecorders.h"
#include "ZipFixture.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

constexpr long long PACKAGE_SIZE = 300000;
constexpr uint32_t PACKAGE_CRC = 3758031750u; // as the fixture maker writes it

// A plain package of three parts; made once, copied into each test's download folder.
const ZipFixture& packageFixture()
{
    static const ZipFixture fixture({"package", "PKG.BIN", QString::number(PACKAGE_SIZE)});
    return fixture;
}

class ZminizipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        setDebugLogEnable(false);
        clearLog();
    }
    void TearDown() override { setDebugLogEnable(false); }

    std::string at(const std::string& name) const { return mDir.path().toStdString() + "/" + name; }
    StagedPackage stage(const ZipFixture& fixture, const std::string& fileName)
    {
        return stagePackage(fixture, mDir.path().toStdString(), fileName);
    }

    UpdateError unpack(Zminizip& unpacker, const std::string& zip, const std::string& folder, const INFFileData& inf)
    {
        return unpacker.startUnZip(
            zip, folder,
            [this](int state, int index, long long unzipped, long long total) {
                mListener.onState(state, index, unzipped, total);
            },
            PACKAGE_INDEX, inf);
    }
    UpdateError unpack(const std::string& zip, const std::string& folder, const INFFileData& inf)
    {
        Zminizip unpacker(&mFacade);
        return unpack(unpacker, zip, folder, inf);
    }
    // Unpacks a staged package into the folder of its parts, as the update manager asks for it.
    UpdateError unpack(const StagedPackage& staged)
    {
        return unpack(staged.lastPart, staged.folder, staged.descriptor);
    }

    // The states reported from the `from`-th on, without the thread each came on.
    std::vector<std::tuple<int, long long, long long>> states(size_t from = 0)
    {
        std::vector<std::tuple<int, long long, long long>> states;
        const std::vector<ArchiveEvent> events = mListener.events();
        for (size_t i = from; i < events.size(); ++i) {
            const ArchiveEvent& event = events[i];
            EXPECT_EQ(event.index, PACKAGE_INDEX);
            states.emplace_back(event.state, event.unzipped, event.total);
        }
        return states;
    }
    long long progressSum()
    {
        long long sum = 0;
        for (const ArchiveEvent& event : mListener.events())
            sum += event.state == ArchiveStateProgress ? event.unzipped : 0;
        return sum;
    }
    size_t finishes()
    {
        return RecordingArchiveListener::countOf(mListener.events(), ArchiveStateFinish, PACKAGE_INDEX);
    }

    QTemporaryDir mDir;
    RecordingArchiveListener mListener;
    RecordingArchiveFacade mFacade;
};

TEST_F(ZminizipTest, SplitPackageIsUnpackedByteForByteWithProgressAndFinish)
{
    const ZipFixture& fixture = packageFixture();
    ASSERT_TRUE(fixture.ok());
    ASSERT_EQ(fixture.partCount(), 3);
    const StagedPackage staged = stage(fixture, "PKG.BIN");

    const UpdateError result = unpack(staged);

    EXPECT_EQ(result.type, ArchiveStateNone);
    EXPECT_EQ(result.detail, "");
    EXPECT_EQ(FileUtils::readFile((staged.folder + "PKG.BIN").c_str()),
              FileUtils::readFile(fixture.path("src/PKG.BIN").c_str()));
    const auto reported = states();
    ASSERT_GE(reported.size(), 3u);
    EXPECT_EQ(reported.front(), std::make_tuple(int(ArchiveStateStarted), 0LL, 0LL));
    EXPECT_EQ(std::get<0>(reported[reported.size() - 2]), ArchiveStateProgress);
    EXPECT_EQ(reported.back(), std::make_tuple(int(ArchiveStateFinish), PACKAGE_SIZE, PACKAGE_SIZE));
    EXPECT_EQ(progressSum(), PACKAGE_SIZE);
    EXPECT_TRUE(FileUtils::fileExists(staged.lastPart.c_str()));
    EXPECT_TRUE(mFacade.failures().empty());
}

// What becomes of the parts after a failure.
enum class Parts { Kept, Deleted, Moved };

// Each failure: its result, the parts, the output removed, no finish, and the unattended-mode texts.
struct FailureCase {
    const char* label;
    std::function<void(StagedPackage&)> damage;
    bool debugLog;
    UpdateError expected;              // the path is the staged last part
    const char* fileNameBelowPackages; // the unattended record's File Name below the parts' folder
    const char* errorKind;
    const char* reasonStart;
    Parts parts;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& failure)
{
    return out << failure.label;
}

class ZminizipFailureTest : public ZminizipTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZminizipFailureTest, ReportsTheFailureAndRemovesWhatItMustWithoutAFinish)
{
    const FailureCase& failure = GetParam();
    ASSERT_TRUE(packageFixture().ok());
    StagedPackage staged = stage(packageFixture(), "PKG.BIN");
    failure.damage(staged);
    setDebugLogEnable(failure.debugLog);

    const UpdateError result = unpack(staged);

    EXPECT_EQ(result.type, failure.expected.type);
    EXPECT_EQ(result.path, staged.lastPart);
    EXPECT_EQ(result.detail, failure.expected.detail);
    EXPECT_EQ(result.expected, failure.expected.expected);
    EXPECT_EQ(result.actual, failure.expected.actual);
    EXPECT_FALSE(FileUtils::fileExists((staged.folder + "PKG.BIN").c_str()));
    EXPECT_EQ(finishes(), 0u);
    EXPECT_EQ(FileUtils::fileExists(staged.lastPart.c_str()), failure.parts == Parts::Kept);
    EXPECT_EQ(FileUtils::fileExists(at("DownloadError/CAR/PKG/archive.zip").c_str()), failure.parts == Parts::Moved);
    const auto failures = mFacade.failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].fileName, staged.folder + failure.fileNameBelowPackages);
    EXPECT_EQ(failures[0].errorKind, failure.errorKind);
    EXPECT_EQ(failures[0].reason.rfind(failure.reasonStart, 0), 0u) << failures[0].reason;
}

void flipMiddlePartByte(StagedPackage& staged)
{
    const std::string middle = staged.folder + "archive.z02";
    std::string bytes = FileUtils::readFile(middle.c_str());
    ASSERT_GT(bytes.size(), 30000u);
    bytes[30000] = static_cast<char>(bytes[30000] ^ 0x5a);
    FileUtils::writeFile(middle.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void removeMiddlePart(StagedPackage& staged)
{
    ASSERT_TRUE(QFile::remove(QString::fromStdString(staged.folder + "archive.z02")));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ZminizipFailureTest,
    ::testing::Values(FailureCase{"WrongSize",
                                  [](StagedPackage& s) { s.descriptor.setAgFileSize(PACKAGE_INDEX, PACKAGE_SIZE + 1); },
                                  false,
                                  {ArChvieStateFileSizeError, "", "ZIP_FILE_SIZE", "300001", "300000"},
                                  "PKG.BIN",
                                  "unzip Error",
                                  "mTotalUnCompressdSize: 300001destFileSize: 300000",
                                  Parts::Deleted},
                      // The size is checked before the CRC.
                      FailureCase{"WrongSizeAndCrc",
                                  [](StagedPackage& s) {
                                      s.descriptor.setAgFileSize(PACKAGE_INDEX, PACKAGE_SIZE - 1);
                                      s.descriptor.setAgFileCRC(PACKAGE_INDEX, PACKAGE_CRC ^ 1);
                                  },
                                  false,
                                  {ArChvieStateFileSizeError, "", "ZIP_FILE_SIZE", "299999", "300000"},
                                  "PKG.BIN",
                                  "unzip Error",
                                  "mTotalUnCompressdSize: 299999destFileSize: 300000",
                                  Parts::Deleted},
                      // Only the low 32 bits of the descriptor's CRC count.
                      FailureCase{
                          "WrongCrc",
                          [](StagedPackage& s) { s.descriptor.setAgFileCRC(PACKAGE_INDEX, 0x100000000LL + 12345); },
                          false,
                          {ArchvieStateCRCError, "", "ZIP_CRC", "12345", std::to_string(PACKAGE_CRC)},
                          "PKG.BIN",
                          "crcError",
                          "mCrcFromMinizip: 3758031750, crcFromINF: 12345",
                          Parts::Deleted},
                      FailureCase{"FlippedByteInMiddlePart",
                                  flipMiddlePartByte,
                                  false,
                                  {ArchiveStateError, "", "ZIP_MODULE_DO", "", ""},
                                  "",
                                  "ZIP_MODULE Error",
                                  "mLastError: -",
                                  Parts::Deleted},
                      FailureCase{"FlippedByteWhileDebugLogging",
                                  flipMiddlePartByte,
                                  true,
                                  {ArchiveStateError, "", "ZIP_MODULE_DO", "", ""},
                                  "",
                                  "ZIP_MODULE Error",
                                  "mLastError: -",
                                  Parts::Moved},
                      FailureCase{"MissingMiddlePart",
                                  removeMiddlePart,
                                  false,
                                  {ArchiveStateError, "", "ZIP_MODULE_OPEN", "", ""},
                                  "archive.zip",
                                  "openUnzipFile Error",
                                  "ZIP ArchiveStateError Error",
                                  Parts::Deleted}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.label); });

TEST_F(ZminizipTest, ArchiveThatCannotBeOpenedIsTriedThreeTimes)
{
    ASSERT_TRUE(packageFixture().ok());
    const StagedPackage staged = stage(packageFixture(), "PKG.BIN");

    const UpdateError result = unpack(at("missing.zip"), staged.folder, staged.descriptor);

    EXPECT_EQ(result.type, ArchiveStateError);
    EXPECT_EQ(result.detail, "ZIP_MODULE_OPEN");
    const std::string log = readLog();
    size_t from = 0;
    for (const char* retry : {"retry(3)", "retry(2)", "retry(1)"}) {
        from = log.find(retry, from);
        EXPECT_NE(from, std::string::npos) << retry;
    }
}

// Entry names that would leave the target folder, and a link entry (written out, a file holding its target): the
// unpack fails, nothing lands outside, nothing named x is written, and the entry is not listed for the drive.
class ZminizipHostileNameTest : public ZminizipTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZminizipHostileNameTest, IsRefusedAndNothingIsWrittenOutsideTheTarget)
{
    const ZipFixture fixture({"entries", "first.txt", GetParam()});
    ASSERT_TRUE(fixture.ok());
    const StagedPackage staged = stage(fixture, "first.txt");
    const std::string target = at("t1/t2/out/");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(target)));

    const UpdateError result = unpack(staged.lastPart, target, staged.descriptor);

    EXPECT_EQ(result.type, ArchiveStateError);
    EXPECT_EQ(result.detail, "ZIP_MODULE_DO");
    EXPECT_FALSE(FileUtils::fileExists(staged.lastPart.c_str())); // the archive itself is bad
    for (const auto& [name, bytes] : fileTree(mDir.path().toStdString())) {
        EXPECT_TRUE(name.rfind("t1/", 0) == 0 || name.rfind("CAR/", 0) == 0) << name;
        EXPECT_NE(FileUtils::fileName(name.c_str()), "x") << name;
    }
    std::vector<CopyFileInfo> files;
    EXPECT_FALSE(Zminizip().makeDblDecomCopyFileInfo(fixture.lastPart(), at("src"), at("dst"), files));
}

INSTANTIATE_TEST_SUITE_P(Names, ZminizipHostileNameTest,
                         ::testing::Values("../x", "/x", "C:\\x", "a/../../x", "a\\..\\..\\x", "..", "x->/etc/passwd"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return "case" + std::to_string(param.index);
                         });

TEST_F(ZminizipTest, PackageFileNameThatLeavesTheFolderIsRefused)
{
    ASSERT_TRUE(packageFixture().ok());
    StagedPackage staged = stage(packageFixture(), "PKG.BIN");
    FileUtils::writeFile(at("CAR/victim").c_str(), "kept", 4);
    staged.descriptor.setAgFileName(PACKAGE_INDEX, "../victim");
    staged.descriptor.setAgFileSize(PACKAGE_INDEX, 1); // a failed check would remove the package file

    const UpdateError result = unpack(staged);

    EXPECT_EQ(result.type, ArchiveStateError);
    EXPECT_EQ(result.detail, "ZIP_MODULE_DO");
    EXPECT_EQ(FileUtils::readFile(at("CAR/victim").c_str()), "kept");
    EXPECT_TRUE(FileUtils::fileExists(staged.lastPart.c_str()));
    EXPECT_TRUE(mListener.events().empty());
}

TEST_F(ZminizipTest, LongEntryNamesAreWrittenWhole)
{
    // Two names that agree in their first 280 bytes, each folder name under the file system's limit.
    const std::string stem = std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(38, 'c');
    const ZipFixture fixture(
        {"entries", QString::fromStdString(stem + "-first.txt"), QString::fromStdString(stem + "-second.txt")});
    ASSERT_TRUE(fixture.ok());
    const StagedPackage staged = stage(fixture, stem + "-second.txt");

    const UpdateError result = unpack(staged.lastPart, at("out/"), staged.descriptor);

    EXPECT_EQ(result.type, ArchiveStateNone) << result.detail;
    EXPECT_EQ(FileUtils::readFile(at("out/" + stem + "-first.txt").c_str()), "entry " + stem + "-first.txt\n");
    EXPECT_EQ(FileUtils::readFile(at("out/" + stem + "-second.txt").c_str()), "entry " + stem + "-second.txt\n");
    EXPECT_EQ(fileTree(at("out")).size(), 4u); // two folders, two files
}

// A link that already sits in the target folder leads nowhere: an entry below it is not written
// where it points. Unpacked files and folders give no write permission to the group or others,
// whatever the umask.
TEST_F(ZminizipTest, NothingIsWrittenThroughALinkInTheTargetAndNothingIsWritableByOthers)
{
    const ZipFixture fixture({"entries", "sub/file.txt", "top.txt"});
    ASSERT_TRUE(fixture.ok());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at("outside"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at("out"))));
    ASSERT_EQ(::symlink(at("outside").c_str(), at("out/sub").c_str()), 0);
    const mode_t umaskBefore = ::umask(0);
    const StagedPackage first = stage(fixture, "top.txt");
    const UpdateError through = unpack(first.lastPart, at("out/"), first.descriptor);
    EXPECT_EQ(through.type, ArchiveStateError);
    EXPECT_FALSE(FileUtils::fileExists(at("outside/file.txt").c_str()));

    ASSERT_TRUE(QDir(QString::fromStdString(at("CAR"))).removeRecursively());
    ASSERT_EQ(::unlink(at("out/sub").c_str()), 0);
    const StagedPackage staged = stage(fixture, "top.txt");
    const UpdateError result = unpack(staged.lastPart, at("out/"), staged.descriptor);
    ::umask(umaskBefore);
    EXPECT_EQ(result.type, ArchiveStateNone) << result.detail;
    for (const char* written : {"out/sub", "out/sub/file.txt", "out/top.txt"}) {
        struct stat info {};
        ASSERT_EQ(::stat(at(written).c_str(), &info), 0) << written;
        EXPECT_EQ(info.st_mode & 022, 0u) << written;
    }
}

// The target folder itself a link in the download folder: the unpacker walks from the download
// folder down and passes no link, so nothing lands where it points; the parts stay.
TEST_F(ZminizipTest, ATargetThatIsALinkIsNeverWrittenThrough)
{
    const ZipFixture fixture({"entries", "sub/file.txt", "top.txt"});
    ASSERT_TRUE(fixture.ok());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at("outside"))));
    const StagedPackage staged = stage(fixture, "top.txt");
    ASSERT_EQ(::symlink(at("outside").c_str(), at("CAR/NAV").c_str()), 0);

    const UpdateError result = unpack(staged.lastPart, at("CAR/NAV/"), staged.descriptor);
    EXPECT_EQ(result.type, ArchiveStateError);
    EXPECT_EQ(finishes(), 0u);
    EXPECT_TRUE(fileTree(at("outside")).empty());
    EXPECT_TRUE(FileUtils::fileExists(staged.lastPart.c_str()));
    EXPECT_NE(readLog().find(" refused: NAV on the way is a link"), std::string::npos);
}

TEST_F(ZminizipTest, OutputFileThatCannotBeCreatedFailsThePassAndKeepsTheParts)
{
    const ZipFixture fixture({"entries", "blocked/file.txt"});
    ASSERT_TRUE(fixture.ok());
    const StagedPackage staged = stage(fixture, "blocked/file.txt");
    FileUtils::writeFile((staged.folder + "blocked").c_str(), "a file in the way", 17);

    const UpdateError result = unpack(staged);

    EXPECT_EQ(result.type, ArchiveStateError);
    EXPECT_EQ(result.detail, "ZIP_MODULE_DO");
    EXPECT_EQ(finishes(), 0u);
    // Not the archive's fault: its parts stay for another try.
    EXPECT_TRUE(FileUtils::fileExists(staged.lastPart.c_str()));
    ASSERT_EQ(mFacade.failures().size(), 1u);
    EXPECT_EQ(mFacade.failures()[0].reason, "mLastError: 0");
}

TEST_F(ZminizipTest, EntryCountToleranceFollowsTheDescriptor)
{
    // Its directory starts before the last part: the entries on the last part differ from the total.
    const ZipFixture fixture({"spanning"});
    ASSERT_TRUE(fixture.ok());
    // The package file is the last entry: its CRC is the one checked.
    StagedPackage staged = stage(fixture, fixture.manifest().back().name);

    Zminizip unpacker(&mFacade); // serves both runs
    EXPECT_EQ(unpack(unpacker, staged.lastPart, at("out/"), staged.descriptor).detail, "ZIP_MODULE_OPEN");
    staged = stage(fixture, fixture.manifest().back().name); // the failure deleted the parts
    staged.descriptor.addDownloadVehicleInfo("AG_ZIPNAME_EXT", "1");
    EXPECT_EQ(unpack(unpacker, staged.lastPart, at("out/"), staged.descriptor).type, ArchiveStateNone);
    EXPECT_EQ(FileUtils::readFile(at("out/entry0000.txt").c_str()), "entry 0\n");
}

// A double-compressed package: the split archive into its inner archive, then the inner archive into its folder.
struct DoubleCase {
    const char* name;
    const char* folder; // below the parts' folder
};

std::ostream& operator<<(std::ostream& out, const DoubleCase& doubleCase)
{
    return out << doubleCase.name;
}

class ZminizipDoubleTest : public ZminizipTest, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(ZminizipDoubleTest, TwoRunsUnpackTheInnerTreeAndListItsFiles)
{
    const DoubleCase& doubleCase = GetParam();
    const ZipFixture fixture({"double", doubleCase.name});
    ASSERT_TRUE(fixture.ok());
    const StagedPackage staged = stage(fixture, doubleCase.name);
    const std::string inner = staged.folder + doubleCase.name;

    // First run: the inner archive beside the parts, checked against the descriptor.
    EXPECT_EQ(unpack(staged).type, ArchiveStateNone);
    EXPECT_EQ(FileUtils::getStatSize(inner.c_str()), staged.descriptor.getAgFileSize(PACKAGE_INDEX));
    const auto first = states();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first.back(), std::make_tuple(int(ArchiveStateFinish), 0LL, 0LL));
    const auto innerTree = fileTree(fixture.path("src"));
    long long innerSize = 0;
    for (const auto& [name, bytes] : innerTree)
        innerSize += static_cast<long long>(bytes.size());
    EXPECT_EQ(mFacade.addedTotal(), innerSize);
    EXPECT_EQ(Zminizip().getUncompressedSize(inner, false), innerSize);

    // Second run, on a new unpacker: the inner tree in its folder, without checks, totals 0.
    EXPECT_EQ(unpack(staged).type, ArchiveStateNone);
    EXPECT_EQ(states(first.size()),
              (std::vector<std::tuple<int, long long, long long>>{{ArchiveStateStarted, 0, 0},
                                                                  {ArchiveStateProgress, innerSize, 0},
                                                                  {ArchiveStateFinish, innerSize, 0}}));
    const std::string folder = staged.folder + doubleCase.folder;
    auto unpacked = fileTree(folder);
    // A package whose folder is the parts' own shares it with the parts and the inner archive.
    for (const char* beside : {"archive.z01", "archive.zip", doubleCase.name})
        unpacked.erase(beside);
    EXPECT_EQ(unpacked.size(), innerTree.size());
    for (const auto& [name, bytes] : innerTree) {
        const auto found = unpacked.find(name);
        ASSERT_NE(found, unpacked.end()) << name;
        EXPECT_TRUE(found->second == bytes) << name;
    }

    // The copy list: files only, sources where the second run wrote them, clean destinations.
    std::vector<CopyFileInfo> files;
    ASSERT_TRUE(
        Zminizip().makeDblDecomCopyFileInfo(inner, folder, "/Volumes/USB/" + std::string(doubleCase.folder), files));
    EXPECT_EQ(files.size(), 4u);
    for (const CopyFileInfo& file : files) {
        EXPECT_EQ(FileUtils::getStatSize(file.srcFile.c_str()), file.fileTotalBytes) << file.srcFile;
        EXPECT_EQ(file.dstFile.find('\\'), std::string::npos) << file.dstFile;
        EXPECT_EQ(file.dstFile.find("//"), std::string::npos) << file.dstFile;
        EXPECT_EQ(file.dstFile.rfind("/Volumes/USB/", 0), 0u) << file.dstFile;
        EXPECT_EQ(file.crc, 0);
        EXPECT_EQ(file.idx, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, ZminizipDoubleTest,
                         ::testing::Values(DoubleCase{"MAP.EXE", "MAP"}, DoubleCase{"map.exe", "MAP"},
                                           DoubleCase{"CVC.EXE", ""}),
                         [](const ::testing::TestParamInfo<DoubleCase>& param) {
                             return "case" + std::to_string(param.index);
                         });

// A half inner archive beside the parts (as an earlier version left it when its first run was cut off) is the
// inner archive's fault, not the parts': it goes, the parts stay for the first run of the next try.
TEST_F(ZminizipTest, CutShortInnerArchiveIsRemovedSoTheFirstRunRunsAgain)
{
    const ZipFixture fixture({"double", "MAP.EXE"});
    ASSERT_TRUE(fixture.ok());
    const StagedPackage staged = stage(fixture, "MAP.EXE");
    FileUtils::writeFile((staged.folder + "MAP.EXE").c_str(), "PK\3\4 cut short", 15);

    const UpdateError result = unpack(staged);

    EXPECT_EQ(result.detail, "ZIP_MODULE_OPEN");
    EXPECT_EQ(result.path, staged.folder + "MAP.EXE");
    EXPECT_FALSE(FileUtils::fileExists((staged.folder + "MAP.EXE").c_str()));
    for (int part = 1; part <= fixture.partCount(); ++part)
        EXPECT_TRUE(FileUtils::fileExists((staged.folder + FileUtils::fileName(fixture.part(part).c_str())).c_str()))
            << part;
    EXPECT_EQ(unpack(staged).type, ArchiveStateNone);
    EXPECT_EQ(FileUtils::getStatSize((staged.folder + "MAP.EXE").c_str()),
              staged.descriptor.getAgFileSize(PACKAGE_INDEX));
}

// A first run cut off in the middle (here by a full disk; a crash alike) leaves no inner archive under its own
// name, which would tell the next try that the first run is done: the parts stay and the next try makes it.
TEST_F(ZminizipTest, AnInnerArchiveTakesItsNameOnlyOnceCompleteAndChecked)
{
    const ZipFixture fixture({"double", "MAP.EXE"});
    ASSERT_TRUE(fixture.ok());
    const std::string disk = at("disk");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk)));
    const auto pages = [](long long bytes) { return (bytes + 4095) / 4096 * 4096; };
    long long room = pages(describePackage(fixture, disk, "MAP.EXE").getAgFileSize(PACKAGE_INDEX) / 2);
    for (int part = 1; part <= fixture.partCount(); ++part)
        room += pages(FileUtils::getStatSize(fixture.part(part).c_str()));
    // Room for the parts and half the inner archive.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, ("size=" + std::to_string(room)).c_str()) != 0)
        GTEST_SKIP() << "a small disk is a tmpfs mount, refused here: " << std::strerror(errno);
    const std::unique_ptr<const char, void (*)(const char*)> unmount(
        disk.c_str(), [](const char* path) { ::umount2(path, MNT_DETACH); });
    const StagedPackage staged = stagePackage(fixture, disk, "MAP.EXE");
    ASSERT_TRUE(FileUtils::fileExists(staged.lastPart.c_str()));
    const std::string inner = staged.folder + "MAP.EXE";

    const UpdateError full = unpack(staged);

    EXPECT_EQ(full.type, ArchiveStateError);
    EXPECT_EQ(full.detail, "ZIP_MODULE_DO");
    EXPECT_FALSE(FileUtils::fileExists(inner.c_str()));
    EXPECT_TRUE(FileUtils::fileExists(staged.lastPart.c_str()));
    EXPECT_EQ(finishes(), 0u);

    ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, "size=4m"), 0) << std::strerror(errno);
    clearLog();
    EXPECT_EQ(unpack(staged).type, ArchiveStateNone);
    EXPECT_NE(readLog().find("1st unzip double compressed file(MAP.EXE)"), std::string::npos);
    EXPECT_EQ(FileUtils::getStatSize(inner.c_str()), staged.descriptor.getAgFileSize(PACKAGE_INDEX));
    EXPECT_EQ(finishes(), 1u);
}

// A link inside the inner archive: neither listed for the drive nor unpacked as a file holding its target.
TEST_F(ZminizipTest, ALinkInADoubleCompressedPackageIsAnArchiveError)
{
    const ZipFixture fixture({"double", "MAP.EXE", "link"});
    ASSERT_TRUE(fixture.ok());
    const StagedPackage staged = stage(fixture, "MAP.EXE");
    const std::string inner = staged.folder + "MAP.EXE";
    ASSERT_EQ(unpack(staged).type, ArchiveStateNone);

    std::vector<CopyFileInfo> files;
    EXPECT_FALSE(Zminizip().makeDblDecomCopyFileInfo(inner, staged.folder + "MAP", "/Volumes/USB/MAP", files));
    for (const CopyFileInfo& file : files)
        EXPECT_NE(FileUtils::fileName(file.srcFile.c_str()), "link.txt");

    const UpdateError second = unpack(staged);
    EXPECT_EQ(second.type, ArchiveStateError);
    EXPECT_EQ(second.detail, "ZIP_MODULE_DO");
    EXPECT_FALSE(FileUtils::fileExists((staged.folder + "MAP/nested/link.txt").c_str()));
    EXPECT_NE(readLog().find("link.txt, entry is a link"), std::string::npos);
}

TEST_F(ZminizipTest, StopInTheMiddleReturnsWithoutFinishAndLeavesNoCutShortFile)
{
    // A stored entry of 4 GiB of zeros, read from sparse parts.
    const ZipFixture fixture({"sparse", "0"});
    ASSERT_TRUE(fixture.ok());
    const INFFileData descriptor = describePackage(fixture, mDir.path().toStdString(), "zeros.bin");
    Zminizip unpacker(&mFacade);
    auto run =
        std::async(std::launch::async, [&] { return unpack(unpacker, fixture.lastPart(), at("out/"), descriptor); });
    ASSERT_TRUE(mListener.waitForState(ArchiveStateStarted, PACKAGE_INDEX));
    std::this_thread::sleep_for(100ms);
    const auto stopped = std::chrono::steady_clock::now();
    unpacker.stop();
    ASSERT_EQ(run.wait_for(10s), std::future_status::ready);

    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
    EXPECT_EQ(run.get().type, ArchiveStateNone);
    EXPECT_EQ(finishes(), 0u);
    EXPECT_FALSE(FileUtils::fileExists(at("out/zeros.bin").c_str()));
    EXPECT_TRUE(FileUtils::fileExists(fixture.lastPart().c_str()));
}

TEST_F(ZminizipTest, UncompressedSizeOfAMissingArchiveIsMinusOne)
{
    Zminizip unpacker;
    EXPECT_EQ(unpacker.getUncompressedSize(at("missing.zip"), false), -1);
    EXPECT_EQ(unpacker.getUncompressedSize("", false), -1);
    EXPECT_FALSE(unpacker.closeUnZipFile());
}

} // namespace
