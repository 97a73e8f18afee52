// The vehicle's notice in the root window (Xvfb): the server's notice reaches the popup through the
// vehicle manager as Start brings it, and the popup offers its details button only for an address
// the controller's link rule would open; pressing it opens that address.
#include "ScreensSupport.h"

#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "domain/SceneIds.h"
#include "domain/VehicleInfo.h"
#include "managers/VehicleFakes.h"
#include "managers/vehicle/VehicleManager.h"
#include "managers/vehicle/VehicleManagerStates.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using screenstest::Warnings;

// Fixture that runs a real VehicleManager against a fake platform and the one shared
// SceneController. Addresses the popup would open land in mOpened instead of leaving the test. The
// controller outlives each test, so whatever SetUp attaches to it has to be taken off again in
// TearDown.
class VehicleNoticeWindowTest : public screenstest::RootWindowTest {
protected:
    static void SetUpTestSuite() { makeEngine("CA"); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(showRoot());
        mManager = std::make_unique<VehicleManager>(mPlatform, mScenes, *UpdateSceneController::getInstance());
        mScenes.setVehicleManager(mManager.get());
        // Returning true reports the address as opened. The lambda captures this fixture, so it
        // must not stay in the controller after the fixture is gone.
        mScenes.setUrlOpener([this](QUrl const& url) {
            mOpened.push_back(url.toString().toStdString());
            return true;
        });
    }
    void TearDown() override
    {
        // The opener and the manager are detached while both still exist, because the controller
        // would otherwise keep pointers into a destroyed fixture.
        mScenes.setUrlOpener(nullptr);
        mScenes.subscribeEvent(0, mManager.get());
        mScenes.setVehicleManager(nullptr);
        mManager->stopWorkers();
        // Going home and running the event loop for 20 ms lets queued scene changes finish while
        // the window still exists; only then is the root released.
        mScenes.sendCurrentViewMode(SCENE_HOME);
        QTest::qWait(20);
        mRoot.reset();
    }

    // Start on the selected vehicle's page, as its button sends it, with the server's notice
    // "not yet" (code "02") whose details are at `link`.
    void startWithNotice(std::string const& link)
    {
        // Only the link differs between the cases; the title "Maintenance" is what the test later
        // reads from the popup.
        mPlatform.notice = VehicleNoticeResult{200, VehicleNotice("N", "02", "Maintenance", "Back soon.", link, "")};
        VehicleInfo vehicle;
        vehicle.userAuth = "M";
        vehicle.mcode = "MC0001";
        vehicle.deviceName = "Unit";
        mScenes.setSelectedVehicle(vehicle, {}, 0);
        // The page change is processed by the event loop first, so the start request arrives with
        // the vehicle's page already current.
        mScenes.sendCurrentViewMode(SCENE_VEHICLE_SELECT_INFO);
        QTest::qWait(50);
        // An event is the sum of a page state and an action, here the selected vehicle's page plus
        // the request to start.
        mScenes.onSceneState(VEHICLEM, VMSS_SelectedVehicleInfo + VMA_StartRequestUpdateLimited);
    }

    SceneController& mScenes = *SceneController::getInstance();
    managertest::FakeVehiclePlatform mPlatform;
    std::unique_ptr<VehicleManager> mManager;
    std::vector<std::string> mOpened;
};

TEST_F(VehicleNoticeWindowTest, DetailsAreOfferedOnlyForAnAddressTheLinkRuleOpens)
{
    struct Case {
        const char* link;
        bool offered;
    } cases[] = {
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false},  {"null", false},
        {"ftp://host/notice", false},  {"https://cdn.example/notice/7", true}, {"www.example.com/notice", true},
    };
    // One window serves all cases, so each pass must close its popup or the next wait would
    // succeed on the old one.
    screenstest::RootWindow view(mWindow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        mOpened.clear();
        startWithNotice(c.link);
        // The wait runs the event loop, which the manager's changes need in order to reach the
        // popup.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.shown() == "popup" + std::to_string(SCENE_UPDATE_PREPARATION); }))
            << view.shown();
        QTest::qWait(100);
        QQuickItem* title = view.find("popupTitle");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->property("text").toString(), "Maintenance");
        QQuickItem* details = view.find("popupOther");
        ASSERT_TRUE(details);
        // The button item exists in both outcomes, so the check is on its visibility and not on
        // whether it is found.
        EXPECT_EQ(details->isVisible(), c.offered);
        if (c.offered) {
            ASSERT_TRUE(view.click("popupOther"));
            QTest::qWait(50);
            ASSERT_EQ(mOpened.size(), 1u);
            EXPECT_EQ(mOpened[0].rfind("https://", 0), 0u) << mOpened[0];
            view.grab("vehicle_notice_details");
        }
        // Neither a hidden button nor an opened address may lead to the link error page.
        EXPECT_NE(mScenes.getSceneID(), SCENE_LINK_ERROR);
        ASSERT_TRUE(view.click("popupAccept"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.topPopup() == nullptr; }));
    }
    EXPECT_EQ(Warnings::take(), "");
}

} // namespace
