// The road test's program started twice in one home folder of its own, the demo's drive kept
// between the starts: what the first start leaves (the profile, the update on the drive) is what
// the second starts with. Each start is a case of the road test (its steps 1 and 2), which checks
// the pages itself.
#include "support/ChildProcess.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>

namespace {

using testsupport::Child;

// The demo's drive, emptied before the first start and after the second.
class DemoDrive {
public:
    DemoDrive() { empty(); }
    ~DemoDrive() { empty(); }
    DemoDrive(const DemoDrive&) = delete;
    DemoDrive& operator=(const DemoDrive&) = delete;

private:
    static void empty()
    {
        const QString drive = qEnvironmentVariable("VTL_DEMO_DATA") + "/Vantello/demo/drive/VTLDEMO";
        QDir(drive).removeRecursively();
        QDir().mkpath(drive);
    }
};

// Runs the road test's cases `first`, then `second`, each as a program of its own in one home.
void startTwice(const std::string& first, const std::string& second)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const DemoDrive drive;
    const std::vector<std::string> environment{"VTL_ROAD_HOME=" + home.path().toStdString(), "VTL_ROAD_KEEP_DRIVE=1"};
    for (const std::string& step : {first, second}) {
        SCOPED_TRACE(step);
        Child start({VTL_ROAD_PROGRAM, "--gtest_filter=" + step}, environment);
        ASSERT_TRUE(start.started());
        int status = 0;
        ASSERT_TRUE(start.wait(std::chrono::seconds(50), status)) << "the start did not end";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the start failed (" << status << ")";
    }
}

// Demo Vehicle 2 updated onto the drive and Done; at the next start Demo Vehicle 3 picked, then
// "Change vehicle" and Demo Vehicle 1: the drive pages and the run page show the vehicle picked.
TEST(ProgramRoadRestartTest, DriveCardOfTheVehiclePickedAfterAStart)
{
    startTwice("*CardAcrossAStart1*", "*CardAcrossAStart2*");
}

// A language the settings offer, saved: the next start is in that language.
TEST(ProgramRoadRestartTest, LanguageKeptAcrossAStart)
{
    startTwice("*LanguageAcrossAStart1*", "*LanguageAcrossAStart2*");
}

} // namespace
