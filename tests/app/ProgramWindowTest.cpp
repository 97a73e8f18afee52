// The program itself, started on the offscreen platform: its start-up makes the engine and shows
// the root window from its own resources.
#include "support/Eventually.h"
#include "support/ProgramLog.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using testsupport::programLog;
using ::testing::Not;

TEST(ProgramWindowTest, TheProgramOpensItsRootWindow)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(qEnvironmentVariable("VTL_PROGRAM"), QStringList());
    ASSERT_TRUE(program.waitForStarted());
    // The page logs through QmlLogger once it is made.
    const bool shown = testsupport::eventually(
        [&] { return programLog(home.path()).find("[QML]VtlHome , data:shown") != std::string::npos; },
        std::chrono::seconds(60));
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    const std::string log = programLog(home.path());
    ASSERT_TRUE(shown) << log << program.readAllStandardError().toStdString();
    EXPECT_TRUE(running);
    EXPECT_THAT(log, HasSubstr("createSceneMain [SYSYEM] create Scene Main: qrc:/qml/VtlHome.qml"));
    EXPECT_THAT(log, Not(HasSubstr("[LOG_ERROR]createSceneMain")));
    // No warning of the page (a binding that fails, a name it does not know).
    EXPECT_THAT(program.readAllStandardError().toStdString(), Not(HasSubstr("VtlHome.qml:")));
}

} // namespace
