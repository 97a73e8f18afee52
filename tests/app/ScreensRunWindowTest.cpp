// Whole updates through the root window on a real display (Xvfb), clicked with real mouse events on
// items found by object name: onto a folder drive from the copy page (a region with the three-step
// pages), and into the download folder from the save-folder page (a plain region). Each waits for
// the completion page, checks what the run left and that the progress shown never went back.
#include "UpdateRunFixture.h"

#include "ScreensSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

using namespace updateruntest;

class ScreensRunWindowTest : public ProgramScreensRunTest {
protected:
    void SetUp() override
    {
        ProgramScreensRunTest::SetUp();
        if (HasFatalFailure()) return;
        mEngine = std::make_unique<AppEngine>();
        mEngine->initialize(nullptr, *mFacade);
        // The profile the engine read leaves the run's own choices as the run set them.
        SceneController& scenes = *SceneController::getInstance();
        scenes.setRegionType(Region("US"));
        scenes.setSelectedVehicle(mScreen.vehicle, mScreen.selectedDrives, 0);
        scenes.setStorageFolder(mScreen.storageFolder);
        scenes.sendBrandType(2);
        mRoot = screenstest::makeRoot(*mEngine);
        mWindow = qobject_cast<QQuickWindow*>(mRoot.get());
        ASSERT_TRUE(mWindow);
        mView = std::make_unique<screenstest::RootWindow>(mWindow);
        mWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow));
    }
    void TearDown() override
    {
        if (mEngine) SceneController::getInstance()->sendCurrentViewMode(SCENE_HOME);
        QTest::qWait(20);
        mRoot.reset();
        mEngine.reset();
        ProgramScreensRunTest::TearDown();
    }

    QQuickItem* topPage() const { return mView->topPage(); }
    void click(const char* name) { ASSERT_TRUE(mView->click(name)); }
    // Waits for the completion page, noting the progress each page showed by its phase.
    bool waitForCompletion()
    {
        return QTest::qWaitFor(
            [&] {
                QQuickItem* page = topPage();
                if (!page) return false;
                mShown.note(page);
                if (!mGrabbedRunning && mShown.last() >= 20 && mShown.last() < 100) {
                    mGrabbedRunning = true;
                    grab(mRunningShot);
                }
                return page->objectName() == "page8";
            },
            120000);
    }
    void expectProgressNeverWentBack() { mShown.expectNeverWentBack(); }
    void grab(const char* name) { mView->grab(name); }

    std::unique_ptr<AppEngine> mEngine;
    std::unique_ptr<QObject> mRoot;
    QQuickWindow* mWindow = nullptr;
    std::unique_ptr<screenstest::RootWindow> mView;
    screenstest::ShownProgress mShown;
    // The run's page is grabbed once, part of the way through.
    bool mGrabbedRunning = false;
    const char* mRunningShot = "run_in_progress";
};

TEST_F(ScreensRunWindowTest, StartOnTheCopyPageAndTheDriveIsUpdated)
{
    addPackage({{"sw.img", {{"drip", sPackage->sw.size() - 700}}}});
    // What the vehicle manager and the drive's format did: the descriptor, then the copy page.
    ASSERT_TRUE(mFacade->requestINFFileDownload(mScreen.vehicle, mScreen.descriptorChoices()).loaded);
    SceneController::getInstance()->sendCurrentViewMode(SCENE_PORTABLE_DEVICE_COPY);
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() && topPage()->objectName() == "page65"; }));
    grab("run_copy_ready");
    click("primaryButton");
    ASSERT_TRUE(waitForCompletion()) << SceneController::getInstance()->getSceneID();
    QTest::qWait(100);
    grab("run_complete_drive");
    expectPackageOnDrive();
    expectProgressNeverWentBack();
    // The completion page names the drive as the place of the files.
    EXPECT_EQ(topPage()->property("onDrive").toBool(), true);
}

TEST_F(ScreensRunWindowTest, ChooseTheFolderOnTheSaveFolderPageAndTheDownloadEndsThere)
{
    SceneController& scenes = *SceneController::getInstance();
    scenes.setRegionType(Region("CA"));
    scenes.setSelectedDiskIndex(0);
    scenes.setSelectedStorageType(0);
    addPackage();
    ASSERT_TRUE(mFacade->requestINFFileDownload(mScreen.vehicle, mScreen.descriptorChoices()).loaded);
    mRunningShot = "run_in_progress_folder";
    scenes.sendCurrentViewMode(SCENE_UPDATE_SAVE_PATH);
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() && topPage()->objectName() == "page6"; }));
    grab("run_save_folder");
    click("primaryButton");
    ASSERT_TRUE(waitForCompletion()) << scenes.getSceneID();
    QTest::qWait(100);
    grab("run_complete_folder");
    // Everything downloaded and unpacked into the vehicle's folder, its version file complete.
    EXPECT_EQ(headerFlag(dl() + "/CARX/CARX.ver"), '1');
    EXPECT_TRUE(names(drive()).empty());
    expectProgressNeverWentBack();
    EXPECT_EQ(topPage()->property("onDrive").toBool(), false);
}

} // namespace
