// The self-update's work in one process: the package's unpacking, the staged install, and whole
// updates through the service and the state machine against the fake server's download host.
#include "core/file/PrivateFolder.h"
#include "core/http/CaBundle.h"
#include "support/Eventually.h"
#include "support/FakeServer.h"
#include "support/LogReader.h"
#include "support/ScopedEnv.h"
#include "updater/InstallTree.h"
#include "updater/MainProgramExit.h"
#include "updater/PackageWriter.h"
#include "updater/QuillonFakes.h"
#include "updater/QuillonManager.h"
#include "updater/QuillonService.h"
#include "updater/StagedInstall.h"
#include "updater/ZipExtractor.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace quillon;
using namespace quillontest;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// Path of the program that plays the main program. An unset variable gives an empty string, since
// a std::string must not be built from null.
std::string standInPath()
{
    const char* path = std::getenv("VTL_STANDIN");
    return path ? path : "";
}

// Packs entries into pkg.zip and unpacks them into "out", both in one temporary folder. "out" is
// kept between calls, so a test that unpacks twice clears it itself.
class QuillonUnzipTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    bool unzip(std::vector<PackageEntry> const& entries)
    {
        fs::create_directories(path("out"));
        // False means that either the writing or the unpacking failed. Tests that expect false
        // therefore also look at what is on disk.
        return writePackage(path("pkg.zip"), entries) && ZipExtractor().unzip(path("pkg.zip"), path("out"), stop);
    }

    QTemporaryDir dir;
    // Handed to each unpacking and left false here, so no refusal in these tests comes from a
    // stop.
    std::atomic<bool> stop{false};
};

} // namespace

TEST_F(QuillonUnzipTest, NamesThatLeaveTheFolderRefuseTheWholeArchive)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    // A backslash counts as a separator, so "..\evil.txt" is refused like "../evil.txt".
    // "a/../b.txt" would end up inside the folder and is refused all the same: a ".." part is
    // enough. A drive prefix is refused with or without a slash after it.
    const Case cases[] = {
        {"plain.txt", true},      {"a/b/c.txt", true},     {"a\\b.txt", true},          {"./dot.txt", true},
        {"../evil.txt", false},   {"..\\evil.txt", false}, {"a/../../evil.txt", false}, {"a/../b.txt", false},
        {"/tmp/evil.txt", false}, {"C:/evil.txt", false},  {"c:evil.txt", false},       {"..", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise first.txt from an accepted case would still be there when a refused one is
        // checked.
        fs::remove_all(path("out"));
        // The good entry comes first: a refused archive writes nothing at all.
        EXPECT_EQ(unzip({{"first.txt", "1"}, {c.name, "x"}}), c.accepted);
        EXPECT_EQ(fs::exists(path("out/first.txt")), c.accepted);
        // "../evil.txt" and "a/../../evil.txt" would both land here, beside "out".
        EXPECT_FALSE(fs::exists(path("evil.txt")));
        if (std::string(c.name) == "a\\b.txt") {
            EXPECT_EQ(testsupport::readFile(path("out/a/b.txt")), "x") << "a folder";
        }
    }
}

TEST_F(QuillonUnzipTest, FilesGetTheStoredModeAndLinksAreRefused)
{
    // The fourth value of "other" clears madeOnUnix, so its 0755 is not stored in the archive and
    // the default mode is expected. The entry for "dir/" comes before the file in it.
    ASSERT_TRUE(unzip({{"run", "#!/bin/sh\n", 0755},
                       {"secret", "s", 0600},
                       {"setuid", "u", 04755},
                       {"other", "o", 0755, false},
                       {"dir/", "", 0700},
                       {"dir/in", "i", 0640}}));
    // at() throws for a missing name, so an entry that was not unpacked fails the test as well.
    const Tree tree = snapshot(path("out"));
    EXPECT_EQ(tree.at("run").mode, 0755u);
    EXPECT_EQ(tree.at("secret").mode, 0600u);
    EXPECT_EQ(tree.at("setuid").mode, 0755u) << "permission bits only";
    EXPECT_EQ(tree.at("other").mode, 0644u) << "not made on Unix";
    EXPECT_EQ(tree.at("dir/in").content, "i");

    fs::remove_all(path("out"));
    // For a link the data is the target, here an absolute path outside the folder.
    PackageEntry link{"lib.so", "/etc/passwd", 0777};
    link.link = true;
    // The plain entry comes first again, to show that the link is noticed before anything is
    // written.
    EXPECT_FALSE(unzip({{"first.txt", "1"}, link}));
    EXPECT_FALSE(fs::exists(path("out/first.txt")));
}

// A link that already sits in the target folder leads nowhere, and no file is left writable by the
// group or others, whatever the archive stored.
TEST_F(QuillonUnzipTest, NothingIsWrittenThroughALinkAndNothingIsWritableByOthers)
{
    fs::create_directories(path("out"));
    fs::create_directories(path("outside"));
    // "out/sub" now leads to "outside", so a name that looks harmless as text would still write
    // outside the folder. Checking names alone cannot catch this.
    fs::create_directory_symlink(path("outside"), path("out/sub"));
    EXPECT_FALSE(unzip({{"sub/file.txt", "x"}}));
    EXPECT_FALSE(fs::exists(path("outside/file.txt")));
    // A folder entry needs the same care as a file: making "sub/deeper" would follow the link too.
    EXPECT_FALSE(unzip({{"sub/deeper/", "", 0755}}));
    EXPECT_FALSE(fs::exists(path("outside/deeper")));

    fs::remove_all(path("out"));
    // The expected modes are the stored ones without the write bits 022: 0666 and 0664 become
    // 0644, 0777 becomes 0755.
    ASSERT_TRUE(unzip({{"wide", "w", 0666}, {"program", "p", 0777}, {"dir/", "", 0777}, {"dir/in", "i", 0664}}));
    const Tree tree = snapshot(path("out"));
    EXPECT_EQ(tree.at("wide").mode, 0644u);
    EXPECT_EQ(tree.at("program").mode, 0755u);
    EXPECT_EQ(tree.at("dir/in").mode, 0644u);
    // Looks only at the two write bits, so the test leaves the folder's other permissions open.
    EXPECT_EQ(fs::status(path("out/dir")).permissions() & (fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
}

TEST_F(QuillonUnzipTest, DamagedArchivesFail)
{
    // The name "a.txt" has five characters, so behind the 30-byte header its data starts at byte
    // 35. The byte changed below, 37, is the third of the data, and XOR with a value other than
    // zero is sure to change it.
    ASSERT_TRUE(writePackage(path("pkg.zip"), {{"a.txt", std::string(5000, 'a')}, {"b.txt", "b"}}));
    std::string bytes = testsupport::readFile(path("pkg.zip"));
    // The first entry's deflated data, behind its local header and name.
    bytes[30 + 5 + 2] = static_cast<char>(bytes[30 + 5 + 2] ^ 0x55);
    QFile damaged(dir.filePath("damaged.zip"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes.data(), static_cast<qint64>(bytes.size()));
    damaged.close();
    fs::create_directories(path("out"));
    EXPECT_FALSE(ZipExtractor().unzip(path("damaged.zip"), path("out"), stop));

    QFile text(dir.filePath("text.zip"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an archive");
    text.close();
    // Text without any zip structure, and below a path that does not exist: both have to end in
    // false.
    EXPECT_FALSE(ZipExtractor().unzip(path("text.zip"), path("out"), stop));
    EXPECT_FALSE(ZipExtractor().unzip(path("missing.zip"), path("out"), stop));
}

TEST(QuillonStagedInstallTest, TheStageTakesThePlaceOfTheFolderAndTheOldOneBecomesTheBackup)
{
    QTemporaryDir dir;
    const fs::path app = dir.filePath("app").toStdString();
    // Two different modes and a relative link, so that a copy which loses either one differs from
    // the original in the comparison below.
    ASSERT_TRUE(writeTree(app, {{"prog", "old", 0755}, {"data/file", "d", 0600}}));
    fs::create_symlink("data/file", app / "link");
    // What a killed install left.
    ASSERT_TRUE(writeTree(app.string() + ".new", {{"half", "h"}}));
    ASSERT_TRUE(writeTree(app.string() + ".bak", {{"older", "o"}}));
    // Taken before prepare(), as the reference for the copy, the untouched folder and the later
    // backup.
    const Tree old = snapshot(app);

    StagedInstall install(app.string());
    ASSERT_TRUE(install.prepare());
    // This equality also proves that "half" from the killed install is gone: prepare() starts from
    // an empty stage.
    EXPECT_EQ(snapshot(install.stage()), old) << "a copy with modes and links";
    // The old backup has to go before the exchange, which puts the replaced folder under this
    // name.
    EXPECT_FALSE(fs::exists(install.backup()));
    // Overwrites one file only; the data file and the link in the stage are still those copied
    // from the old folder.
    ASSERT_TRUE(writeTree(install.stage(), {{"prog", "new", 0755}}));
    EXPECT_EQ(snapshot(app), old) << "the folder is untouched until the exchange";

    ASSERT_TRUE(install.exchange());
    EXPECT_EQ(testsupport::readFile((app / "prog").string()), "new");
    // The backup equals the old tree, not the leftover with "older" in it.
    EXPECT_EQ(snapshot(install.backup()), old);
    EXPECT_FALSE(fs::exists(install.stage()));
    EXPECT_TRUE(install.removeBackup());
    EXPECT_FALSE(fs::exists(install.backup()));

    // A second round on the same object: discard() drops the stage, and the folder keeps the
    // version from the first exchange.
    ASSERT_TRUE(install.prepare());
    install.discard();
    EXPECT_FALSE(fs::exists(install.stage()));
    EXPECT_EQ(testsupport::readFile((app / "prog").string()), "new");
}

// ---- Whole updates in this process

namespace {

// Sets up an installed old version, a package with the new one, and a description that matches the
// package. Tests change the description or what the server sends, call update(), and compare the
// last screen and the folder with what they expect. Only the download goes over a real connection,
// to the fake server on this machine.
class QuillonUpdateTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.started()) << server.startError();
        // The bundle is a setting of the whole process, so TearDown() clears it for the tests that
        // follow.
        http::setCaBundle(server.caBundle());
        ASSERT_FALSE(standInPath().empty());
        // The package holds a program that can really run, because a finished update starts it.
        versions.mainProgram = testsupport::readFile(standInPath());
        ASSERT_FALSE(versions.mainProgram.empty());
        ASSERT_TRUE(writeTree(app, versions.oldFiles()));
        // Taken once from the fresh tree; "untouched" later means equal to this snapshot.
        oldTree = snapshot(app);
        ASSERT_TRUE(writePackage(dir.filePath("pkg.zip").toStdString(), versions.packageEntries()));
        package = testsupport::readFile(dir.filePath("pkg.zip").toStdString());
        // The source is appended to this, so the package is asked for under
        // /dl/pkg/vantello-linux.zip, the path serve() registers.
        description.host = server.httpsUrl() + "/dl";
        description.sha1 = sha1Of(package);
        description.size = static_cast<long long>(package.size());
        testsupport::clearLog();
    }
    void TearDown() override { http::setCaBundle({}); }

    // Registers the package (or other bytes) on the download host with `knobs`.
    void serve(std::string const& bytes, nlohmann::json knobs = nlohmann::json::object())
    {
        // Built from the current description, so a test that changes `source` has to do so before
        // it calls serve().
        knobs["path"] = "/dl" + description.source;
        knobs["bodyBase64"] = QByteArray::fromStdString(bytes).toBase64().toStdString();
        server.addDownloadFile(knobs);
    }

    // Serves other bytes, or an archive of other entries, as the described package.
    void servePackage(std::string const& bytes)
    {
        // Size and digest follow the new bytes, so the download check passes and the refusal has
        // to come from a later step.
        description.sha1 = sha1Of(bytes);
        description.size = static_cast<long long>(bytes.size());
        serve(bytes);
    }
    void servePackage(std::vector<PackageEntry> const& entries)
    {
        const std::string path = dir.filePath("other.zip").toStdString();
        fs::remove(path);
        ASSERT_TRUE(writePackage(path, entries));
        servePackage(testsupport::readFile(path));
    }

    // Writes the description and runs an update from the start until it shows its last screen;
    // that screen's change.
    std::string update()
    {
        // Built anew for each update, while `screen` lives as long as the fixture and keeps the
        // changes of earlier runs.
        const PrivateFolder folder(work.string());
        // A text that no test expects as a screen, so a setup failure shows up in the comparison.
        if (!writeDescription(folder)) return "no description";
        const MainProgramExit noParent(0, "", "");
        service::QuillonService service(app.string(), "vantello", folder, noParent);
        QuillonManager manager(service, screen, errorLogPath());
        // The manager needs the service to be built, so the way back is joined afterwards, and
        // before initialize() and the first state.
        service.setListener(&manager.listener());
        service.initialize();
        manager.setCurrentVersionVantello("1.0.0");
        return runToEnd(service, manager);
    }

    bool writeDescription(PrivateFolder const& folder)
    {
        const FileDescriptor file = folder.createFile("packageInfo.xml");
        const std::string text = description.text();
        // A short write counts as a failure, since a cut description would make the update fail
        // for the wrong reason.
        return file.isOpen() && ::write(file.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    std::string runToEnd(service::QuillonService& service, QuillonManager& manager)
    {
        // Only changes from this index on count. Without it a second run on the same screen would
        // end at once with the first run's notice.
        const size_t before = screen.changes().size();
        manager.onStateMachine(STATE_START, 0);
        std::string last;
        testsupport::eventually(
            [&] {
                // Each poll works on a fresh copy, because the update adds changes meanwhile.
                const auto changes = screen.changes();
                for (size_t i = before; i < changes.size(); ++i)
                    if (changes[i] == "finish" || changes[i].rfind("scene:Noti_", 0) == 0) last = changes[i];
                // The last screen alone is not enough: the service must be idle too, so that the
                // caller looks at files nobody is still changing. At the time limit an empty
                // string or the latest match is returned.
                return !last.empty() && !service.isBusy();
            },
            std::chrono::seconds(60));
        return last;
    }

    std::string errorLogPath() const { return dir.filePath("error_log1.log").toStdString(); }
    std::string errorLog() const { return testsupport::readFile(errorLogPath()); }
    bool leftNothingBeside() const { return !fs::exists(app.string() + ".new") && !fs::exists(app.string() + ".bak"); }

    // Declared first, because the paths below are initialised from it; destroyed after them, it
    // removes the folder last.
    QTemporaryDir dir;
    const fs::path app = dir.filePath("app").toStdString();
    const fs::path work = dir.filePath("work").toStdString();
    testsupport::FakeServer server{testsupport::FakeServer::Options{true, -1}};
    ProgramVersions versions;
    Tree oldTree;
    std::string package;
    Description description;
    RecordingScreen screen;
};

} // namespace

TEST_F(QuillonUpdateTest, AVerifiedPackageReplacesTheProgramWhole)
{
    serve(package);
    const std::string marker = dir.filePath("marker").toStdString();
    // Set before the update, so the program it starts inherits the variable and writes to this
    // file.
    testsupport::ScopedEnv markerEnv("VTL_STANDIN_MARKER", marker.c_str());
    ASSERT_EQ(update(), "finish");

    // Expected from the old tree as well as the package, so files the package does not bring are
    // compared too.
    EXPECT_EQ(snapshot(app), versions.expectedNewTree(oldTree));
    EXPECT_TRUE(leftNothingBeside());
    EXPECT_TRUE(
        std::regex_match(errorLog(), std::regex(R"(\[D:1,T:[0-9:]{8},LOV:1\.0\.0,LNV:2\.0\.0\]\[QL-SUCCESS\]\n)")))
        << errorLog();
    // The downloads and the description go; the work folder and its lock file stay.
    EXPECT_FALSE(fs::exists(work / "vantello-linux.zip"));
    EXPECT_FALSE(fs::exists(work / "packageInfo.xml"));
    EXPECT_TRUE(fs::exists(work));
    // The started program is a process of its own and may write after update() has returned, hence
    // the polling.
    EXPECT_TRUE(testsupport::eventually([&] { return testsupport::readFile(marker) == "2.0.0 Quillon\n"; }));
    // The bars: the download from 0 up to 100, then the install screen.
    const auto changes = screen.changes();
    EXPECT_EQ(changes.front(), "download:0");
    // "download:" has nine characters, so substr(9) is the number. It is compared as a number
    // because "10" sorts before "9" as text. The range stops at the first 100, since other kinds
    // of changes follow it.
    EXPECT_TRUE(std::is_sorted(
        changes.begin(), std::find(changes.begin(), changes.end(), "download:100"),
        [](std::string const& a, std::string const& b) { return std::stoi(a.substr(9)) < std::stoi(b.substr(9)); }));
    // Checks that these changes are present, not their order or what else was shown.
    EXPECT_THAT(changes, ::testing::IsSupersetOf({"download:100", "scene:Proc_Installing.qml", "install:100"}));
}

TEST_F(QuillonUpdateTest, NothingButTheDescribedPackageIsInstalled)
{
    // One way to spoil or vary an update. `setUp` runs after the description has been reset to
    // match the package, so it states only the difference.
    struct Case {
        const char* name;
        std::function<void(QuillonUpdateTest&)> setUp;
        const char* screen;
        const char* line; // the result line's pattern; empty for none
    };
    const Case cases[] = {
        {"not found",
         [](QuillonUpdateTest& t) {
             t.serve(t.package, {{"getStatus", 404}});
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"damaged",
         [](QuillonUpdateTest& t) {
             t.serve(t.package, {{"corrupt", true}});
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"size mismatch",
         [](QuillonUpdateTest& t) {
             t.serve(t.package);
             // One byte more than is served: the transfer ends normally, but too early for the
             // description.
             t.description.size += 1;
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"longer than described",
         [](QuillonUpdateTest& t) {
             t.serve(t.package);
             t.description.size -= 1;
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"hash mismatch",
         [](QuillonUpdateTest& t) {
             t.serve(t.package);
             // Forty digits, the length of a real SHA-1, so the comparison itself has to fail and
             // not a check of the form.
             t.description.sha1 = std::string(40, '0');
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"no hash",
         [](QuillonUpdateTest& t) {
             t.serve(t.package);
             t.description.sha1.clear();
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"upper-case hash",
         [](QuillonUpdateTest& t) {
             t.serve(t.package);
             // The digest is hex, so the same value in capitals is accepted; this is the one case
             // that finishes.
             std::transform(t.description.sha1.begin(), t.description.sha1.end(), t.description.sha1.begin(),
                            ::toupper);
         },
         "finish", R"(\[D:1,.*\n)"},
        {"zip slip",
         [](QuillonUpdateTest& t) {
             auto entries = t.versions.packageEntries();
             // Size and digest are computed for the spoiled archive, so the download passes and
             // the unpacking has to refuse it.
             entries.push_back({"../escaped.txt", "x"});
             t.servePackage(entries);
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"not an archive", [](QuillonUpdateTest& t) { t.servePackage("just text"); }, "scene:Noti_UpdateFailRetry.qml",
         ""},
        {"main program cannot run",
         [](QuillonUpdateTest& t) {
             t.servePackage({{"vantello", "#!/bin/sh\n", 0644}, {"version.txt", "2.0.0"}});
             // The named file is in the package, but it holds only the text "2.0.0", which is no
             // program.
             t.description.exec = "version.txt";
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"exec leaves the folder",
         [](QuillonUpdateTest& t) {
             t.serve(t.package);
             // The digest covers the package and not the description, so this path needs a check
             // of its own.
             t.description.exec = "../vantello";
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"exec in a folder",
         [](QuillonUpdateTest& t) {
             t.serve(t.package);
             // A path with a folder in it is refused even though it does not lead out.
             t.description.exec = "data/readme.txt";
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"package names the description",
         [](QuillonUpdateTest& t) {
             // The source now ends in the description's own file name. It is set before serve(),
             // so the server does offer the package there.
             t.description.source = "/pkg/packageInfo.xml";
             t.serve(t.package);
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"connection cut",
         [](QuillonUpdateTest& t) {
             t.serve(t.package, {{"cutAfter", 100000}});
         },
         "scene:Noti_NoNetworkConnection.qml", R"(\[E:1,T:[0-9:]{8},PS:99,ED:1000\]\n)"},
        // The digest comes from the same descriptor: over plain http the pair proves nothing.
        {"plain http",
         [](QuillonUpdateTest& t) {
             t.serve(t.package);
             t.description.host = t.server.httpUrl() + "/dl";
         },
         "scene:Noti_UpdateFailRetry.qml", ""},
        {"nothing listens",
         [](QuillonUpdateTest& t) {
             // Cutting the four characters of "http" leaves "://" and the rest, to which "https"
             // is put in front.
             t.description.host = "https" + testsupport::FakeServer::closedUrl().substr(4) + "/dl";
         },
         "scene:Noti_NoNetworkConnection.qml", R"(\[E:1,T:[0-9:]{8},PS:99,ED:1000\]\n)"},
        {"no package for this system",
         [](QuillonUpdateTest& t) {
             t.serve(t.package);
             // Both the package and the install entry carry this platform, so neither fits. The
             // package is served, yet it is reported as missing.
             t.description.platform = "windows";
         },
         "scene:Noti_NoUpdateFile.qml", R"(\[E:2,T:[0-9:]{8},LOV:1\.0\.0,LNV:2\.0\.0,ED:404,FP:\]\n)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        fs::remove(errorLogPath());
        // The case that finishes replaces the program, so the old version is laid out again for
        // each case.
        fs::remove_all(app);
        ASSERT_TRUE(writeTree(app, versions.oldFiles()));
        // A fresh object also undoes changes to the source, the platform and the program name made
        // by the case before.
        description = Description();
        description.host = server.httpsUrl() + "/dl";
        description.sha1 = sha1Of(package);
        description.size = static_cast<long long>(package.size());
        testsupport::ScopedEnv markerEnv("VTL_STANDIN_MARKER", dir.filePath("marker").toUtf8().constData());
        c.setUp(*this);
        EXPECT_EQ(update(), c.screen);
        if (std::string(c.screen) != "finish") {
            EXPECT_EQ(snapshot(app), oldTree) << "the program is untouched";
            EXPECT_FALSE(fs::exists(work / "vantello-linux.zip")) << "no download is kept";
        }
        EXPECT_TRUE(leftNothingBeside());
        // The stage lies directly in the temporary folder, so "../escaped.txt" from there would
        // end up here.
        EXPECT_FALSE(fs::exists(dir.filePath("escaped.txt").toStdString()));
        // regex_match needs the whole log to fit, and the dot does not match a line end, so a
        // pattern stands for exactly one line.
        if (*c.line)
            EXPECT_TRUE(std::regex_match(errorLog(), std::regex(c.line))) << errorLog();
        else
            EXPECT_EQ(errorLog(), "");
    }
}

TEST_F(QuillonUpdateTest, ProgressStartsAtZeroForEveryTransfer)
{
    // The first transfer is cut after half of the package, the second one completes.
    serve(package, {{"cutAfter", static_cast<int>(package.size() / 2)}, {"cutTimes", 1}});
    // Set up by hand instead of through update(), because the same service and manager have to
    // live through both runs.
    const PrivateFolder folder(work.string());
    ASSERT_TRUE(writeDescription(folder));
    const MainProgramExit noParent(0, "", "");
    service::QuillonService service(app.string(), "vantello", folder, noParent);
    QuillonManager manager(service, screen, errorLogPath());
    service.setListener(&manager.listener());
    service.initialize();
    testsupport::ScopedEnv markerEnv("VTL_STANDIN_MARKER", dir.filePath("marker").toUtf8().constData());

    ASSERT_EQ(runToEnd(service, manager), "scene:Noti_NoNetworkConnection.qml");
    int highest = 0;
    for (const std::string& change : screen.changes())
        if (change.rfind("download:", 0) == 0) highest = std::max(highest, std::stoi(change.substr(9)));
    // Makes the last comparison meaningful: with a first run stuck near 0 the retry could not show
    // a lower value.
    ASSERT_GE(highest, 10) << "the first transfer reported its way";

    // Separates the retry's changes from those of the first run in the shared list.
    const size_t retryAt = screen.changes().size();
    ASSERT_EQ(runToEnd(service, manager), "finish");
    const auto changes = screen.changes();
    std::vector<int> bars;
    for (size_t i = retryAt; i < changes.size(); ++i)
        if (changes[i].rfind("download:", 0) == 0) bars.push_back(std::stoi(changes[i].substr(9)));
    // The start, at least one value on the way, and the end.
    ASSERT_GE(bars.size(), 3u);
    EXPECT_EQ(bars[0], 0);
    // With the cut at half, `highest` is near 50, and a bar that remembered it would show nothing
    // before passing that value.
    EXPECT_LT(bars[1], highest) << "the retry's bar does not wait for the old percentage";
}

TEST_F(QuillonUpdateTest, AReplyWithoutSizeShowsNoProgressUntilItEnds)
{
    serve(package, {{"getNoLength", true}});
    ASSERT_EQ(update(), "finish");
    std::vector<std::string> bars;
    for (const std::string& change : screen.changes())
        if (change.rfind("download:", 0) == 0) bars.push_back(change);
    // Just the start and the end, although the description does give a size.
    EXPECT_THAT(bars, ::testing::ElementsAre("download:0", "download:100"));
    EXPECT_EQ(snapshot(app), versions.expectedNewTree(oldTree));
}

TEST_F(QuillonUpdateTest, AnUnopenableDownloadFileIsAFailure)
{
    serve(package);
    // A folder where the package's file would be: the file cannot be made.
    fs::create_directories(work / "vantello-linux.zip" / "inside");
    // The folder has another one inside, so it can neither be opened as a file nor removed as an
    // empty folder.
    EXPECT_EQ(update(), "scene:Noti_UpdateFailRetry.qml");
    EXPECT_EQ(snapshot(app), oldTree);
    // The file is opened before the request is sent, so the failure costs no transfer.
    EXPECT_TRUE(server.downloadRequests().empty()) << "nothing is fetched into nowhere";
    EXPECT_THAT(testsupport::readLog(), HasSubstr("cannot open the download file"));
}
