// The program's own wiring (the one main uses): every collaborator the facade and the download
// engine call is set, the developer file's HttpResponseCode reaches the download engine, and
// shutdown takes the managers off the screens.
#include "program/ProgramWiring.h"
#include "app/scenecontroller/SceneController.h"
#include "platform/HPlatformInterface.h"
#include "qa/ScenarioTestCompare.h"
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

// The compare file of the QA tools is named after the saved region, the brand on show and the
// screens' language in its guide-link form.
TEST_F(ProgramWiringTest, TheCompareFileTakesItsCodesFromTheSettingsAndTheScreens)
{
    SceneController& scenes = *SceneController::getInstance();
    wiring->facade().setVtlINI(inihelper::KEY_REGION, "TR", inihelper::SECTION_COMMON);
    scenes.setBrandNumber(1);
    scenes.setProperty("nCurrentLanguage", "en_US");
    scenarioTestCompare& compare = *scenarioTestCompare::getInstance();
    compare.setStartUp(false);
    std::string region, brand, language, name;
    compare.getRegionBrandLangFileName(region, brand, language, name);
    EXPECT_EQ(region, "TR");
    EXPECT_EQ(brand, "TV");
    EXPECT_EQ(language, "E1");
    EXPECT_EQ(name, "TR_TV_E1_scenario");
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
