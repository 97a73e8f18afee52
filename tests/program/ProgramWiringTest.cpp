// The program's own wiring (the one main uses): every collaborator the facade and the download
// engine call is set, the developer file's HttpResponseCode reaches the download engine, and
// shutdown takes the managers off the screens.
#include "program/ProgramWiring.h"
#include "app/SceneController.h"
#include "platform/HPlatformInterface.h"
#include "support/Files.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ProgramWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramWiring::connectLayers();
        wiring = std::make_unique<ProgramWiring>(HPlatformInterface::create());
    }

    std::unique_ptr<ProgramWiring> wiring;
};

TEST_F(ProgramWiringTest, NoCollaboratorOfTheFacadeOrTheEngineIsNull)
{
    const PlatformCollaborators facade = wiring->facade().collaborators();
    EXPECT_NE(facade.onlineMapSwitches, nullptr);
    EXPECT_NE(facade.downloadCodeChange, nullptr);
    EXPECT_NE(facade.autoDownloadItem, nullptr);
    EXPECT_NE(facade.vehicleMatcher, nullptr);
    EXPECT_NE(facade.runScreens, nullptr);
    EXPECT_NE(facade.systemScreens, nullptr);
    EXPECT_NE(facade.serverReplyScreens, nullptr);

    const DownloadCollaborators engine = wiring->facade().downloadCollaborators();
    EXPECT_NE(engine.onlineMapSwitches, nullptr);
    EXPECT_NE(engine.downloadCodeChange, nullptr);
    EXPECT_NE(engine.autoDownloadItem, nullptr);
    EXPECT_NE(engine.vehicleMatcher, nullptr);
    EXPECT_NE(engine.drives, nullptr);
    EXPECT_NE(engine.copyEngine, nullptr);
    EXPECT_NE(engine.copyListener, nullptr);
    EXPECT_NE(engine.runScreens, nullptr);
    EXPECT_NE(engine.errorLog, nullptr);
    EXPECT_NE(engine.unzipRun, nullptr);

    // The engine's switches are the scene controller's own properties.
    SceneController& scenes = *SceneController::getInstance();
    engine.onlineMapSwitches->setDownloadMap(false);
    EXPECT_FALSE(scenes.getDownloadMap());
    engine.onlineMapSwitches->setDownloadMap(true);
    EXPECT_TRUE(scenes.getDownloadMap());
    EXPECT_EQ(&engine.onlineMapSwitches->subRegionList(), &scenes.subRegionList());
}

TEST_F(ProgramWiringTest, TheDeveloperFilesResponseCodeReachesTheDownloadEngine)
{
    const std::string path = QDir::temp().filePath("vtl_wiring_configInfo.xml").toStdString();
    testsupport::writeFile(path, "<?xml version=\"1.0\"?>\n<ConfigInfo><HttpResponse><HttpResponseCode>206"
                                 "</HttpResponseCode></HttpResponse></ConfigInfo>\n");
    ASSERT_TRUE(wiring->facade().parseConfigInfoXml(path));
    EXPECT_EQ(wiring->facade().downloadHttpResponseCode(), "206");
    QFile::remove(QString::fromStdString(path));
}

TEST_F(ProgramWiringTest, ShutdownTakesTheManagersOffTheScreensOnce)
{
    SceneController& scenes = *SceneController::getInstance();
    wiring->shutdown();
    wiring->shutdown();
    EXPECT_EQ(wiring->facade().downloadCollaborators().copyEngine, nullptr) << "the download service is released";
    wiring.reset();
    // Screen events find no manager any more.
    scenes.onSceneState(0xff, 0);
}

} // namespace
