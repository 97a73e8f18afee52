// The popups that end a running update in error, through the program's own window (the road
// window tests' fixture, against the demo server): a part the server refuses, a damaged part, a
// file that cannot be written on the drive, the drive pulled during the copy, a drive filled by
// another program. After the popup's way out the user is on the drive choice with no run shown,
// and from there a new run finishes the update once the fault is gone.
#include "ProgramRoadFixture.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const std::string kMapPart = "/dl/demo/files/map/map.zip";

class ProgramRunErrorsTest;

struct RunErrorCase {
    std::string name;
    // The popup the fault ends the run on.
    std::string popup;
    // The fault, made before the run starts and once it runs (each returns whether it could).
    std::function<bool(ProgramRunErrorsTest&)> before;
    std::function<bool(ProgramRunErrorsTest&)> during;
    // Whether Try again is clicked first, with the fault still there: the popup comes again.
    bool tryAgainFirst;
    // The fault gone.
    std::function<void(ProgramRunErrorsTest&)> clear;
};

void PrintTo(const RunErrorCase& fault, std::ostream* out)
{
    *out << fault.name;
}

class ProgramRunErrorsTest : public ProgramRoadWindowTest, public ::testing::WithParamInterface<RunErrorCase> {
public:
    using ProgramRoadWindowTest::sServer;

    void TearDown() override
    {
        ProgramRoadWindowTest::TearDown();
        if (mMounted) ::umount2(drive().c_str(), MNT_DETACH);
        plugDriveBack();
    }

    // The road's waits, for the cases' steps.
    using ProgramRoadWindowTest::copying;
    using ProgramRoadWindowTest::formatted;
    static bool nothing(ProgramRunErrorsTest&) { return true; }
    // The map served again at the demo's rate.
    static void mapServed(ProgramRunErrorsTest&) { sServer->setDownloadKnobs({{"path", kMapPart}, {"rate", kRate}}); }
    bool pullDrive()
    {
        mPulled = std::rename(drive().c_str(), pulledDrive().c_str()) == 0;
        return mPulled;
    }
    void plugDriveBack()
    {
        if (mPulled && std::rename(pulledDrive().c_str(), drive().c_str()) == 0) mPulled = false;
    }
    // A drive of 60 MB, which holds the update as a whole.
    bool smallDrive()
    {
        mMounted = ::mount("tmpfs", drive().c_str(), "tmpfs", 0, "size=60m") == 0;
        return mMounted;
    }
    // Another program fills the drive (up to what it has left).
    bool fillDrive()
    {
        QFile file(filler());
        if (!file.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(1024 * 1024, 'x');
        for (int i = 0; i < 35 && file.write(block) == block.size(); ++i) {
        }
        return true;
    }
    QString filler() const { return QString::fromStdString(drive() + "/filler.bin"); }
    QString inTheWay() const { return QString::fromStdString(drive() + "/MAP/map.bin"); }

    // Whether the pages take the update for running.
    bool runShown() const
    {
        const int status = updateStatus();
        return status >= 1 && status <= 9 && status != 5;
    }

    bool mMounted = false;

private:
    std::string pulledDrive() const { return drive() + ".pulled"; }
    bool mPulled = false;
};

const RunErrorCase kCases[] = {
    {"ServerRefusesAPart", "popup26",
     [](ProgramRunErrorsTest& test) {
         test.sServer->setDownloadKnobs({{"path", kMapPart}, {"getStatus", 404}});
         return true;
     },
     ProgramRunErrorsTest::nothing, true, ProgramRunErrorsTest::mapServed},
    {"DamagedPart", "popup52",
     [](ProgramRunErrorsTest& test) {
         test.sServer->setDownloadKnobs({{"path", kMapPart}, {"corrupt", true}});
         return true;
     },
     ProgramRunErrorsTest::nothing, false, ProgramRunErrorsTest::mapServed},
    {"UnwritableFile", "popup50",
     [](ProgramRunErrorsTest& test) {
         test.sServer->setDownloadKnobs({{"path", kMapPart}, {"rate", 2 * 1024 * 1024}});
         return true;
     },
     [](ProgramRunErrorsTest& test) { return test.formatted() && QDir().mkpath(test.inTheWay() + "/folder"); }, false,
     [](ProgramRunErrorsTest& test) {
         QDir(test.inTheWay()).removeRecursively();
         ProgramRunErrorsTest::mapServed(test);
     }},
    {"DrivePulled", "popup86",
     [](ProgramRunErrorsTest& test) {
         // The map comes slowly: the copy of the other files runs while it still downloads.
         test.sServer->setDownloadKnobs({{"path", kMapPart}, {"rate", 512 * 1024}});
         return true;
     },
     [](ProgramRunErrorsTest& test) { return test.copying() && test.pullDrive(); }, true,
     [](ProgramRunErrorsTest& test) {
         test.plugDriveBack();
         ProgramRunErrorsTest::mapServed(test);
     }},
    {"FullDrive", "popup77",
     [](ProgramRunErrorsTest& test) {
         test.sServer->setDownloadKnobs({{"path", kMapPart}, {"rate", 4 * 1024 * 1024}});
         return test.smallDrive();
     },
     [](ProgramRunErrorsTest& test) { return test.formatted() && test.fillDrive(); }, false,
     [](ProgramRunErrorsTest& test) {
         QFile::remove(test.filler());
         ProgramRunErrorsTest::mapServed(test);
     }},
};

// The popup's way out of the failed run (Stop, or Back) leads to the drive choice; nothing there
// or after it shows a run that does not run (nor would the closing question ask about one).
// With the fault gone, the update chosen again from there finishes.
TEST_P(ProgramRunErrorsTest, TheWayOutLeadsToTheDriveChoiceFromWhichTheUpdateGoesOn)
{
    const RunErrorCase& fault = GetParam();
    mShot = QString::fromStdString("errors_" + fault.name);
    if (!fault.before(*this)) GTEST_SKIP() << "the fault cannot be made here: " << std::strerror(errno);
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(fault.during(*this)) << std::strerror(errno);
    ASSERT_TRUE(waitFor(fault.popup));
    mView->grab(mShot + "_popup");
    if (fault.tryAgainFirst) {
        EXPECT_EQ(textOf("popupAccept"), "Try again");
        ASSERT_NO_FATAL_FAILURE(tryAgainInVain(fault.popup, 60000));
    }
    ASSERT_TRUE(click("popupReject"));
    const size_t left = mRoad.size();
    ASSERT_TRUE(waitFor("page3", 15000));
    QTest::qWait(500);
    note();
    mView->grab(mShot + "_after");
    EXPECT_EQ(mView->shown(), "page3");
    EXPECT_FALSE(runShown()) << "status " << updateStatus();
    for (size_t i = left; i < mRoad.size(); ++i)
        EXPECT_TRUE(mRoad[i] != "page7" && mRoad[i] != "page65")
            << "a dead run page: " << testing::PrintToString(mRoad);
    EXPECT_EQ(scene(), SCENE_VEHICLE_SELECT_INFO);

    // The fault gone (the demo's drive folder put back is no new mount the program would notice:
    // the vehicle is chosen again, and its page lists the drives anew), the update goes on.
    fault.clear(*this);
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_NO_FATAL_FAILURE(takeVehicle());
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
}

INSTANTIATE_TEST_SUITE_P(Faults, ProgramRunErrorsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RunErrorCase>& shown) { return shown.param.name; });

} // namespace
