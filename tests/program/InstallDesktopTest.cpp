// scripts/install-desktop.sh: the desktop entry it writes starts the program with the link, also
// from folders whose names hold what the entry's Exec line gives a meaning (%, quotes, $, `, \,
// blanks). The entry is opened by GLib's desktop-entry reader, as a desktop opens a link.
#include "support/Eventually.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kLink = "com.tev.update.vtl://login?email=m%40x&a=1";

class InstallDesktopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mTemp.isValid()); }

    // A copy of the project's scripts under `folder` (inside the temporary folder) and a stand-in
    // program there that writes its arguments, one a line, to "args".
    QString prepare(const QString& folder)
    {
        const QString root = mTemp.filePath(folder);
        EXPECT_TRUE(QDir().mkpath(root + "/scripts"));
        for (const char* script : {"install-desktop.sh", "start-program.sh"}) {
            const QString copy = root + "/scripts/" + script;
            EXPECT_TRUE(QFile::copy(QString(VTL_SCRIPTS) + "/" + script, copy));
        }
        const QString program = root + "/vantello";
        QFile file(program);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$VTL_ARGS_OUT.part\"\n"
                   "mv \"$VTL_ARGS_OUT.part\" \"$VTL_ARGS_OUT\"\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return root;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", mTemp.filePath("home"));
        env.insert("XDG_DATA_HOME", mTemp.filePath("data"));
        env.insert("XDG_CONFIG_HOME", mTemp.filePath("config"));
        // start-program.sh starts the program itself, without the demo server.
        env.insert("VANTELLO_DEPLOYMENT", "/dev/null");
        env.insert("VTL_ARGS_OUT", mTemp.filePath("args"));
        return env;
    }

    int install(const QString& root, const QString& program)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start("bash", {root + "/scripts/install-desktop.sh", program});
        if (!process.waitForFinished(30000)) return -1;
        mOutput = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString entry() const { return mTemp.filePath("data/applications/vantello.desktop"); }

    // Opens the link with the entry as a desktop does; the arguments the program got.
    QStringList launch()
    {
        QProcess launcher;
        launcher.setProcessEnvironment(environment());
        launcher.start("/usr/bin/python3", {"-c",
                                            "import sys, gi\n"
                                            "gi.require_version('Gio', '2.0')\n"
                                            "from gi.repository import Gio\n"
                                            "app = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
                                            "sys.exit(0 if app and app.launch_uris([sys.argv[2]], None) else 1)\n",
                                            entry(), kLink});
        EXPECT_TRUE(launcher.waitForFinished(30000));
        EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
        QFile args(mTemp.filePath("args"));
        if (!testsupport::eventually([&] { return args.exists(); }, std::chrono::seconds(10))) return {};
        args.open(QIODevice::ReadOnly);
        return QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir mTemp;
    QByteArray mOutput;
};

TEST_F(InstallDesktopTest, TheEntryStartsTheProgramWithTheLinkWhateverItsFolderIsCalled)
{
    for (const QString& folder : {QString("plain"), QString("100%d"), QString("a b %u %% \"q\" $HOME `x` \\n 'y'")}) {
        QFile::remove(mTemp.filePath("args"));
        const QString root = prepare(folder);
        ASSERT_EQ(install(root, root + "/vantello"), 0) << mOutput.toStdString();
        EXPECT_EQ(launch(), (QStringList{root + "/vantello", kLink})) << folder.toStdString();
    }
}

TEST_F(InstallDesktopTest, AFolderWithALineBreakIsRefused)
{
    const QString root = prepare("two\nlines");
    EXPECT_NE(install(root, root + "/vantello"), 0);
    EXPECT_FALSE(QFile::exists(entry()));
}

} // namespace
