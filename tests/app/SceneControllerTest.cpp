/*
 * Checks that changes made on a worker thread wait in the GUI thread's event queue until it
 * processes events, while changes made on the GUI thread apply at once.
 */
#include "app/scenecontroller/SceneController.h"
#include "domain/SceneIds.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A worker thread's changes reach the controller as queued calls on the GUI thread, in order.
TEST(SceneControllerTest, WorkerChangesArriveOnTheGuiThread)
{
    SceneController* controller = nullptr;
    // The controller is requested from a worker, yet it must belong to the GUI thread, or its
    // queued calls would go elsewhere.
    std::thread first([&] { controller = SceneController::getInstance(); });
    first.join();
    ASSERT_EQ(controller->thread(), QCoreApplication::instance()->thread());

    QThread* changedOn = nullptr;
    QObject::connect(controller, &SceneController::sceneIdChanged, [&] { changedOn = QThread::currentThread(); });
    std::thread worker([&] {
        controller->setPubErrCode(0);
        controller->setPubErrCode(9002);
        controller->sendCurrentViewMode(SCENE_LOGIN_SYSTEM_ERROR);
        controller->setDealerCheck(true);
    });
    // After join() every change has been posted but none delivered, so the old values must still
    // show. The later 9002 proves the order: swapped calls would end at 0.
    worker.join();
    EXPECT_EQ(controller->getPubErrCode(), 0);
    EXPECT_EQ(controller->getSceneID(), 0);
    EXPECT_FALSE(controller->getDealerCheck());

    QCoreApplication::processEvents();
    EXPECT_EQ(controller->getPubErrCode(), 9002);
    EXPECT_EQ(controller->getSceneID(), SCENE_LOGIN_SYSTEM_ERROR);
    EXPECT_TRUE(controller->getDealerCheck());
    EXPECT_EQ(changedOn, QCoreApplication::instance()->thread());

    // On the GUI thread itself the change is immediate.
    controller->setPubErrCode(0);
    EXPECT_EQ(controller->getPubErrCode(), 0);
}

} // namespace
