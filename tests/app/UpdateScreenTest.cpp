/*
 * Checks how the two controller singletons hand on what happens to them: changes an UpdateManager
 * reports from another thread, events passed to listeners, and descriptor choices read back from
 * screen properties. The first two tests collect what arrives in a Recorder, whose lines keep the
 * order of arrival. Changes made on another thread show up only once the GUI thread runs
 * processEvents, while those the second test makes on the GUI thread show up at once. The
 * singletons live on between tests, so each test ends by detaching its listeners or setting the
 * properties again.
 */
#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "domain/SceneIds.h"
#include "managers/UpdateFakes.h"
#include "managers/update/UpdateManager.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using ::testing::ElementsAre;

namespace {

// Records the events and property signals of both controllers, in order, with the thread they
// arrived on.
class Recorder : public QObject, public IHSceneListener {
public:
    Recorder(SceneController& scenes, UpdateSceneController& pages)
    {
        // With the recorder as context object, Qt runs the lambda on the recorder's thread and
        // drops the connection when the recorder is destroyed; the controllers outlive it. The
        // status is read on delivery, not taken from the signal.
        QObject::connect(&pages, &UpdateSceneController::updateStatusChanged, this,
                         [&] { note("status " + std::to_string(pages.getUpdateStatus())); });
        QObject::connect(&pages, &UpdateSceneController::runProgressChanged, this, [&] {
            const QVariantMap figures = pages.getRunProgress();
            note("figures " + std::to_string(figures["done"].toLongLong()) + "/" +
                 std::to_string(figures["total"].toLongLong()));
        });
        QObject::connect(&scenes, &SceneController::sceneIdChanged, this,
                         [&] { note("scene " + std::to_string(scenes.getSceneID())); });
    }

    void onSceneState(int mask, int event) override
    {
        note("scene event " + std::to_string(mask) + "/" + std::to_string(event));
    }
    void onUpdateSceneState(int state, int type) override
    {
        note("update event " + std::to_string(state) + "/" + std::to_string(type));
    }

    void note(std::string const& line)
    {
        // The flag stays set once a single line has come in on another thread, so one check at the
        // end covers the whole run.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) offGuiThread = true;
        lines.push_back(line);
    }

    std::vector<std::string> lines;
    bool offGuiThread = false;
};

TEST(UpdateScreenTest, ARunsChangesFromServiceThreadsArriveOnTheGuiThreadInOrder)
{
    SceneController& scenes = *SceneController::getInstance();
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    managertest::FakeUpdatePlatform platform;
    managertest::FakeUpdateVehicle vehicle;
    UpdateManager manager(platform, scenes, pages, vehicle);
    Recorder recorder(scenes, pages);

    // The thread is joined before the GUI thread handles any event. Empty lines and a phase of -1
    // after the join therefore show that the values themselves wait for the event loop, not just
    // their signals.
    std::thread publisher([&] {
        manager.onDownloadState(UpdateStateDownloadStart, 0, 9000, 0, 0, -1);
        for (int received = 1000; received <= 3000; received += 1000)
            manager.onDownloadState(UpdateStateDownloading, received, 9000, 0, 10, -1);
        manager.onDownloadError(UpdateError{UpdateStateDownloadError, "/d/map.z01", "CRC", "", ""});
    });
    publisher.join();
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_EQ(pages.getRunProgress()["phase"].toInt(), -1);

    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder.offGuiThread);
    // The start gives status 1 with 0/9000, each of the three progress reports gives status 2 with
    // its own figures, and the error gives only the change to scene 26. The status is signalled
    // again even when it stays 2.
    EXPECT_THAT(recorder.lines, ElementsAre("status 1", "figures 0/9000", "status 2", "figures 1000/9000", "status 2",
                                            "figures 2000/9000", "status 2", "figures 3000/9000", "scene 26"));
    EXPECT_EQ(pages.getDownloadErrorCode(), "6: ERR_DOWNLOAD");
    EXPECT_EQ(pages.getUpdateStatus(), 2);

    // The controllers outlive this manager.
    scenes.subscribeEvent(0, &manager);
    pages.setEventListener(nullptr);
}

TEST(UpdateScreenTest, TheControllersPassTheirEventsToTheirListeners)
{
    SceneController& scenes = *SceneController::getInstance();
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    Recorder update(scenes, pages);
    Recorder vehicle(scenes, pages);
    scenes.setEventListener(&update);
    // The second setEventListener call below does not push this listener out: each one keeps its
    // own mask.
    scenes.subscribeEvent(UPDATEM, &update);
    scenes.setEventListener(&vehicle);
    scenes.subscribeEvent(VEHICLEM, &vehicle);
    pages.setEventListener(&update);

    scenes.onSceneState(UPDATEM, 0);
    // One shared bit is enough, and the listener gets the whole mask, 36, not just its own bit.
    // UPDATEM is 16 and has no bit in 36, so the update recorder sees nothing of this event.
    scenes.onSceneState(VEHICLEM | LOGINM, 5);
    pages.sendDownloadPause();
    pages.sendDownloadStart(0);
    // Both recorders see the status lines, since both are connected to the signals, but the update
    // events reach only the listener set on the pages. Each status line comes before its event.
    EXPECT_THAT(update.lines, ElementsAre("scene event 16/0", "status 3", "update event 6/10", "status 2",
                                          "update event 5/10"));
    EXPECT_THAT(vehicle.lines, ElementsAre("scene event 36/5", "status 3", "status 2"));

    // Later tests must not reach these listeners.
    scenes.subscribeEvent(0, &update);
    scenes.subscribeEvent(0, &vehicle);
    pages.setEventListener(nullptr);
}

} // namespace

// What a descriptor works with is what the screens show: the online-map switches, the update
// pages' dealer mode and the region.
TEST(UpdateScreenTest, TheDescriptorChoicesAreTheScreensOwn)
{
    SceneController& scenes = *SceneController::getInstance();
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    const Region region = scenes.getRegionType();
    scenes.setRegionType(Region("EU"));
    scenes.setSupportOnlineMap(true);
    scenes.setDownloadSW(true);
    // A dealer mode alone is not enough: DM_Individual leaves dealerBatch false, and DM_Batch
    // further down turns it true.
    pages.setDealerModeJoin(DM_Individual);
    QCoreApplication::processEvents();
    DescriptorChoices choices = scenes.descriptorChoices();
    EXPECT_TRUE(choices.supportOnlineMap);
    EXPECT_TRUE(choices.downloadSW);
    EXPECT_FALSE(choices.dealerBatch);
    EXPECT_EQ(choices.region, Region("EU"));

    scenes.setDownloadSW(false);
    pages.setDealerModeJoin(DM_Batch);
    QCoreApplication::processEvents();
    choices = scenes.descriptorChoices();
    EXPECT_FALSE(choices.downloadSW);
    EXPECT_TRUE(choices.dealerBatch);

    pages.setDealerModeJoin(DM_None);
    scenes.setRegionType(region);
    scenes.setSupportOnlineMap(false);
    scenes.setDownloadSW(true);
    QCoreApplication::processEvents();
}
