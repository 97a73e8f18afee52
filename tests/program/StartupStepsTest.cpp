// The program's start-up steps: the gate over the running processes, the server check's results,
// the version check's results, the kept deeplink, the installer clean-up and the public address.
#include "program/StartupSteps.h"
#include "app/scenecontroller/SceneController.h"
#include "app/UpdateSceneController.h"
#include "core/file/FileUtils.h"
#include "platform/IPlatformSettings.h"
#include "program/InstallerCleanup.h"
#include "program/PublicAddress.h"
#include "program/RunningProcesses.h"
#include "program/ServerCheckStep.h"
#include "program/StartupGate.h"
#include "program/VersionCheck.h"
#include "support/Eventually.h"
#include "support/FakeServer.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Looks for the fragment anywhere in the text that readLog() gives, so it says neither when nor
// how often the line was written. A test that ties a line to one step calls
// testsupport::clearLog() first; otherwise a line left by an earlier case would satisfy it.
bool logged(std::string const& text)
{
    return testsupport::readLog().find(text) != std::string::npos;
}

// The common section of the INI file, in memory.
class MemorySettings : public IPlatformSettings {
public:
    // The section is ignored, so a key has one value whatever section is asked for. A key that was
    // not set reads as an empty text and overwrites what the caller had in value.
    void getVtlINI(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection) override { value = mValues[key]; }
    void setVtlINI(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection) override
    {
        mValues[key] = value;
    }
    // The region overloads do nothing: a reader gets its own text back unchanged, and a written
    // value is dropped. A step under test that moves to these overloads would no longer see the
    // values seeded in mValues.
    void getVtlINI(E_REGION_ID, inihelper::eKeyOfINI, std::string&, inihelper::eSection) override {}
    void setVtlINI(E_REGION_ID, inihelper::eKeyOfINI, std::string const&, inihelper::eSection) override {}
    void getVtlINIRegion(inihelper::eKeyOfINI, std::string&, inihelper::eSection) override {}
    void setVtlINIRegion(inihelper::eKeyOfINI, std::string const&, inihelper::eSection) override {}

    // Public, so that a test can seed keys before a step and read them after it. Reading with []
    // adds a missing key as an empty text, so a check against "" holds both for a cleared key and
    // for one that was never set.
    std::map<inihelper::eKeyOfINI, std::string> mValues;
};

// decide() gets this id as the current user. Only the difference from kOtherUser matters to the
// cases.
constexpr long long kUser = 1000;
constexpr long long kOtherUser = 1001;
// The same path as self in the cases below. A copy is counted by this path, not by the process
// name.
const QString kProgram = "/opt/v/vantello";

// Processes of (name, path, user); the path "" for one whose executable cannot be read.
QList<ProcessEntry> processes(std::vector<std::tuple<const char*, const char*, long long>> const& running)
{
    QList<ProcessEntry> list;
    // The ids only have to differ within one list; no expected value depends on them.
    int pid = 100;
    for (const auto& [name, path, user] : running)
        list.append({pid++, QString::fromUtf8(name), QString::fromUtf8(path), user});
    return list;
}

// The user's copies run the program's own file; installers are the user's processes of their names.
// Another user's processes never count, whatever they are named, and between copies the
// single-instance lock decides: two copies that start at the same moment see each other, and the
// one that holds the lock runs.
TEST(StartupGateTest, CopiesAndInstallers)
{
    // Must stay equal to kProgram, or the first process of each case would no longer count as a
    // copy.
    const char* self = "/opt/v/vantello";
    struct Case {
        const char* what;
        std::vector<std::tuple<const char*, const char*, long long>> running;
        QStringList arguments;
        // Stands for the answer of the single-instance lock. It is passed in, so no case has to
        // take a real lock.
        bool otherInstance;
        // Includes the running program itself, so 1 means that it is alone.
        int copies;
        // What the gate reports, not what the list holds: with the argument "Installer" a listed
        // VantelloInstaller gives false, while a listed uninstaller still gives true.
        bool installer;
        StartupGate::Action action;
    };
    // How lock and count combine: with the lock held elsewhere, two copies give DuplicatePage and
    // three give Quit; with the lock free, two copies give Run. The copy in /home/dev has another
    // path, so the count stays 1, yet the lock held elsewhere still leads to DuplicatePage. A
    // found installer gives Quit in these cases, even though the lock is free.
    const std::vector<Case> cases{
        {"alone", {{"vantello", self, kUser}, {"bash", "/bin/bash", kUser}}, {}, false, 1, false, StartupGate::Run},
        {"another instance",
         {{"vantello", self, kUser}, {"vantello", self, kUser}},
         {},
         true,
         2,
         false,
         StartupGate::DuplicatePage},
        {"two starts at once, this one holds the lock",
         {{"vantello", self, kUser}, {"vantello", self, kUser}},
         {},
         false,
         2,
         false,
         StartupGate::Run},
        {"another instance and another copy",
         {{"vantello", self, kUser}, {"vantello", self, kUser}, {"vantello", self, kUser}},
         {},
         true,
         3,
         false,
         StartupGate::Quit},
        {"another instance of another build",
         {{"vantello", self, kUser}, {"vantello", "/home/dev/vantello", kUser}},
         {},
         true,
         1,
         false,
         StartupGate::DuplicatePage},
        {"another user's copies",
         {{"vantello", self, kUser}, {"vantello", self, kOtherUser}, {"vantello", self, kOtherUser}},
         {},
         false,
         1,
         false,
         StartupGate::Run},
        {"a name taken from the command line",
         {{"vantello", self, kUser}, {"vantello", "", kUser}},
         {},
         false,
         1,
         false,
         StartupGate::Run},
        {"uninstaller",
         {{"vantello", self, kUser}, {"Uninstall Vantello", "/opt/u", kUser}},
         {},
         false,
         1,
         true,
         StartupGate::Quit},
        {"uninstaller, started by the installer",
         {{"vantello", self, kUser}, {"Uninstall Vantello", "/opt/u", kUser}},
         {"Installer"},
         false,
         1,
         true,
         StartupGate::Quit},
        {"installer",
         {{"vantello", self, kUser}, {"VantelloInstaller", "/tmp/i", kUser}},
         {},
         false,
         1,
         true,
         StartupGate::Quit},
        {"installer, started by it",
         {{"vantello", self, kUser}, {"VantelloInstaller", "/tmp/i", kUser}},
         {"Installer"},
         false,
         1,
         false,
         StartupGate::Run},
        {"another user's installer",
         {{"vantello", self, kUser},
          {"VantelloInstaller", "/tmp/i", kOtherUser},
          {"Uninstall Vantello", "", kOtherUser}},
         {},
         false,
         1,
         false,
         StartupGate::Run},
        {"after a self-update",
         {{"vantello", self, kUser}, {"Quillon", "/opt/v/Quillon", kUser}},
         {"Quillon"},
         false,
         1,
         false,
         StartupGate::Run},
        {"names that only begin with the name",
         {{"vantello", self, kUser}, {"Vantellos", "/x/Vantellos", kUser}, {"VantelloInstallers", "/x/y", kUser}},
         {},
         false,
         1,
         false,
         StartupGate::Run},
    };
    for (const Case& c : cases) {
        // The lists are plain data, so the decision is tested without starting processes. A
        // process with the path "" cannot match kProgram and is therefore not counted, even when
        // it is named like the program.
        const StartupGate gate =
            StartupGate::decide(processes(c.running), c.arguments, kProgram, "Vantello", kUser, c.otherInstance);
        // Count, installer flag and action are compared separately, because two wrong inputs can
        // still lead to the right action.
        EXPECT_EQ(gate.copyCount, c.copies) << c.what;
        EXPECT_EQ(gate.installerRunning, c.installer) << c.what;
        EXPECT_EQ(gate.action, c.action) << c.what;
    }
    // The uninstaller's name keeps the white space of the program name as it is, while the
    // installer's name drops it: two spaces and a tab in "Van  Tel\tlo" give "VanTelloInstaller".
    EXPECT_EQ(StartupGate::installerNames("Van  Tel\tlo", {}),
              (QStringList{"Uninstall Van  Tel\tlo", "VanTelloInstaller"}));
}

// This test program's name is longer than the kernel's 15-character short name.
TEST(RunningProcessesTest, NamesAreTheExecutablesFileNames)
{
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // With 15 characters or fewer the short name would equal the file name, and the check below
    // could not tell which of the two was used.
    ASSERT_GT(own.size(), 15);
    bool found = false;
    // Reads the real process table and picks out this process by its id. If the process is not
    // listed, found stays false; if it is listed, name, path and user must all agree.
    for (const ProcessEntry& process : listProcesses("/proc"))
        if (process.pid == QCoreApplication::applicationPid())
            found = process.name == own && process.path == QCoreApplication::applicationFilePath() &&
                    process.user == static_cast<long long>(::getuid());
    EXPECT_TRUE(found);

    // Without a readable executable link: the short name, never the first argument (any process
    // names itself there); the user of the status file; an ended process is left out.
    QTemporaryDir proc;
    QDir(proc.path()).mkpath("12");
    QDir(proc.path()).mkpath("13");
    // An entry that is not a number must not become a process; the size check below would then see
    // three.
    QDir(proc.path()).mkpath("self");
    // The length is given because a plain literal would end at the zero byte: 15 characters of
    // path, the zero byte and the two characters of "-v" make 18.
    testsupport::writeFile(proc.filePath("12/cmdline").toStdString(), std::string("/opt/x/vantello\0-v", 18));
    // The line break belongs to the file, not to the name: "sleep" is expected without it.
    testsupport::writeFile(proc.filePath("12/comm").toStdString(), "sleep\n");
    // The four numbers of the Uid line are equal, so the test does not fix which of them is taken.
    // The Gid line has another value, which would show if the wrong line were read.
    testsupport::writeFile(proc.filePath("12/status").toStdString(),
                           "Name:\tsleep\nUmask:\t0022\nUid:\t1001\t1001\t1001\t1001\nGid:\t100\t100\t100\t100\n");
    // The slash is part of this short name, so it must not be cut like a path. Process 13 gets no
    // status file, which is why its user is expected to be -1.
    testsupport::writeFile(proc.filePath("13/comm").toStdString(), "kworker/0:1\n");
    testsupport::writeFile(proc.filePath("13/stat").toStdString(), "13 (kworker/0:1) I 2 0 0\n");
    // A copy that has ended and waits for its parent is no running copy.
    QDir(proc.path()).mkpath("14");
    testsupport::writeFile(proc.filePath("14/comm").toStdString(), "vantello\n");
    testsupport::writeFile(proc.filePath("14/stat").toStdString(), "14 (vantello) Z 1 14 14\n");
    QList<ProcessEntry> listed = listProcesses(proc.path());
    // The order of the listing is not part of the contract, so the entries are sorted by id before
    // they are read by index.
    std::sort(listed.begin(), listed.end(), [](auto const& a, auto const& b) { return a.pid < b.pid; });
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].pid, 12);
    EXPECT_EQ(listed[0].name, "sleep");
    EXPECT_EQ(listed[0].user, 1001);
    EXPECT_EQ(listed[1].name, "kworker/0:1");
    EXPECT_EQ(listed[1].user, -1);
}

// ServerCheckStep::of() turns the result into a decision, and apply() carries it to the screens,
// the pages and the settings. The version check is not started by apply(); it is only a flag on
// the step that the caller reads.
TEST(ServerCheckStepTest, ResultsChangeTheScreensTheKeptLinkAndTheVersionCheck)
{
    struct Case {
        int result;
        bool afterSelfUpdate;
        QString error; // null: unchanged
        // Results 4 and 7 are stored as 2000, so the screens treat them like a normal server,
        // although the error text is left alone.
        int stored;
        bool linkCleared;
        bool versionCheck;
        // Null means that no confirm line at all may be written.
        const char* line;
    };
    // The flag for a self-update changes nothing but versionCheck: 2000 gives true without it and
    // false with it, and so does 7. The results 4100, 4200 and 4900 clear the kept link and skip
    // the version check.
    const std::vector<Case> cases{
        {2000, false, "NORMAL", 2000, false, true, "[SYSTEM][CONFIRM] NORMAL "},
        {2000, true, "NORMAL", 2000, false, false, "[SYSTEM][CONFIRM] NORMAL "},
        {4100, false, "ERROR_ASIA", 4100, true, false, "[SYSTEM][CONFIRM] ASIA "},
        {4200, false, "ERROR_EUROPE", 4200, true, false, "[SYSTEM][CONFIRM] EUROPE "},
        {4900, false, "ERROR_ALL", 4900, true, false, "[SYSTEM][CONFIRM] ALL "},
        {4, false, QString(), 2000, false, true, nullptr},
        {7, false, QString(), 2000, false, true, nullptr},
        {7, true, QString(), 2000, false, false, nullptr},
    };
    // Both controllers are shared by the whole test program, so each round has to put back the
    // values it compares.
    SceneController& scenes = *SceneController::getInstance();
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.result) + (c.afterSelfUpdate ? " after a self-update" : "");
        // A text that none of the results sets, so that "unchanged" can be told from "set".
        pages.setError("start");
        // Done before the signal is connected, so that a change made by this reset is not counted
        // as an announcement of the step.
        scenes.setServerCheckResult(0);
        MemorySettings settings;
        settings.mValues[inihelper::KEY_DEEP_LINK] = "kept";
        int announced = 0;
        const auto connection =
            QObject::connect(&scenes, &SceneController::liveServerStateChanged, [&] { ++announced; });
        testsupport::clearLog();

        const ServerCheckStep step = ServerCheckStep::of(c.result, c.afterSelfUpdate);
        step.apply(scenes, pages, settings);
        // The lambda holds a reference to this round's counter, while the scene controller lives
        // on. Left connected, it would write to a dead variable in the next round.
        QObject::disconnect(connection);

        // isNull() separates "unchanged" from a text, even an empty one.
        EXPECT_EQ(pages.getError(), c.error.isNull() ? QString("start") : c.error) << what;
        EXPECT_EQ(scenes.getServerCheckResult(), c.stored) << what;
        // A stored 2000 is announced once and the error results twice. Result 4 is stored as 2000
        // and therefore also gives one.
        EXPECT_EQ(announced, c.stored == 2000 ? 1 : 2) << what;
        EXPECT_EQ(settings.mValues[inihelper::KEY_DEEP_LINK], c.linkCleared ? "" : "kept") << what;
        EXPECT_EQ(step.versionCheck, c.versionCheck) << what;
        if (c.line)
            EXPECT_TRUE(logged(c.line)) << what;
        else
            EXPECT_FALSE(logged("[SYSTEM][CONFIRM]")) << what;
    }
}

TEST(VersionCheckTest, NoNetworkShowsItsPageANewVersionQuits)
{
    struct Case {
        int result;
        bool page;
        bool quit;
    };
    // The result -1 shows the page and 1 quits. The values 0 and 2 do neither, so any other number
    // must not be taken for a new version.
    for (const Case& c : std::vector<Case>{{-1, true, false}, {1, false, true}, {0, false, false}, {2, false, false}}) {
        QString shown;
        bool quit = false;
        // The three callables are the check itself, the one that shows a page and the one that
        // quits. The first is not needed here, because the test hands the result straight to
        // onResult().
        VersionCheck check([] { return 0; },
                           [&](QString const& page) {
                               shown = page;
                               return true;
                           },
                           [&] { quit = true; });
        testsupport::clearLog();
        check.onResult(c.result);
        // The result is kept as it came, also for 2, which leads to no action.
        EXPECT_EQ(check.result(), c.result);
        EXPECT_EQ(shown, c.page ? VersionCheck::NO_NETWORK_PAGE : QString()) << c.result;
        EXPECT_EQ(quit, c.quit) << c.result;
        EXPECT_EQ(logged("[SYSTEM][UPDATE]Found New Version. Exit Vantello"), c.quit) << c.result;
    }
}

TEST(VersionCheckTest, ScheduledCheckRunsInTheEventLoop)
{
    int calls = 0;
    VersionCheck check(
        [&] {
            ++calls;
            return 0;
        },
        [](QString const&) { return true; }, [] {});
    check.schedule();
    // schedule() must return before the check runs. A direct call would already have counted one
    // here.
    EXPECT_EQ(calls, 0);
    // The ten seconds are only an upper limit; the wait is over once the call has been seen.
    EXPECT_TRUE(testsupport::eventually([&] { return calls == 1; }, std::chrono::seconds(10)));
}

// takeKeptDeeplink() reads the link and clears it in one call, so the caller has to use the
// returned text: a second call would find nothing.
TEST(KeptDeeplinkTest, ReplayedOnlyAfterASelfUpdateAndClearedAlways)
{
    struct Case {
        QStringList arguments;
        std::string stored;
        std::string replayed;
    };
    // Only the argument "Quillon" brings the stored link back. A link given as an argument does
    // not replay the older one, and "Installer" does not either.
    const std::vector<Case> cases{
        {{}, "lumeris://open?x", ""},
        {{"Quillon"}, "lumeris://open?x", "lumeris://open?x"},
        {{"Quillon"}, "", ""},
        {{"lumeris://open?y"}, "lumeris://open?x", ""},
        {{"Installer"}, "lumeris://open?x", ""},
    };
    for (const Case& c : cases) {
        MemorySettings settings;
        settings.mValues[inihelper::KEY_DEEP_LINK] = c.stored;
        EXPECT_EQ(startup::takeKeptDeeplink(settings, c.arguments), c.replayed) << c.arguments.join(' ').toStdString();
        // Cleared even when nothing was replayed, so that an old link cannot come up at a later
        // start.
        EXPECT_EQ(settings.mValues[inihelper::KEY_DEEP_LINK], "");
    }
}

TEST(InstallerCleanupTest, RefusesTheRootTheHomeFolderAndItsParents)
{
    const std::string home = QDir::homePath().toStdString();
    // Taken from the real home folder, so the case holds wherever the tests run.
    const std::string parent = QFileInfo(QDir::homePath()).absolutePath().toStdString();
    // The path is judged by where it leads, not by its spelling: with the home /home/u,
    // "/home/u/sub/.." is the home folder and "/home/u/.." is /home, and both are refused. A
    // folder below the home folder may go, and so may one outside it that is not its parent.
    const std::vector<std::pair<std::string, bool>> cases{
        {"", false},
        {"/", false},
        {"//", false},
        {home, false},
        {home + "/", false},
        {home + "/sub/..", false},
        {parent, false},
        {home + "/..", false},
        {home + "/Installer Temp", true},
        {"/tmp/vtl-installer-temp", true},
    };
    for (const auto& [path, removable] : cases)
        EXPECT_EQ(isRemovableInstallerTempPath(path, home), removable) << path;
}

TEST(InstallerCleanupTest, RemovesTheTempFolderAndMovesTheLogOnTheFirstStartOnly)
{
    QTemporaryDir install;
    const std::string installPath = install.path().toStdString();
    // Lies below the home folder, so it passes the check of isRemovableInstallerTempPath().
    const std::string temp = QDir::homePath().toStdString() + "/installer-temp";
    // The inner folder makes the temp folder non-empty, so that a plain rmdir would not be enough.
    QDir().mkpath(QString::fromStdString(temp + "/inner"));
    QDir().mkpath(install.filePath("log"));
    testsupport::writeFile(installPath + "/InstallationLog.txt", "installed");

    MemorySettings settings;
    // The value "1" means that the program has run before. An empty value stands for the first
    // start, so a missing key also leads to the clean-up.
    settings.mValues[inihelper::KEY_FIRST_RUNNING] = "1";
    settings.mValues[inihelper::KEY_INSTALLER_TEMP_PATH] = temp;
    settings.mValues[inihelper::KEY_INSTALL_PATH] = installPath;
    removeInstallerTempFiles(settings, QDir::homePath().toStdString());
    // Nothing has been touched yet: the same settings remove and move the files below once the key
    // is empty.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(temp)));
    EXPECT_TRUE(QFileInfo::exists(install.filePath("InstallationLog.txt")));

    settings.mValues[inihelper::KEY_FIRST_RUNNING] = "";
    removeInstallerTempFiles(settings, QDir::homePath().toStdString());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(temp)));
    // Reading the text in the new place shows that the log was moved with its content.
    EXPECT_EQ(testsupport::readFile(installPath + "/log/InstallationLog.txt"), "installed");

    // The home folder from the INI file stays, with a line saying so.
    testsupport::clearLog();
    settings.mValues[inihelper::KEY_INSTALLER_TEMP_PATH] = QDir::homePath().toStdString();
    // A witness inside the folder that must stay: if the refusal failed, this file would be gone.
    const std::string kept = QDir::homePath().toStdString() + "/kept.txt";
    testsupport::writeFile(kept, "mine");
    removeInstallerTempFiles(settings, QDir::homePath().toStdString());
    EXPECT_EQ(testsupport::readFile(kept), "mine");
    EXPECT_TRUE(logged("[SYSTEM][FILE][REMOVE][WARNING] installerTempPath refused"));
}

TEST(PublicAddressTest, OffWithoutAnAddressTheReplyOtherwise)
{
    // An empty address turns the look-up off, so no server is needed yet.
    EXPECT_EQ(PublicAddress::lookUp(""), "");

    testsupport::FakeServer server;
    ASSERT_TRUE(server.started()) << server.startError();
    // The reply is plain text and is expected back as it is.
    server.addFault("/ip", {{"status", 200}, {"body", "203.0.113.7"}});
    EXPECT_EQ(PublicAddress::lookUp(server.httpUrl() + "/ip"), "203.0.113.7");

    testsupport::clearLog();
    // A failed request gives the same empty text as a look-up that is off; only the log line tells
    // them apart.
    EXPECT_EQ(PublicAddress::lookUp(testsupport::FakeServer::closedUrl() + "/ip"), "");
    EXPECT_TRUE(logged("[PublicIP] get failed : "));
}

} // namespace
