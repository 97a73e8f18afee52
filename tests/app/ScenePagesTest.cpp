/*
 * Checks the pure rules behind screen changes: which QML page a scene id shows in a region, what
 * is recorded when the view changes, where "back" leads, and which online-map choices an
 * unfinished download leaves. The page, record and back rules get all their input as arguments, so
 * the tests walk through tables of ids and regions without a controller or a QML engine. Only the
 * online choices read a file, which the test writes to a temporary folder.
 */
#include "app/ScenePages.h"
#include "SceneIdList.h"
#include "core/region/Region.h"
#include "app/OnlineChoices.h"
#include "app/SceneNavigation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The regions the page rules tell apart: the "_new" regions, CA, another one and none.
const std::vector<int> kRegions = {REGION_KR, REGION_US, REGION_EU, REGION_CA, 4, -1};

// CA, 4 and -1 fall on the other side, so the loops over kRegions meet both page variants.
bool newRegion(int region)
{
    return region == REGION_KR || region == REGION_US || region == REGION_EU;
}

// With the defaults the online map is off, so id 3 gives its ordinary page. Tests that need the
// restoresOnlineChoices flag call scenepages::pageOf() themselves, as this helper returns only the
// page.
QString pageOf(int sceneId, int region, bool onlineMap = false, bool onlineNavi = false, bool noSubRegion = true)
{
    PageContext context;
    context.region = region;
    context.supportOnlineMap = onlineMap;
    context.onlineNaviEnable = onlineNavi;
    context.subRegionNumberEmpty = noSubRegion;
    return scenepages::pageOf(sceneId, context).page;
}

TEST(ScenePagesTest, EveryNamedIdHasItsNameAndAPageButTheSavePathSteps)
{
    const std::vector<int> ids = apptest::sceneIds();
    EXPECT_EQ(ids.size(), 107u);
    // A set drops duplicates, so equal sizes prove that no two names share an id.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    for (int id : ids) {
        // rfind() with position 0 matches only at the start. An id without a name gives its number
        // as text, such as "78", and would fail here.
        EXPECT_EQ(sceneIdName(id).rfind("SCENE_", 0), 0u) << id;
        for (int region : kRegions) {
            const QString page = pageOf(id, region);
            // These three ids are steps without a page of their own, in every region; a page given
            // to one of them has to change this list too.
            if (id == SCENE_SAVE_PATH || id == SCENE_SAVE_PATH_HARDDISK_COMFIRMATION ||
                id == SCENE_SAVE_PATH_REMOVABLEDISK_FORMAT_COMFIRMATION) {
                EXPECT_TRUE(page.isEmpty()) << id;
                continue;
            }
            EXPECT_TRUE(page == "qrc:/qml/VtlHome.qml" || page.startsWith("qrc:/qml/scene/") ||
                        page.startsWith("qrc:/qml/popup/"))
                << id << " " << page.toStdString();
            EXPECT_TRUE(page.endsWith(".qml")) << id;
        }
    }
    EXPECT_EQ(sceneIdName(SCENE_LOGIN_SYSTEM_ERROR_QUIT), "SCENE_LOGIN_SYSTEM_ERROR_QUIT");
    for (int unnamed : {78, 93, 94, 97, 98, 100, 150, 50624, 60000, 70000, -7})
        EXPECT_EQ(sceneIdName(unnamed), std::to_string(unnamed));
}

TEST(ScenePagesTest, ValuesThatAreNoSceneIdsHaveNoPage)
{
    // Several of these values lie between or next to real ids, so a rule that tests a range
    // instead of single ids would fail here.
    for (int value : {78, 93, 94, 97, 98, 101, 150, 199, 202, 50624, 12345, -1})
        for (int region : kRegions)
            EXPECT_TRUE(pageOf(value, region).isEmpty()) << value;
    EXPECT_EQ(pageOf(SCENE_SCENARIO_TEST_LOGIN, -1), "qrc:/qml/scene/ScenarioTestLogin.qml");
    EXPECT_EQ(pageOf(SCENE_API_TEST, REGION_KR), "qrc:/qml/scene/ApiTest.qml");
}

// The ids with a "_new" page take it in KR, US and EU only; every other id's page is the same in
// every region, but for the terms popup (Korean in KR) and the rule ids 3 and 100.
TEST(ScenePagesTest, RegionVariants)
{
    struct Variant {
        int id;
        const char* page;
        const char* newPage;
    };
    // Id 6 is the exception in the pattern: its new page is the selected-vehicle page, not a
    // "_new" form of UpdateSavePath. Ids 7 and 71 share their pages, as do 65 and 79.
    const Variant variants[] = {
        {2, "qrc:/qml/scene/VehicleInfoList.qml", "qrc:/qml/scene/VehicleInfoList_new.qml"},
        {6, "qrc:/qml/scene/UpdateSavePath.qml", "qrc:/qml/scene/SelectedVehicleinfo_new.qml"},
        {7, "qrc:/qml/scene/UpdateDownload.qml", "qrc:/qml/scene/UpdateDownload_new.qml"},
        {71, "qrc:/qml/scene/UpdateDownload.qml", "qrc:/qml/scene/UpdateDownload_new.qml"},
        {8, "qrc:/qml/scene/UpdateDownloadComplete.qml", "qrc:/qml/scene/UpdateDownloadComplete_new.qml"},
        {65, "qrc:/qml/scene/PortableDeviceCopy.qml", "qrc:/qml/scene/PortableDeviceCopy_new.qml"},
        {79, "qrc:/qml/scene/PortableDeviceCopy.qml", "qrc:/qml/scene/PortableDeviceCopy_new.qml"},
        {3, "qrc:/qml/scene/SelectedVehicleinfo.qml", "qrc:/qml/scene/SelectedVehicleinfo_new.qml"},
    };
    // Ids checked here are collected so that the loop over all ids below can skip them and demand
    // the same page in every region from the rest.
    std::set<int> variantIds;
    for (const Variant& variant : variants) {
        variantIds.insert(variant.id);
        for (int region : kRegions)
            EXPECT_EQ(pageOf(variant.id, region), newRegion(region) ? variant.newPage : variant.page)
                << variant.id << " in " << region;
    }
    for (int region : kRegions)
        EXPECT_EQ(pageOf(SCENE_SETTINGS_TERMS, region), region == REGION_KR
                                                            ? "qrc:/qml/popup/SettingsTermsAndConditionsKor.qml"
                                                            : "qrc:/qml/popup/SettingsTermsAndConditions.qml");
    variantIds.insert({SCENE_SETTINGS_TERMS, SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO});
    for (int id : apptest::sceneIds()) {
        if (variantIds.count(id)) continue;
        // CA serves as the reference because it takes the plain pages. An id that gains a regional
        // page fails here until it is added to the variants.
        for (int region : kRegions)
            EXPECT_EQ(pageOf(id, region), pageOf(id, REGION_CA)) << id;
    }

    // Several ids share one page, so the page alone does not tell which scene is shown.
    for (int id : {12, 13, 24, 25})
        EXPECT_EQ(pageOf(id, REGION_US), "qrc:/qml/scene/UpdateDownloadCancel.qml");
    for (int id : {26, 88})
        EXPECT_EQ(pageOf(id, REGION_US), "qrc:/qml/popup/UpdateDownloadError.qml");
    EXPECT_EQ(pageOf(SCENE_HOME, REGION_US), "qrc:/qml/VtlHome.qml");
    EXPECT_EQ(pageOf(SCENE_LOGIN_SYSTEM_ERROR_QUIT, 4), "qrc:/qml/popup/LoginSystemError2.qml");
}

// Scene 3 with the online map, and 100, the sub-region page of EU and US.
TEST(ScenePagesTest, OnlineMapPages)
{
    const QString subRegionPage = "qrc:/qml/scene/SelectedSubRegionOnlineVehicleinfo_new.qml";
    for (int region : kRegions) {
        const bool onlineRegion = region == REGION_EU || region == REGION_US;
        PageContext context;
        context.region = region;
        context.supportOnlineMap = true;
        context.onlineNaviEnable = true;
        // This first lookup leaves subRegionNumberEmpty at its default. KR is a "_new" region but
        // not an online one, so it keeps its ordinary page for scene 3.
        const ScenePage three = scenepages::pageOf(SCENE_VEHICLE_SELECT_INFO, context);
        EXPECT_EQ(three.page, onlineRegion ? subRegionPage : pageOf(3, region)) << region;
        EXPECT_EQ(three.restoresOnlineChoices, onlineRegion);
        // Once a sub-region number is present, scene 3 returns to its ordinary page even in EU and
        // US, and no choices are restored.
        context.subRegionNumberEmpty = false;
        EXPECT_EQ(scenepages::pageOf(SCENE_VEHICLE_SELECT_INFO, context).page, pageOf(3, region));
        EXPECT_FALSE(scenepages::pageOf(SCENE_VEHICLE_SELECT_INFO, context).restoresOnlineChoices);

        // The context still holds a sub-region number here, yet 100 shows the sub-region page in
        // EU and US: unlike scene 3 it does not depend on that number. Elsewhere it has no page at
        // all.
        const ScenePage hundred = scenepages::pageOf(SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO, context);
        EXPECT_EQ(hundred.page, onlineRegion ? subRegionPage : QString()) << region;
        EXPECT_EQ(hundred.restoresOnlineChoices, onlineRegion);
    }
    // Map support alone is not enough; without onlineNaviEnable scene 3 stays on the ordinary
    // page.
    EXPECT_EQ(pageOf(3, REGION_EU, true, false), "qrc:/qml/scene/SelectedVehicleinfo_new.qml");
}

TEST(ScenePagesTest, RecordRule)
{
    using scenenavigation::viewChangeOf;
    // The first argument is the screen to be shown, the second the one being left. These targets
    // are not recorded when they are opened from screen 2.
    for (int settings : {31, 34, 35, 72, 73, 74, 500, 501})
        EXPECT_FALSE(viewChangeOf(settings, 2).record);
    // The settings screen records the screen it is opened from, not a popup the user closed.
    EXPECT_TRUE(viewChangeOf(10, 2).record);
    EXPECT_TRUE(viewChangeOf(10, 8).record);
    EXPECT_FALSE(viewChangeOf(10, 39).record);
    EXPECT_FALSE(viewChangeOf(10, 37).record);
    EXPECT_FALSE(viewChangeOf(32, 2).record);
    EXPECT_EQ(viewChangeOf(32, 2).extra, ViewChange::LoadSettingDocs);
    // Recording and the extra action are separate results: these screens are recorded and also
    // clear the started download, while 32 above loads the setting documents without being
    // recorded.
    for (int clears : {2, 4, 5, 6}) {
        EXPECT_TRUE(viewChangeOf(clears, 3).record);
        EXPECT_EQ(viewChangeOf(clears, 3).extra, ViewChange::ClearStartDownload);
    }
    EXPECT_EQ(viewChangeOf(1, 2).extra, ViewChange::EndDeeplinkRun);
    // Closing with 99 depends on the screen being left: from settings (10) nothing is recorded or
    // logged, from screen 2 both happen.
    EXPECT_FALSE(viewChangeOf(99, 10).record);
    EXPECT_EQ(viewChangeOf(99, 10).extra, ViewChange::None);
    EXPECT_TRUE(viewChangeOf(99, 2).record);
    EXPECT_EQ(viewChangeOf(99, 2).extra, ViewChange::LogClose);
    EXPECT_FALSE(viewChangeOf(1, 10).record);
    EXPECT_FALSE(viewChangeOf(3, 11).record);
    // A value that is no scene id is still recorded; the rule excludes particular ids instead of
    // listing the allowed ones.
    EXPECT_TRUE(viewChangeOf(12345, 3).record);
}

TEST(ScenePagesTest, BackTable)
{
    // One case of "back": current and before are the screen shown and the one before it, region
    // picks the page variant, and the last three fields are the expected result.
    struct Row {
        int current;
        int before;
        int region;
        const char* page;
        int target;
        bool setsScene;
    };
    // Screen 2 depends on where it was reached from: before 3 or 100 gives target 1, 40 gives
    // target 2, and 1 or 8 give target 0 with different pages. For 12 the page is empty although
    // setsScene is true, so an empty page does not mean that nothing is set. With current 5 the
    // page is empty and setsScene is false.
    const Row rows[] = {
        {0, 5, REGION_CA, "qrc:/qml/VtlHome.qml", 0, false},
        {1, 5, REGION_CA, "qrc:/qml/VtlHome.qml", 0, false},
        {99, 5, REGION_CA, "qrc:/qml/VtlHome.qml", 0, false},
        {50623, 5, REGION_CA, "qrc:/qml/VtlHome.qml", 0, false},
        {2, 1, REGION_CA, "qrc:/qml/scene/VehicleInfoList.qml", 0, true},
        {2, 3, REGION_EU, "qrc:/qml/scene/VehicleInfoList_new.qml", 1, true},
        {2, 100, REGION_CA, "qrc:/qml/scene/VehicleInfoList.qml", 1, true},
        {2, 8, REGION_KR, "qrc:/qml/scene/SelectedVehicleinfo_new.qml", 0, true},
        {2, 40, REGION_CA, "qrc:/qml/scene/SelectedVehicleinfo.qml", 2, true},
        {2, 12, REGION_CA, "", 0, true},
        {3, 7, -1, "qrc:/qml/scene/VehicleInfoList.qml", 1, true},
        {4, 7, REGION_US, "qrc:/qml/scene/SelectedVehicleinfo_new.qml", 2, true},
        {6, 7, 4, "qrc:/qml/scene/SelectedVehicleinfo.qml", 2, true},
        {71, 7, REGION_CA, "qrc:/qml/scene/SelectedVehicleinfo.qml", 2, true},
        {7, 7, REGION_CA, "qrc:/qml/popup/SystemUpdateInfo.qml", 2, true},
        {8, 7, REGION_CA, "qrc:/qml/popup/SystemUpdateInfo.qml", 2, true},
        {10, 7, REGION_CA, "qrc:/qml/scene/Settings.qml", 0, false},
        {25, 7, REGION_EU, "qrc:/qml/scene/SelectedVehicleinfo_new.qml", 3, false},
        {30, 7, REGION_CA, "qrc:/qml/scene/Login.qml", 1, false},
        {66, 7, REGION_CA, "qrc:/qml/scene/UpdateDownloadComplete.qml", 66, true},
        {67, 7, REGION_CA, "qrc:/qml/popup/SDCardAfterInsertConfirm.qml", 66, true},
        {68, 7, REGION_KR, "qrc:/qml/scene/UpdateDownloadComplete_new.qml", 68, true},
        {69, 7, REGION_CA, "qrc:/qml/popup/USBAfterInsertConfirm.qml", 68, true},
        {76, 7, REGION_CA, "qrc:/qml/scene/UpdateDownloadCancel.qml", 25, true},
        {80, 7, REGION_CA, "qrc:/qml/scene/AutoTestLogin.qml", 0, false},
        {95, 7, REGION_CA, "qrc:/qml/scene/AutoDownloadLogin.qml", 0, false},
        {96, 7, REGION_CA, "qrc:/qml/scene/AutoDownload.qml", 0, false},
        {100, 3, REGION_US, "qrc:/qml/scene/VehicleInfoList_new.qml", 1, true},
        {100, 2, REGION_US, "", 0, true},
        {5, 2, REGION_US, "", 0, false},
        {11, 2, REGION_US, "", 0, false},
    };
    for (const Row& row : rows) {
        const BackTarget back = scenenavigation::backTargetOf(row.current, row.before, row.region);
        // The three results are checked apart because none follows from another: target 0 occurs
        // with and without a page, and with setsScene both true and false.
        EXPECT_EQ(back.page, QString(row.page)) << row.current << " after " << row.before;
        EXPECT_EQ(back.target, row.target) << row.current << " after " << row.before;
        EXPECT_EQ(back.setsScene, row.setsScene) << row.current << " after " << row.before;
    }
}

// The choices an unfinished online-map download left: the software flag in every region, the map
// choice in EU and US only, all sub-regions when the first map line's code is the region's + "000".
TEST(ScenePagesTest, OnlineChoicesOfAnUnfinishedDownload)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("CARX.ver").toStdString();
    // Truncate makes each case start from an empty file. The QFile closes at the end of the
    // lambda, so the content is on disk before read() opens it. A failed ASSERT leaves only the
    // lambda, not the test.
    const auto write = [&path](const char* content) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    // Nothing has been written yet: a missing file counts as no unfinished download.
    EXPECT_FALSE(onlinechoices::read(path, REGION_EU).unfinished);

    // The 0 at the end of the lines marks the download as unfinished, and the "1.0" in the third
    // field of the "@" line gives downloadSW. The map line's seventh field, "EU000", is the
    // sub-region code.
    write("@|3|1.0|B|V|M|0\nMap\\EU|EU_MAP.zip|3|123|456|EU|EU000|0\n");
    const OnlineChoices korea = onlinechoices::read(path, REGION_KR);
    // The same file is read for KR first: the software choice is found, but the map line is left
    // out of the result.
    EXPECT_TRUE(korea.unfinished);
    EXPECT_TRUE(korea.downloadSW);
    EXPECT_FALSE(korea.lastMode);
    EXPECT_TRUE(korea.subRegionNumber.isEmpty());
    const OnlineChoices europe = onlinechoices::read(path, REGION_EU);
    EXPECT_TRUE(europe.lastMode);
    EXPECT_EQ(europe.subRegionNumber, "EU000");
    // "EU" followed by "000" is the code for all sub-regions, so selectedAll is set.
    EXPECT_TRUE(europe.selectedAll);

    // Two fields differ from the first file: the empty third field turns downloadSW off, and
    // "EU0001" names a single sub-region. That code begins with "EU000", so selectedAll needs a
    // comparison of the whole code, not of its start.
    write("@|3||B|V|M|0\nMap\\EU|EU_MAP.zip|3|123|456|EU|EU0001|0\n");
    const OnlineChoices one = onlinechoices::read(path, REGION_US);
    EXPECT_FALSE(one.downloadSW);
    EXPECT_EQ(one.subRegionNumber, "EU0001");
    EXPECT_FALSE(one.selectedAll);

    // With 1 at the end of both lines the download counts as finished, although the rest equals
    // the first file.
    write("@|3|1.0|B|V|M|1\nMap\\EU|EU_MAP.zip|3|123|456|EU|EU000|1\n");
    EXPECT_FALSE(onlinechoices::read(path, REGION_EU).unfinished);
}

} // namespace
