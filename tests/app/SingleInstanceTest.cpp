// The program runs once per user: a second start hands its deeplink to the first and ends, one
// without a link shows only the duplicate-start page, and a killed instance's lock is taken over.
// The programs run on the offscreen platform with a home of the test's own.
#include "support/Eventually.h"
#include "support/ProgramLog.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char kHomeShown[] = "[QML]VtlHome , data:shown";
const char kDuplicateShown[] = "[QML]DuplicatedExecute , data:shown";
// A link with the account's e-mail and password in the clear (it does not decrypt: no keys here).
const char kLink[] = "com.tev.update.vtl://?email=driver@example.test&password=Pw-Secret-42";

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mHome.isValid()); }
    void TearDown() override
    {
        for (auto& program : mPrograms) {
            program->kill();
            program->waitForFinished();
        }
    }

    QProcess& start(QStringList const& arguments)
    {
        mPrograms.push_back(std::make_unique<QProcess>());
        QProcess& program = *mPrograms.back();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", mHome.path());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(qEnvironmentVariable("VTL_PROGRAM"), arguments);
        EXPECT_TRUE(program.waitForStarted());
        return program;
    }

    std::string log() const { return testsupport::programLog(mHome.path()); }
    size_t count(std::string const& text) const
    {
        const std::string all = log();
        size_t found = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++found;
        return found;
    }
    bool logs(std::string const& text, size_t times = 1) const
    {
        return testsupport::eventually([&] { return count(text) >= times; }, std::chrono::seconds(60));
    }

    QTemporaryDir mHome;
    std::vector<std::unique_ptr<QProcess>> mPrograms;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsLinkToTheFirstAndOneWithoutShowsTheDuplicatePage)
{
    QProcess& first = start({});
    ASSERT_TRUE(logs(kHomeShown)) << log();

    QProcess& second = start({kLink});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The first instance takes the link once and hands it on; the second made no window.
    EXPECT_TRUE(logs("[SYSTEM][DEEPLINK] Received decodeUrl URL: scheme [com.tev.update.vtl]")) << log();
    EXPECT_EQ(count(kHomeShown), 1u);
    EXPECT_EQ(count(kDuplicateShown), 0u);
    EXPECT_EQ(first.state(), QProcess::Running);

    QProcess& third = start({});
    EXPECT_TRUE(logs(kDuplicateShown)) << log();
    EXPECT_EQ(third.state(), QProcess::Running);
    EXPECT_EQ(count(kHomeShown), 1u);

    // The link, its e-mail and its password never reach the log.
    const std::string all = log();
    EXPECT_THAT(all, Not(HasSubstr("Pw-Secret-42")));
    EXPECT_THAT(all, Not(HasSubstr("driver@example.test")));
    EXPECT_THAT(all, Not(HasSubstr("email=")));
}

// Two starts at the same moment see each other among the running processes: the single-instance
// lock picks the one that opens its window, the other shows the duplicate-start page.
TEST_F(SingleInstanceTest, OfTwoStartsAtTheSameMomentOneOpensItsWindow)
{
    QProcess& first = start({});
    QProcess& second = start({});
    EXPECT_TRUE(logs(kHomeShown)) << log();
    EXPECT_TRUE(logs(kDuplicateShown)) << log();
    EXPECT_EQ(count(kHomeShown), 1u);
    EXPECT_EQ(count(kDuplicateShown), 1u);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(second.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, TheFirstInstanceHandlesTheLinkOfItsOwnArgumentOnceTheHomePageIsShown)
{
    start({kLink});
    ASSERT_TRUE(logs("[SYSTEM][DEEPLINK] Received decodeUrl URL: scheme [com.tev.update.vtl]")) << log();
    const std::string all = log();
    EXPECT_LT(all.find(kHomeShown), all.find("Received decodeUrl URL"));
    EXPECT_THAT(all, Not(HasSubstr("Pw-Secret-42")));
}

TEST_F(SingleInstanceTest, AKilledInstancesLockIsTakenOver)
{
    QProcess& first = start({});
    ASSERT_TRUE(logs(kHomeShown)) << log();
    first.kill();
    first.waitForFinished();

    QProcess& second = start({});
    EXPECT_TRUE(logs(kHomeShown, 2)) << log();
    EXPECT_EQ(count(kDuplicateShown), 0u);
    EXPECT_EQ(second.state(), QProcess::Running);
}

} // namespace
