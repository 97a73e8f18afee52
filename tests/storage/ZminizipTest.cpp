#include "storage/Zminizip.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"

#include "ArchiveRecorders.h"
#include "ZipFixture.h"
#include "support/LogReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

constexpr int INDEX = 3;
constexpr long long PACKAGE_SIZE = 300000;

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

    UpdateError unpack(Zminizip& unpacker, const std::string& zip, const std::string& folder,
                       const UnzipPackage& package)
    {
        return unpacker.startUnZip(
            zip, folder,
            [this](int state, int index, long long unzipped, long long total) {
                mListener.onState(state, index, unzipped, total);
            },
            INDEX, package);
    }
    UpdateError unpack(const std::string& zip, const std::string& folder, const UnzipPackage& package)
    {
        Zminizip unpacker(&mFacade);
        return unpack(unpacker, zip, folder, package);
    }

    // The states reported from the `from`-th on, without the thread each came on.
    std::vector<std::tuple<int, long long, long long>> states(size_t from = 0)
    {
        std::vector<std::tuple<int, long long, long long>> states;
        const std::vector<ArchiveEvent> events = mListener.events();
        for (size_t i = from; i < events.size(); ++i) {
            const ArchiveEvent& event = events[i];
            EXPECT_EQ(event.index, INDEX);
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

    QTemporaryDir mDir;
    RecordingArchiveListener mListener;
    RecordingArchiveFacade mFacade;
};

TEST_F(ZminizipTest, SplitPackageIsUnpackedByteForByteWithProgressAndFinish)
{
    const ZipFixture& fixture = packageFixture();
    ASSERT_TRUE(fixture.ok());
    ASSERT_EQ(fixture.partCount(), 3);
    const std::string zip = fixture.stageParts(at("download"));

    const UpdateError result = unpack(zip, at("download/"), fixture.packageOf("PKG.BIN"));

    EXPECT_EQ(result.type, ArchiveStateNone);
    EXPECT_EQ(result.detail, "");
    EXPECT_EQ(FileUtils::readFile(at("download/PKG.BIN").c_str()),
              FileUtils::readFile(fixture.path("src/PKG.BIN").c_str()));
    const auto reported = states();
    ASSERT_GE(reported.size(), 3u);
    EXPECT_EQ(reported.front(), std::make_tuple(int(ArchiveStateStarted), 0LL, 0LL));
    EXPECT_EQ(std::get<0>(reported[reported.size() - 2]), ArchiveStateProgress);
    EXPECT_EQ(reported.back(), std::make_tuple(int(ArchiveStateFinish), PACKAGE_SIZE, PACKAGE_SIZE));
    EXPECT_EQ(progressSum(), PACKAGE_SIZE);
    EXPECT_TRUE(mFacade.deleted().empty());
    EXPECT_TRUE(mFacade.failures().empty());
}

// Each failure: its result, the parts removed (or kept), the output removed, and the unattended-mode texts.
struct FailureCase {
    const char* label;
    std::function<void(const ZipFixture&, const std::string& zip, UnzipPackage&)> damage;
    bool debugLog;
    UpdateError expected;              // the path is the staged last part
    const char* fileNameBelowDownload; // the unattended record's File Name below the download folder
    const char* errorKind;
    const char* reasonStart;
    bool partsDeleted;
    bool partsMoved;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& failure)
{
    return out << failure.label;
}

class ZminizipFailureTest : public ZminizipTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZminizipFailureTest, ReportsTheFailureAndRemovesWhatItMustWithoutAFinish)
{
    const FailureCase& failure = GetParam();
    const ZipFixture& fixture = packageFixture();
    ASSERT_TRUE(fixture.ok());
    const std::string zip = fixture.stageParts(at("download"));
    UnzipPackage package = fixture.packageOf("PKG.BIN");
    failure.damage(fixture, zip, package);
    setDebugLogEnable(failure.debugLog);

    const UpdateError result = unpack(zip, at("download/"), package);

    EXPECT_EQ(result.type, failure.expected.type);
    EXPECT_EQ(result.path, zip);
    EXPECT_EQ(result.detail, failure.expected.detail);
    EXPECT_EQ(result.expected, failure.expected.expected);
    EXPECT_EQ(result.actual, failure.expected.actual);
    EXPECT_FALSE(FileUtils::fileExists(at("download/PKG.BIN").c_str()));
    EXPECT_EQ(RecordingArchiveListener::countOf(mListener.events(), ArchiveStateFinish, INDEX), 0u);
    EXPECT_EQ(mFacade.deleted(), failure.partsDeleted ? std::vector<int>{INDEX} : std::vector<int>{});
    using Moves = std::vector<std::pair<int, int>>;
    EXPECT_EQ(mFacade.moved(), failure.partsMoved ? Moves(1, {INDEX, 0}) : Moves());
    const auto failures = mFacade.failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].fileName, at(std::string("download/") + failure.fileNameBelowDownload));
    EXPECT_EQ(failures[0].errorKind, failure.errorKind);
    EXPECT_EQ(failures[0].reason.rfind(failure.reasonStart, 0), 0u) << failures[0].reason;
}

void flipMiddlePartByte(const ZipFixture&, const std::string& zip, UnzipPackage&)
{
    const std::string middle = zip.substr(0, zip.size() - 4) + ".z02";
    std::string bytes = FileUtils::readFile(middle.c_str());
    ASSERT_GT(bytes.size(), 30000u);
    bytes[30000] = static_cast<char>(bytes[30000] ^ 0x5a);
    FileUtils::writeFile(middle.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void removeMiddlePart(const ZipFixture&, const std::string& zip, UnzipPackage&)
{
    ASSERT_TRUE(QFile::remove(QString::fromStdString(zip.substr(0, zip.size() - 4) + ".z02")));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ZminizipFailureTest,
    ::testing::Values(FailureCase{"WrongSize",
                                  [](const ZipFixture&, const std::string&, UnzipPackage& p) { p.agFileSize += 1; },
                                  false,
                                  {ArChvieStateFileSizeError, "", "ZIP_FILE_SIZE", "300001", "300000"},
                                  "PKG.BIN",
                                  "unzip Error",
                                  "mTotalUnCompressdSize: 300001destFileSize: 300000",
                                  true,
                                  false},
                      // The size is checked before the CRC.
                      FailureCase{"WrongSizeAndCrc",
                                  [](const ZipFixture&, const std::string&, UnzipPackage& p) {
                                      p.agFileSize -= 1;
                                      p.agFileCrc ^= 1;
                                  },
                                  false,
                                  {ArChvieStateFileSizeError, "", "ZIP_FILE_SIZE", "299999", "300000"},
                                  "PKG.BIN",
                                  "unzip Error",
                                  "mTotalUnCompressdSize: 299999destFileSize: 300000",
                                  true,
                                  false},
                      FailureCase{"WrongCrc",
                                  [](const ZipFixture&, const std::string&, UnzipPackage& p) {
                                      p.agFileCrc = 0x100000000LL + 12345; // only the low 32 bits count
                                  },
                                  false,
                                  {ArchvieStateCRCError, "", "ZIP_CRC", "12345", "3758031750"},
                                  "PKG.BIN",
                                  "crcError",
                                  "mCrcFromMinizip: 3758031750, crcFromINF: 12345",
                                  true,
                                  false},
                      FailureCase{"FlippedByteInMiddlePart",
                                  flipMiddlePartByte,
                                  false,
                                  {ArchiveStateError, "", "ZIP_MODULE_DO", "", ""},
                                  "",
                                  "ZIP_MODULE Error",
                                  "mLastError: -",
                                  true,
                                  false},
                      FailureCase{"FlippedByteWhileDebugLogging",
                                  flipMiddlePartByte,
                                  true,
                                  {ArchiveStateError, "", "ZIP_MODULE_DO", "", ""},
                                  "",
                                  "ZIP_MODULE Error",
                                  "mLastError: -",
                                  false,
                                  true},
                      FailureCase{"MissingMiddlePart",
                                  removeMiddlePart,
                                  false,
                                  {ArchiveStateError, "", "ZIP_MODULE_OPEN", "", ""},
                                  "archive.zip",
                                  "openUnzipFile Error",
                                  "ZIP ArchiveStateError Error",
                                  true,
                                  false}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.label); });

TEST_F(ZminizipTest, WrongCrcFixtureMatchesTheManifest)
{
    // The CRC case above names the package's recorded CRC; it must be the one the fixture made.
    EXPECT_EQ(packageFixture().packageOf("PKG.BIN").agFileCrc, 3758031750LL);
}

TEST_F(ZminizipTest, ArchiveThatCannotBeOpenedIsTriedThreeTimes)
{
    const UpdateError result = unpack(at("missing.zip"), at("out/"), {"PKG.BIN", 10, 0, false, ""});

    EXPECT_EQ(result.type, ArchiveStateError);
    EXPECT_EQ(result.detail, "ZIP_MODULE_OPEN");
    const std::string log = readLog();
    size_t from = 0;
    for (const char* retry : {"retry(3)", "retry(2)", "retry(1)"}) {
        from = log.find(retry, from);
        EXPECT_NE(from, std::string::npos) << retry;
    }
}

// Entry names that would leave the target folder: the unpack fails, nothing lands outside.
class ZminizipHostileNameTest : public ZminizipTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZminizipHostileNameTest, IsRefusedAndNothingIsWrittenOutsideTheTarget)
{
    const ZipFixture fixture({"entries", "first.txt", GetParam()});
    ASSERT_TRUE(fixture.ok());
    const std::string zip = fixture.stageParts(at("parts"));
    const std::string target = at("t1/t2/out/");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(target)));

    const UpdateError result = unpack(zip, target, {"first.txt", 16, 0, false, ""});

    EXPECT_EQ(result.type, ArchiveStateError);
    EXPECT_EQ(result.detail, "ZIP_MODULE_DO");
    EXPECT_EQ(mFacade.deleted(), std::vector<int>{INDEX}); // the archive itself is bad
    for (const auto& [name, bytes] : fileTree(mDir.path().toStdString())) {
        const bool allowed = name.rfind("parts/", 0) == 0 || name.rfind("t1/", 0) == 0;
        EXPECT_TRUE(allowed) << name;
        EXPECT_NE(FileUtils::fileName(name.c_str()), "x") << name;
    }
    std::vector<DblDecomCopyFile> files;
    EXPECT_FALSE(Zminizip().makeDblDecomCopyFileInfo(zip, "/src", "/dst", files));
}

INSTANTIATE_TEST_SUITE_P(Names, ZminizipHostileNameTest,
                         ::testing::Values("../x", "/x", "C:\\x", "a/../../x", "a\\..\\..\\x", ".."),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return "case" + std::to_string(param.index);
                         });

TEST_F(ZminizipTest, LongEntryNamesAreWrittenWhole)
{
    // Two names that agree in their first 280 bytes, each folder name under the file system's limit.
    const std::string stem = std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(38, 'c');
    const ZipFixture fixture(
        {"entries", QString::fromStdString(stem + "-first.txt"), QString::fromStdString(stem + "-second.txt")});
    ASSERT_TRUE(fixture.ok());
    const std::string zip = fixture.stageParts(at("parts"));
    UnzipPackage package = fixture.packageOf(stem + "-second.txt");

    const UpdateError result = unpack(zip, at("out/"), package);

    EXPECT_EQ(result.type, ArchiveStateNone) << result.detail;
    EXPECT_EQ(FileUtils::readFile(at("out/" + stem + "-first.txt").c_str()), "entry " + stem + "-first.txt\n");
    EXPECT_EQ(FileUtils::readFile(at("out/" + stem + "-second.txt").c_str()), "entry " + stem + "-second.txt\n");
    EXPECT_EQ(fileTree(at("out")).size(), 4u); // two folders, two files
}

TEST_F(ZminizipTest, OutputFileThatCannotBeCreatedFailsThePassAndKeepsTheParts)
{
    const ZipFixture fixture({"entries", "blocked/file.txt"});
    ASSERT_TRUE(fixture.ok());
    const std::string zip = fixture.stageParts(at("parts"));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at("out"))));
    FileUtils::writeFile(at("out/blocked").c_str(), "a file in the way", 17);

    const UpdateError result = unpack(zip, at("out/"), {"blocked/file.txt", 23, 0, false, ""});

    EXPECT_EQ(result.type, ArchiveStateError);
    EXPECT_EQ(result.detail, "ZIP_MODULE_DO");
    EXPECT_EQ(RecordingArchiveListener::countOf(mListener.events(), ArchiveStateFinish, INDEX), 0u);
    // Not the archive's fault: its parts stay for another try.
    EXPECT_TRUE(mFacade.deleted().empty());
    ASSERT_EQ(mFacade.failures().size(), 1u);
    EXPECT_EQ(mFacade.failures()[0].reason, "mLastError: 0");
}

TEST_F(ZminizipTest, EntryCountToleranceFollowsThePackage)
{
    // Its directory starts before the last part: the entries on the last part differ from the total.
    const ZipFixture fixture({"spanning"});
    ASSERT_TRUE(fixture.ok());
    const std::string zip = fixture.stageParts(at("download"));
    // The package file is the last entry: its CRC is the one checked.
    UnzipPackage package = fixture.packageOf(fixture.manifest().back().name);

    Zminizip unpacker(&mFacade); // serves both runs
    EXPECT_EQ(unpack(unpacker, zip, at("download/"), package).detail, "ZIP_MODULE_OPEN");
    package.zipNameExt = true;
    EXPECT_EQ(unpack(unpacker, zip, at("download/"), package).type, ArchiveStateNone);
    EXPECT_EQ(FileUtils::readFile(at("download/entry0000.txt").c_str()), "entry 0\n");
    setAgZipNameExt(0);
}

// A double-compressed package: the split archive into its inner archive, then the inner archive into its folder.
struct DoubleCase {
    const char* name;
    const char* folder; // below the download folder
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
    const std::string zip = fixture.stageParts(at("download"));
    const UnzipPackage package = fixture.packageOf(doubleCase.name);
    const std::string inner = at(std::string("download/") + doubleCase.name);

    // First run: the inner archive beside the parts, checked against the descriptor.
    EXPECT_EQ(unpack(zip, at("download/"), package).type, ArchiveStateNone);
    EXPECT_EQ(FileUtils::getStatSize(inner.c_str()), package.agFileSize);
    const auto first = states();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first.back(), std::make_tuple(int(ArchiveStateFinish), 0LL, 0LL));
    long long innerSize = 0;
    for (const auto& [name, bytes] : fileTree(fixture.path("src")))
        innerSize += static_cast<long long>(bytes.size());
    EXPECT_EQ(mFacade.addedTotal(), innerSize);
    EXPECT_EQ(Zminizip().getUncompressedSize(inner), innerSize);

    // Second run, on a new unpacker: the inner tree in its folder, without checks, totals 0.
    EXPECT_EQ(unpack(zip, at("download/"), package).type, ArchiveStateNone);
    EXPECT_EQ(states(first.size()),
              (std::vector<std::tuple<int, long long, long long>>{{ArchiveStateStarted, 0, 0},
                                                                  {ArchiveStateProgress, innerSize, 0},
                                                                  {ArchiveStateFinish, innerSize, 0}}));
    const std::string folder = at(std::string("download/") + doubleCase.folder);
    auto unpacked = fileTree(folder);
    // A package whose folder is the download folder itself shares it with the parts and the inner archive.
    for (const char* beside : {"archive.z01", "archive.zip", doubleCase.name})
        unpacked.erase(beside);
    const auto innerTree = fileTree(fixture.path("src"));
    EXPECT_EQ(unpacked.size(), innerTree.size());
    for (const auto& [name, bytes] : innerTree) {
        const auto found = unpacked.find(name);
        ASSERT_NE(found, unpacked.end()) << name;
        EXPECT_TRUE(found->second == bytes) << name;
    }

    // The copy list: files only, sources where the second run wrote them, clean destinations.
    std::vector<DblDecomCopyFile> files;
    ASSERT_TRUE(
        Zminizip().makeDblDecomCopyFileInfo(inner, folder, "/Volumes/USB/" + std::string(doubleCase.folder), files));
    EXPECT_EQ(files.size(), 4u);
    for (const auto& [source, destination, size, crc, index] : files) {
        EXPECT_EQ(FileUtils::getStatSize(source.c_str()), size) << source;
        EXPECT_EQ(destination.find('\\'), std::string::npos) << destination;
        EXPECT_EQ(destination.find("//"), std::string::npos) << destination;
        EXPECT_EQ(destination.rfind("/Volumes/USB/", 0), 0u) << destination;
        EXPECT_EQ(crc, 0);
        EXPECT_EQ(index, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, ZminizipDoubleTest,
                         ::testing::Values(DoubleCase{"MAP.EXE", "MAP"}, DoubleCase{"map.exe", "MAP"},
                                           DoubleCase{"CVC.EXE", ""}),
                         [](const ::testing::TestParamInfo<DoubleCase>& param) {
                             return std::string(param.param.folder).empty() ? std::string("CVC")
                                                                            : "case" + std::to_string(param.index);
                         });

TEST_F(ZminizipTest, CutShortInnerArchiveIsRemovedSoTheFirstRunRunsAgain)
{
    const ZipFixture fixture({"double", "MAP.EXE"});
    ASSERT_TRUE(fixture.ok());
    const std::string zip = fixture.stageParts(at("download"));
    FileUtils::writeFile(at("download/MAP.EXE").c_str(), "PK\3\4 cut short", 15);

    const UpdateError result = unpack(zip, at("download/"), fixture.packageOf("MAP.EXE"));

    EXPECT_EQ(result.detail, "ZIP_MODULE_OPEN");
    EXPECT_EQ(result.path, at("download/MAP.EXE"));
    EXPECT_FALSE(FileUtils::fileExists(at("download/MAP.EXE").c_str()));
}

TEST_F(ZminizipTest, StopInTheMiddleReturnsWithoutFinishAndLeavesNoCutShortFile)
{
    // A stored entry of 4 GiB of zeros, read from sparse parts.
    const ZipFixture fixture({"sparse", "0"});
    ASSERT_TRUE(fixture.ok());
    Zminizip unpacker(&mFacade);
    auto run = std::async(std::launch::async, [&] {
        return unpack(unpacker, fixture.lastPart(), at("out/"), fixture.packageOf("zeros.bin"));
    });
    ASSERT_TRUE(mListener.waitForState(ArchiveStateStarted, INDEX));
    std::this_thread::sleep_for(100ms);
    const auto stopped = std::chrono::steady_clock::now();
    unpacker.stop();
    ASSERT_EQ(run.wait_for(10s), std::future_status::ready);

    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
    EXPECT_EQ(run.get().type, ArchiveStateNone);
    EXPECT_EQ(RecordingArchiveListener::countOf(mListener.events(), ArchiveStateFinish, INDEX), 0u);
    EXPECT_FALSE(FileUtils::fileExists(at("out/zeros.bin").c_str()));
    EXPECT_TRUE(mFacade.deleted().empty());
}

TEST_F(ZminizipTest, UncompressedSizeOfAMissingArchiveIsMinusOne)
{
    Zminizip unpacker;
    EXPECT_EQ(unpacker.getUncompressedSize(at("missing.zip")), -1);
    EXPECT_EQ(unpacker.getUncompressedSize(""), -1);
    EXPECT_FALSE(unpacker.closeUnZipFile());
}

} // namespace
