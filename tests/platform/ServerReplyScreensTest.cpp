// What the facade shows of the server's replies: the public error code, the system-error page it
// picks for a server's system failure, and the dealer flag of a car list.
#include "app/scenecontroller/SceneController.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"
#include "support/FakeServerTest.h"
#include "support/LogReader.h"
#include "support/RecordingListener.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Fixture that installs the real SceneController as the reply screens. It is a singleton changed
// through queued calls, so tests compare its state before and after processEvents.
class ServerReplyScreensTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        useAsApiServer();
        checkAuthorization();
        ApplicationContext::getInstance()->setRegion("KR");
        HPlatformInterface* facade = HPlatformInterface::getInstance();
        facade->setEventListener(&listener);
        facade->subscribeEvent(PE_SERVER, &listener);
        PlatformCollaborators collaborators;
        collaborators.serverReplyScreens = scenes;
        facade->setCollaborators(collaborators);
        // Queued changes of earlier exchanges land first; then the controller starts known.
        QCoreApplication::processEvents();
        // No reply in these tests leads to -1: a success gives 0 and a failure the server's own
        // code. A value still at -1 therefore means that the controller was not touched.
        scenes->setPubErrCode(-1);
        scenes->sendCurrentViewMode(0);
        scenes->setDealerCheck(false);
        // Cleared last, so a scene change found in the log was written by the test and not by the
        // preparation above.
        testsupport::clearLog();
    }
    void TearDown() override
    {
        // The controller outlives the fixture, so the facade has to let go of it or replies in
        // later tests would still change its scene.
        HPlatformInterface::getInstance()->setCollaborators({});
        HPlatformInterface::getInstance()->subscribeEvent(0, &listener);
    }

    void waitForReplyTo(int id) { ASSERT_TRUE(listener.waitForReplyTo(id)); }

    SceneController* const scenes = SceneController::getInstance();
    testsupport::RecordingListener listener;
};

// The page is shown through queued calls: nothing changes on the controller until the GUI thread
// runs its events.
TEST_F(ServerReplyScreensTest, SystemFailureShowsTheErrorScreenOnTheGuiThread)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    // With "times" at 1 the fault is used up by this request, and later ones get the server's
    // normal answer.
    sServer->addFault("/api/v3/car/list", {{"status", 200}, {"body", R"({"respCode":"9002"})"}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestVehicleList(AuthenticationConstants::CV)));
    // The listener gets the general code 9999, while the server's own 9002 goes to the controller.
    EXPECT_EQ(listener.events().back().error.code, 9999);
    // The reply has already arrived here, yet the old values must still stand. This relies on the
    // wait not running the event queue of this thread.
    EXPECT_EQ(scenes->getSceneID(), 0);
    EXPECT_EQ(scenes->getPubErrCode(), -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(scenes->getSceneID(), SCENE_LOGIN_SYSTEM_ERROR);
    EXPECT_EQ(scenes->getPubErrCode(), 9002);
    EXPECT_NE(testsupport::readLog().find("[SCENE][CHANGE][ERROR] SCENE_LOGIN_SYSTEM_ERROR"), std::string::npos);

    // A different code picks a different page: 9002 led to the plain error page, 9001 has to lead
    // to the one that quits.
    sServer->addFault("/api/v3/region/status/KR", {{"status", 200}, {"body", R"({"respCode":"9001"})"}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestRegionCheck()));
    QCoreApplication::processEvents();
    EXPECT_EQ(scenes->getSceneID(), SCENE_LOGIN_SYSTEM_ERROR_QUIT);
    EXPECT_EQ(scenes->getPubErrCode(), 9001);

    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestGuid()));
    QCoreApplication::processEvents();
    // A successful reply resets the code from 9001 to 0 but does not take the error page away.
    EXPECT_EQ(scenes->getPubErrCode(), 0);
    EXPECT_EQ(scenes->getSceneID(), SCENE_LOGIN_SYSTEM_ERROR_QUIT);
}

// Without installed screens the failure is still reported; the controller is not touched.
TEST_F(ServerReplyScreensTest, SystemFailureWithoutScreensIsStillReported)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    // Replaces the set installed in SetUp with an empty one, so the facade has no reply screens to
    // call.
    facade->setCollaborators({});
    sServer->addFault("/api/v3/car/list", {{"status", 200}, {"body", R"({"respCode":"9002"})"}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestVehicleList(AuthenticationConstants::CV)));
    EXPECT_EQ(listener.events().back().error.code, 9999);
    // The queue is run although nothing should be in it. Without this a wrongly queued change
    // would stay hidden and the two checks below would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(scenes->getSceneID(), 0);
    EXPECT_EQ(scenes->getPubErrCode(), -1);
}

TEST_F(ServerReplyScreensTest, ACarListSetsTheDealerFlag)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    // The car and platform lists are empty, so the flag has to come from userAuth "D" and not from
    // the cars.
    const char* dealerList = R"({"respCode":"0000","data":{"userAuth":"D","naviFileDownloadPath":"http://host/navi/",
        "mapFileDownloadPath":"http://host/map/","cars":[],"platforms":[]}})";
    sServer->addFault("/api/v3/car/list", {{"status", 200}, {"body", dealerList}, {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(waitForReplyTo(facade->requestVehicleList(AuthenticationConstants::CV)));
    ASSERT_FALSE(listener.events().back().isError());
    QCoreApplication::processEvents();
    // SetUp put the flag to false and the code to -1, so both values checked here were set by this
    // reply.
    EXPECT_TRUE(scenes->getDealerCheck());
    EXPECT_EQ(scenes->getPubErrCode(), 0);
}

} // namespace
