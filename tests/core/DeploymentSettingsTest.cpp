/*
 * Checks how deployment settings are read from an INI file and which files are refused because of
 * their permissions. Both the settings object and the certificate bundle of the HTTP code are
 * shared by the whole process, so values outlast a test unless they are replaced. A load fills the
 * settings, and useCaBundle then hands the configured bundle on to the HTTP code.
 */
#include "core/settings/DeploymentSettings.h"
#include "core/http/CaBundle.h"
#include "core/settings/DeploymentCaBundle.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

TEST(DeploymentSettings, ValuesAreTakenAsWritten)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The mode 2 key holds a comma, a semicolon, quotes and a second equals sign, which must all
    // survive; only the spaces and the carriage return at the end are dropped. The line without an
    // equals sign must not make the load fail.
    file.write("; comment\n[api]\nhostCommon = https://a.example\n\n[crypto]\n"
               "mode2Key=k,e;y\"quoted\"=x  \r\nmode2Iv=\n# other comment\nbroken line\n");
    // Closing writes out the buffered text, which load needs because it opens the file by name.
    // The file itself stays until the object is destroyed.
    file.close();

    DeploymentSettings& settings = DeploymentSettings::getInstance();
    ASSERT_TRUE(settings.load(file.fileName()));
    EXPECT_EQ(settings.value(DeploymentSettings::API_HOST_COMMON), "https://a.example");
    EXPECT_EQ(settings.value(DeploymentSettings::MODE2_KEY), "k,e;y\"quoted\"=x");
    EXPECT_EQ(settings.value(DeploymentSettings::MODE2_IV), "");
    // A key that the file does not mention reads the same as one with an empty value.
    EXPECT_EQ(settings.value(DeploymentSettings::MODE4_KEY), "");
}

TEST(DeploymentSettings, UnreadableFileLeavesNoValues)
{
    DeploymentSettings& settings = DeploymentSettings::getInstance();
    // The old value must vanish even though the load fails, or a server from earlier settings
    // would stay in use.
    settings.setValue(DeploymentSettings::API_HOST_EUROPE, "https://old.example");
    EXPECT_FALSE(settings.load("/nonexistent/deployment.ini"));
    EXPECT_EQ(settings.value(DeploymentSettings::API_HOST_EUROPE), "");
}

// The file names the servers and their certificates: one that another user may have written, or
// whose folder another user may write, is ignored, and so is such a certificate bundle.
TEST(DeploymentSettings, FilesOthersMayWriteAreIgnored)
{
    struct Case {
        mode_t folderMode, fileMode;
        bool used;
    } cases[] = {{0700, 0600, true}, {0755, 0644, true}, {0777, 0644, false}, {0755, 0666, false}, {0755, 0664, false}};
    DeploymentSettings& settings = DeploymentSettings::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.folderMode) + " " + std::to_string(c.fileMode));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const std::string path = folder.filePath("deployment.ini").toStdString();
        const std::string bundle = folder.filePath("ca.pem").toStdString();
        testsupport::writeFile(path, "[api]\nhostCommon=https://planted.example\n[tls]\ncaBundle=" + bundle + "\n");
        testsupport::writeFile(bundle, "certificates");
        // chmod sets the exact mode, whereas the umask would take bits off a mode given when the
        // file is created.
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(bundle.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.path().toUtf8().constData(), c.folderMode), 0);
        testsupport::clearLog();
        http::setCaBundle("");

        EXPECT_EQ(settings.load(QString::fromStdString(path)), c.used);
        EXPECT_EQ(settings.value(DeploymentSettings::API_HOST_COMMON), c.used ? "https://planted.example" : "");
        EXPECT_EQ(testsupport::readLog().find(path + " is ignored: ") == std::string::npos, c.used);

        // A refused load leaves no bundle path, so the path is set by hand to test the bundle's
        // own check.
        settings.setValue(DeploymentSettings::CA_BUNDLE, bundle);
        deployment::useCaBundle();
        // A refused bundle is replaced by /dev/null, which holds no certificates, so no server can
        // be verified through it.
        EXPECT_EQ(http::caBundle(), c.used ? bundle : "/dev/null") << "no server is believed by a planted bundle";
        EXPECT_EQ(testsupport::readLog().find(bundle + " is ignored: ") == std::string::npos, c.used);
        ASSERT_EQ(::chmod(folder.path().toUtf8().constData(), 0700), 0);
    }
    // The bundle applies to the whole process, so it is reset for the tests that follow.
    http::setCaBundle("");
}

} // namespace
