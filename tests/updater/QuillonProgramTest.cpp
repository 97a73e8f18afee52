// Whole self-updates with the program itself: an install tree holding Quillon and a stand-in for
// the main program, the work folder with packageInfo.xml, and the fake server's download host
// serving the package. Quillon downloads, verifies, exchanges the folder and starts the main
// program again; a failed or killed update always leaves a whole program that starts.
#include "core/file/PrivateFolder.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "support/ChildProcess.h"
#include "support/Eventually.h"
#include "support/FakeServer.h"
#include "support/LogReader.h"
#include "support/ScopedEnv.h"
#include "updater/InstallTree.h"
#include "updater/InstanceLock.h"
#include "updater/PackageWriter.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillontest;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

std::string environmentValue(const char* name)
{
    const char* path = std::getenv(name);
    return path ? path : "";
}

// Starts `arguments`; a start that fails is a test failure with its error, and -1, which no call of
// the child helpers signals or waits for.
pid_t spawn(std::vector<std::string> const& arguments, std::string const& output)
{
    const testsupport::StartedChild child = testsupport::spawnChild(arguments, output);
    if (!child.started())
        ADD_FAILURE() << "could not start " << arguments.front() << ": " << std::strerror(child.error);
    return child.pid;
}

std::optional<int> waitFor(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60))
{
    return testsupport::waitForChild(pid, limit);
}

bool exitedWithZero(std::optional<int> status)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

class QuillonProgramTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.started()) << server.startError();
        testsupport::writeFile(deployment, "[tls]\ncaBundle=" + server.caBundle() + "\n");
        versions.mainProgram = testsupport::readFile(environmentValue("VTL_STANDIN"));
        const std::string quillon = testsupport::readFile(environmentValue("VTL_QUILLON"));
        ASSERT_FALSE(versions.mainProgram.empty());
        ASSERT_FALSE(quillon.empty());
        std::vector<PackageEntry> files = versions.oldFiles();
        files.push_back({"Quillon", quillon, 0755});
        ASSERT_TRUE(writeTree(app, files));
        oldTree = snapshot(app);
        newTree = versions.expectedNewTree(oldTree);
        ASSERT_TRUE(writePackage(dir.filePath("pkg.zip").toStdString(), versions.packageEntries()));
        package = testsupport::readFile(dir.filePath("pkg.zip").toStdString());
        fs::remove(ErrorLogRepository::errorLogPath());
        testsupport::clearLog();
    }

    // The package (or other bytes) as the described package, served with `knobs`.
    void serve(std::string const& bytes, nlohmann::json knobs = nlohmann::json::object())
    {
        description.host = server.httpsUrl() + "/dl";
        description.sha1 = sha1Of(bytes);
        description.size = static_cast<long long>(bytes.size());
        knobs["path"] = "/dl" + description.source;
        knobs["bodyBase64"] = QByteArray::fromStdString(bytes).toBase64().toStdString();
        server.addDownloadFile(knobs);
        writeDescription();
    }

    void writeDescription()
    {
        const PrivateFolder folder(work.string());
        ASSERT_TRUE(folder.isOpen());
        FileDescriptor file = folder.createFile("packageInfo.xml");
        const std::string text = description.text();
        ASSERT_EQ(::write(file.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    pid_t startQuillon()
    {
        return spawn({(app / "Quillon").string(), "Vantello", "1.0.0", "0", work.string()}, output());
    }

    // The version of the installed main program, as it says when it runs.
    std::string runInstalledProgram()
    {
        const std::string said = dir.filePath("said").toStdString();
        fs::remove(said);
        const pid_t pid = spawn({(app / "vantello").string(), "version"}, said);
        return exitedWithZero(waitFor(pid, std::chrono::seconds(20))) ? testsupport::readFile(said) : "did not run";
    }

    std::string errorLog() const { return testsupport::readFile(ErrorLogRepository::errorLogPath()); }
    std::string output() const { return dir.filePath("quillon.out").toStdString(); }
    bool leftNothingBeside() const { return !fs::exists(app.string() + ".new") && !fs::exists(app.string() + ".bak"); }

    QTemporaryDir dir;
    const fs::path app = dir.filePath("app").toStdString();
    const fs::path work = dir.filePath("work").toStdString();
    const std::string marker = dir.filePath("marker").toStdString();
    testsupport::ScopedEnv markerEnv{"VTL_STANDIN_MARKER", marker.c_str()};
    // Under AddressSanitizer Quillon's end is not checked for leaks here: Qt's platform plugin
    // keeps its screen, which only whole (slow) stacks tell apart. The window test checks the
    // same objects for leaks.
    const std::string asanOptions = environmentValue("ASAN_OPTIONS") + ":detect_leaks=0";
    testsupport::ScopedEnv asanEnv{"ASAN_OPTIONS", asanOptions.c_str()};
    testsupport::FakeServer server{testsupport::FakeServer::Options{true, -1}};
    // Quillon verifies the package's server against the deployment's bundle, as the main program does.
    const std::string deployment = dir.filePath("deployment.ini").toStdString();
    testsupport::ScopedEnv deploymentEnv{"VANTELLO_DEPLOYMENT", deployment.c_str()};
    ProgramVersions versions;
    Tree oldTree;
    Tree newTree;
    std::string package;
    Description description;
};

} // namespace

TEST_F(QuillonProgramTest, TheMainProgramStartsQuillonWhichUpdatesItAndStartsItAgain)
{
    serve(package);
    // Quillon outlives the main program that starts it; this process adopts it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string started = dir.filePath("started").toStdString();
    const pid_t mainProgram = spawn({(app / "vantello").string(), "start-quillon", "1.0.0", work.string()}, started);
    ASSERT_TRUE(exitedWithZero(waitFor(mainProgram)));
    const pid_t quillon = std::atoi(testsupport::readFile(started).c_str());
    ASSERT_GT(quillon, 0) << testsupport::readFile(started);
    EXPECT_TRUE(exitedWithZero(waitFor(quillon))) << testsupport::readFile(output());

    EXPECT_EQ(snapshot(app), newTree);
    EXPECT_TRUE(leftNothingBeside());
    EXPECT_TRUE(testsupport::eventually([&] { return testsupport::readFile(marker) == "2.0.0 Quillon\n"; }))
        << testsupport::readFile(marker);
    EXPECT_EQ(testsupport::readFile(marker + ".exit"), "1.0.0") << "nothing was exchanged while the main program ran";
    EXPECT_TRUE(
        std::regex_match(errorLog(), std::regex(R"(\[D:1,T:[0-9:]{8},LOV:1\.0\.0,LNV:2\.0\.0\]\[QL-SUCCESS\]\n)")))
        << errorLog();
    const std::string log = testsupport::readLog();
    EXPECT_THAT(log, HasSubstr("waiting for the main program to end"));
    EXPECT_LT(log.find("waiting for the main program to end"), log.find("StagedInstall exchange "));
    EXPECT_EQ(runInstalledProgram(), "2.0.0");
}

TEST_F(QuillonProgramTest, ASecondQuillonEndsAtOnce)
{
    serve(package);
    const PrivateFolder folder(work.string());
    const quillon::InstanceLock running(folder);
    ASSERT_TRUE(running.isHeld());
    EXPECT_TRUE(exitedWithZero(waitFor(startQuillon(), std::chrono::seconds(20))));
    EXPECT_THAT(testsupport::readLog(), HasSubstr("another Quillon runs: this one ends"));
    EXPECT_TRUE(server.downloadRequests().empty());
    EXPECT_EQ(snapshot(app), oldTree);
}

TEST_F(QuillonProgramTest, AFailedUpdateLeavesTheOldProgramWhole)
{
    struct Case {
        const char* name;
        std::function<void(QuillonProgramTest&)> setUp;
    };
    const Case cases[] = {
        {"not found",
         [](QuillonProgramTest& t) {
             t.serve(t.package, {{"getStatus", 404}});
         }},
        {"damaged",
         [](QuillonProgramTest& t) {
             t.serve(t.package, {{"corrupt", true}});
         }},
        {"size mismatch",
         [](QuillonProgramTest& t) {
             t.serve(t.package);
             t.description.size -= 10;
             t.writeDescription();
         }},
        {"zip slip",
         [](QuillonProgramTest& t) {
             std::vector<PackageEntry> entries = t.versions.packageEntries();
             entries.push_back({"../../escaped.txt", "x"});
             const std::string path = t.dir.filePath("slip.zip").toStdString();
             ASSERT_TRUE(writePackage(path, entries));
             t.serve(testsupport::readFile(path));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        testsupport::clearLog();
        c.setUp(*this);
        const pid_t quillon = startQuillon();
        // The retry notice waits for the user; the test ends Quillon there.
        EXPECT_TRUE(testsupport::eventually(
            [] { return testsupport::readLog().find("exit onStateMachine (state:13)") != std::string::npos; },
            std::chrono::seconds(60)))
            << testsupport::readFile(output());
        EXPECT_TRUE(testsupport::signalChild(quillon, SIGTERM));
        waitFor(quillon);
        EXPECT_EQ(snapshot(app), oldTree);
        EXPECT_TRUE(leftNothingBeside());
        EXPECT_EQ(errorLog(), "") << "a failed install writes no result line";
        EXPECT_EQ(testsupport::readFile(marker), "") << "nothing was started";
        EXPECT_EQ(runInstalledProgram(), "1.0.0");
        EXPECT_FALSE(fs::exists(dir.filePath("escaped.txt").toStdString()));
    }
}

TEST_F(QuillonProgramTest, AKillAtAnyMomentOfTheInstallLeavesAWholeProgram)
{
    // Each run is killed right after it logs its step; the next run starts from what it left.
    const char* const steps[] = {"StagedInstall copy ",     "startUnZip: ", "startUnZip success",
                                 "StagedInstall exchange ", "(state:7)",    "remove file: "};
    serve(package);
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        writeDescription();
        testsupport::clearLog();
        const pid_t quillon = startQuillon();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool reached = false;
        while (!reached && std::chrono::steady_clock::now() < deadline) {
            reached = testsupport::readLog().find(step) != std::string::npos;
            if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(testsupport::signalChild(quillon, SIGKILL));
        waitFor(quillon);
        ASSERT_TRUE(reached) << testsupport::readFile(output());

        const Tree now = snapshot(app);
        const bool isOld = now == oldTree;
        EXPECT_TRUE(isOld || now == newTree) << "the folder holds one whole version";
        EXPECT_EQ(runInstalledProgram(), isOld ? "1.0.0" : "2.0.0");
    }
    // The next update clears what the killed ones left and completes.
    writeDescription();
    EXPECT_TRUE(exitedWithZero(waitFor(startQuillon()))) << testsupport::readFile(output());
    EXPECT_EQ(snapshot(app), newTree);
    EXPECT_TRUE(leftNothingBeside());
    EXPECT_EQ(runInstalledProgram(), "2.0.0");
}
