// A kill -9 in the middle of an online-map rewrite: the road test's program changes the sub-region
// of a finished download (Texas, then California) and is stopped just before it deletes the Texas
// map, after the new state file is written, and killed there; started again in the same home folder
// with the same choice, it finishes the run, fetching only the California map (checked by that
// start's own case), and the Texas map is gone.
#include "support/ChildProcess.h"
#include "support/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

namespace {

using testsupport::Child;

// The flags of the .ver file's file lines by file name, and its header's flag.
struct VerState {
    char header = '\0';
    std::map<std::string, char> files;
};
VerState verState(const std::string& path)
{
    VerState state;
    std::istringstream lines(testsupport::readFile(path));
    std::string line;
    if (std::getline(lines, line) && !line.empty()) state.header = line.back();
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        const size_t name = line.find('|') + 1;
        state.files[line.substr(name, line.find('|', name) - name)] = line.back();
    }
    return state;
}

TEST(ProgramRoadKillTest, KilledBetweenTheRewrittenStateFileAndItsDeletionsTheNextStartFinishes)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string homePath = home.path().toStdString();
    const std::string vehicle = homePath + "/Downloads/Vtl/DESTMAP";
    const std::string texas = vehicle + "/MAP/US/US007.map";
    const std::string keptHome = "VTL_ROAD_HOME=" + homePath;
    // The killed start cannot remove its temporary folders: they go with the home folder.
    ASSERT_TRUE(QDir(home.path()).mkpath("tmp"));
    const std::string temporaries = "TMPDIR=" + homePath + "/tmp";

    {
        Child first({VTL_ROAD_PROGRAM, "--gtest_filter=*OnlineMap*Changed*"},
                    {keptHome, temporaries, "LD_PRELOAD=" VTL_STOP_SHIM, "VTL_STOP_BEFORE_UNLINK=" + texas});
        ASSERT_TRUE(first.started());
        int status = 0;
        ASSERT_TRUE(first.wait(std::chrono::seconds(40), status)) << "the first start neither stopped nor ended";
        ASSERT_TRUE(WIFSTOPPED(status)) << "the first start ended (" << status << ") without deleting " << texas;
        // Stopped before the Texas map goes: the new state file is already there, for California.
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(texas)));
        const VerState written = verState(vehicle + "/DESTMAP.ver");
        EXPECT_EQ(written.header, '0');
        EXPECT_EQ(written.files, (std::map<std::string, char>{{"unit.img", '1'}, {"US009.map", '0'}}));
        const int killed = first.killNow();
        EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
    }

    Child again({VTL_ROAD_PROGRAM, "--gtest_filter=*OnlineMap*AgainAfterAKill*"}, {keptHome, temporaries});
    ASSERT_TRUE(again.started());
    int status = 0;
    ASSERT_TRUE(again.wait(std::chrono::seconds(40), status)) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(texas)));
    const VerState finished = verState(vehicle + "/DESTMAP.ver");
    EXPECT_EQ(finished.header, '1');
    EXPECT_EQ(finished.files, (std::map<std::string, char>{{"unit.img", '1'}, {"US009.map", '1'}}));
}

} // namespace
