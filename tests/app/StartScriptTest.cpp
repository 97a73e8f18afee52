// The start script with a stand-in program (a shell script that records how it was started and waits
// for a "quit" file): the demo server shared by a second start or a link, the private session bus
// and what runs on it ended with the program, and a signal to the script ending the program.
#include "support/Eventually.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <memory>

namespace {

using testsupport::eventually;

// Whether `pid` runs a command line holding `command` (a zombie has none left; a number taken again
// by another program has another).
bool alive(qint64 pid, const QByteArray& command)
{
    const QByteArray line =
        pid > 0 ? testsupport::readBytes("/proc/" + QString::number(pid) + "/cmdline") : QByteArray();
    return !line.isEmpty() && line.contains(command);
}

class StartScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mOut.isValid());
        // Each start records "<pid> <deployment> <bus address> <arguments>" and the pid of a process it
        // leaves running in the background with the program's environment (as a bus service would).
        const QString program = mOut.filePath("program.sh");
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(R"SH(#!/bin/bash
out=$(dirname "$0")
count() { cat "$out/services" 2>/dev/null | wc -l; }
before=$(count)
bash -c 'echo "$$" >> "$1/services"; exec sleep 300' _ "$out" </dev/null >/dev/null 2>&1 &
while [ "$(count)" -le "$before" ]; do sleep 0.01; done
echo "$$ ${VANTELLO_DEPLOYMENT:-} ${DBUS_SESSION_BUS_ADDRESS:-} $*" >> "$out/starts"
[ "${1:-}" = wait ] || exit 0
while [ ! -e "$out/quit" ]; do sleep 0.05; done
rm -f "$out/quit"
)SH");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        mProgram = program;
    }
    void TearDown() override
    {
        for (const std::unique_ptr<QProcess>& start : mStarts) {
            if (start->state() == QProcess::NotRunning) continue;
            start->kill();
            start->waitForFinished();
        }
        // What the stand-in left behind, and stand-ins the script did not end.
        for (const qint64 pid : services())
            if (alive(pid, "sleep")) ::kill(static_cast<pid_t>(pid), SIGKILL);
        for (const QList<QByteArray>& started : starts())
            if (alive(started[0].toLongLong(), "program.sh")) ::kill(static_cast<pid_t>(started[0].toLongLong()), SIGKILL);
    }

    QProcess& start(const QStringList& arguments, QProcessEnvironment environment)
    {
        mStarts.push_back(std::make_unique<QProcess>());
        QProcess& process = *mStarts.back();
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(qEnvironmentVariable("VTL_START"), QStringList{mProgram} + arguments);
        process.waitForStarted();
        return process;
    }

    // The recorded starts, one line each, split into their fields.
    QList<QList<QByteArray>> starts() const
    {
        QList<QList<QByteArray>> lines;
        for (const QByteArray& line : testsupport::readBytes(mOut.filePath("starts")).split('\n'))
            if (!line.isEmpty()) lines.push_back(line.split(' '));
        return lines;
    }
    QList<qint64> services() const
    {
        QList<qint64> pids;
        for (const QByteArray& pid : testsupport::readBytes(mOut.filePath("services")).split('\n'))
            if (!pid.trimmed().isEmpty()) pids.push_back(pid.trimmed().toLongLong());
        return pids;
    }
    void quit() { QFile(mOut.filePath("quit")).open(QIODevice::WriteOnly); }

    // No session bus, no deployment of its own.
    static QProcessEnvironment bare()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        environment.remove("VANTELLO_DEPLOYMENT");
        return environment;
    }

    QTemporaryDir mOut;
    QString mProgram;
    std::vector<std::unique_ptr<QProcess>> mStarts;
};

struct FileState {
    QByteArray contents;
    qint64 modified = 0;
    bool operator==(const FileState& other) const { return contents == other.contents && modified == other.modified; }
};

FileState stateOf(const QString& path)
{
    struct stat info {};
    ::stat(path.toLocal8Bit().constData(), &info);
    return {testsupport::readBytes(path), static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// A second start, or a link opened while the demo runs, goes to the program with the running demo's
// deployment: no second server, no new certificate authority or deployment file. The authority is
// kept for the next demo too.
TEST_F(StartScriptTest, ASecondStartUsesTheRunningDemoAndItsFilesStay)
{
    QProcessEnvironment environment = bare();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vtl-test-bus");
    // The demo's packages are made once for the build folder.
    environment.insert("XDG_DATA_HOME", qEnvironmentVariable("VTL_DEMO_DATA"));
    const QString demo = qEnvironmentVariable("VTL_DEMO_DATA") + "/Vantello/demo";
    QProcess& first = start({"wait"}, environment);
    ASSERT_TRUE(eventually([&] { return starts().size() == 1; }, std::chrono::seconds(50))) << "the first start";
    const FileState authority = stateOf(demo + "/tls/ca.pem");
    const FileState deployment = stateOf(demo + "/deployment.ini");
    ASSERT_FALSE(authority.contents.isEmpty());
    EXPECT_EQ(starts()[0][1], demo + "/deployment.ini");

    QProcess& second = start({"com.lumeris.update.vtl://open"}, environment);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_EQ(starts().size(), 2);
    EXPECT_EQ(starts()[1][1], demo + "/deployment.ini");
    EXPECT_EQ(starts()[1][3], "com.lumeris.update.vtl://open");
    EXPECT_TRUE(stateOf(demo + "/tls/ca.pem") == authority) << "a new certificate authority";
    EXPECT_TRUE(stateOf(demo + "/deployment.ini") == deployment) << "a new deployment file";

    quit();
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    ASSERT_TRUE(eventually([&] {
        QProcess running;
        running.setProcessEnvironment(environment);
        running.start(qEnvironmentVariable("VTL_START"), {"--demo-running"});
        return running.waitForFinished() && running.exitCode() != 0;
    })) << "the demo outlived its program";

    // The next demo's server trusts the same authority.
    QProcess& third = start({}, environment);
    ASSERT_TRUE(third.waitForFinished(50000));
    EXPECT_EQ(third.exitCode(), 0);
    ASSERT_EQ(starts().size(), 3);
    EXPECT_TRUE(stateOf(demo + "/tls/ca.pem") == authority) << "the authority was made again";
}

// The program takes a deployment file and its certificate authority only when nobody else may write
// them or their folders: under umask 000 the demo's still are the user's alone.
TEST_F(StartScriptTest, UnderUmask000TheDemosDeploymentIsTheUsersAlone)
{
    QProcessEnvironment environment = bare();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vtl-test-bus");
    environment.insert("XDG_DATA_HOME", mOut.filePath("data"));
    const QString demo = mOut.filePath("data/Vantello/demo");
    const mode_t before = ::umask(0);
    QProcess& run = start({}, environment);
    ::umask(before);
    ASSERT_TRUE(run.waitForFinished(50000));
    EXPECT_EQ(run.exitCode(), 0);
    ASSERT_EQ(starts().size(), 1);
    EXPECT_EQ(starts()[0][1], demo + "/deployment.ini");
    for (const QString& path : {demo, demo + "/deployment.ini", demo + "/tls", demo + "/tls/ca.pem"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        EXPECT_EQ(info.st_mode & 022, 0u) << path.toStdString();
    }
}

// Without a session bus the program gets one of its own; when the program ends, so does the bus and
// what was started on it.
TEST_F(StartScriptTest, APrivateSessionBusEndsWithTheProgramAndWhatRunsOnIt)
{
    QProcessEnvironment environment = bare();
    environment.insert("VANTELLO_DEPLOYMENT", mOut.filePath("deployment.ini"));
    QProcess& script = start({"wait"}, environment);
    ASSERT_TRUE(eventually([&] { return starts().size() == 1; }));
    const QByteArray address = starts()[0][2];
    ASSERT_TRUE(address.startsWith("unix:path=")) << address.constData();
    const QString socket = QString::fromLocal8Bit(address.mid(10));
    EXPECT_TRUE(QFileInfo::exists(socket));
    ASSERT_EQ(services().size(), 1);
    EXPECT_TRUE(alive(services()[0], "sleep"));

    quit();
    ASSERT_TRUE(script.waitForFinished(20000));
    EXPECT_EQ(script.exitCode(), 0);
    EXPECT_TRUE(eventually([&] { return !alive(services()[0], "sleep"); }, std::chrono::seconds(5)))
        << "a process on the program's bus outlived it";
    EXPECT_FALSE(QFileInfo::exists(socket)) << "the bus outlived the program";

    // A session bus of the user's own is used as it is, and nothing on it is ended.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vtl-test-bus");
    QProcess& withBus = start({}, environment);
    ASSERT_TRUE(withBus.waitForFinished(20000));
    ASSERT_EQ(starts().size(), 2);
    EXPECT_EQ(starts()[1][2], "unix:path=/nonexistent/vtl-test-bus");
    EXPECT_TRUE(alive(services()[1], "sleep"));
}

// A signal to the start script ends the program it started (with the demo server, which it ended
// already).
TEST_F(StartScriptTest, ASignalToTheScriptEndsTheProgram)
{
    QProcessEnvironment environment = bare();
    environment.insert("XDG_DATA_HOME", qEnvironmentVariable("VTL_DEMO_DATA"));
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int before = starts().size();
        QProcess& script = start({"wait"}, environment);
        ASSERT_TRUE(eventually([&] { return starts().size() == before + 1; }, std::chrono::seconds(50)));
        const qint64 program = starts().back()[0].toLongLong();
        ASSERT_TRUE(alive(program, "program.sh"));
        ::kill(static_cast<pid_t>(script.processId()), signal);
        ASSERT_TRUE(script.waitForFinished(20000));
        EXPECT_NE(script.exitCode(), 0);
        EXPECT_TRUE(eventually([&] { return !alive(program, "program.sh"); }, std::chrono::seconds(5)))
            << "the program outlived its start script";
    }
}

} // namespace
