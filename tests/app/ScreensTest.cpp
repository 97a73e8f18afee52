// The program's pages on the offscreen platform: every page of the resources loads without a QML
// warning, each scene comes up in its layer of the root page, and the pages' scene ids are the
// scene controller's.
#include "SceneIdList.h"
#include "ScreensSupport.h"

#include "app/ScenePages.h"
#include "app/URL.h"
#include "app/scenecontroller/FolderStatus.h"
#include "app/scenecontroller/SceneController.h"
#include "core/region/Region.h"
#include "domain/SceneIds.h"
#include "managers/login/LoginConstants.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/update/RunStatus.h"
#include "managers/update/UpdateManager.h"
#include "support/Eventually.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using apptest::sceneIds;
using screenstest::Warnings;

// The pages and popups of the resources (not the root page, not the components).
std::vector<QString> resourcePages()
{
    std::vector<QString> pages;
    QDirIterator files(":/qml", {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.startsWith(":/qml/scene/") || path.startsWith(":/qml/popup/")) pages.push_back(path);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

QString pageOf(int sceneId, int region, bool onlineMaps = false)
{
    PageContext context;
    context.region = region;
    context.supportOnlineMap = onlineMaps;
    context.onlineNaviEnable = onlineMaps;
    return scenepages::pageOf(sceneId, context).page;
}

bool inResources(QString const& page)
{
    return page.startsWith("qrc:") && QFile::exists(page.mid(3));
}

class ScreensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sEngine = new screenstest::ProfileEngine("US"); }
    static void TearDownTestSuite() { delete sEngine; }
    void SetUp() override { Warnings::take(); }

    static QQmlEngine* engine() { return sEngine->engine().engine(); }

    // Runs the queued calls and deletes the pages the root page let go (no event loop runs here to
    // delete them: left alive, every one of them would follow every later change).
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The object name of what the root page shows for a scene in its layer: the top popup, the
    // settings page or the top page.
    static QString shown(QObject& root, bool popup, bool settings = false)
    {
        if (settings) {
            auto* layer = root.findChild<QQuickItem*>("settingsLayer");
            QObject* item = layer ? layer->property("item").value<QObject*>() : nullptr;
            return item ? "settings" + item->property("sceneId").toString() : QString();
        }
        if (popup) {
            auto* layer = root.findChild<QQuickItem*>("popupLayer");
            const QList<QQuickItem*> popups = layer ? layer->childItems() : QList<QQuickItem*>();
            return popups.isEmpty() ? QString() : popups.back()->objectName();
        }
        QObject* stack = root.findChild<QObject*>("pageStack");
        auto* top = stack ? stack->property("currentItem").value<QObject*>() : nullptr;
        return top ? top->objectName() : QString();
    }

    static screenstest::ProfileEngine* sEngine;
    Warnings mWarnings;
};

screenstest::ProfileEngine* ScreensTest::sEngine = nullptr;

TEST_F(ScreensTest, EveryPageLoadsWithoutAWarning)
{
    const std::vector<QString> pages = resourcePages();
    ASSERT_GT(pages.size(), 40u);
    QQuickWindow window;
    window.resize(1280, 800);
    for (const QString& page : pages) {
        QQmlComponent component(engine(), QUrl("qrc" + page));
        ASSERT_TRUE(component.isReady()) << page.toStdString() << ": " << component.errorString().toStdString();
        QObject* made = component.beginCreate(engine()->rootContext());
        ASSERT_TRUE(made) << page.toStdString();
        auto* item = qobject_cast<QQuickItem*>(made);
        ASSERT_TRUE(item) << page.toStdString();
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(1280, 800));
        component.completeCreate();
        settle();
        delete made;
        settle();
        EXPECT_EQ(Warnings::take(), "") << page.toStdString();
    }
}

// The page folders hold the table's screens and popups and nothing else.
TEST_F(ScreensTest, ThePageFoldersHoldTheTablesPages)
{
    int screens = 0;
    int popups = 0;
    for (const QString& page : resourcePages())
        ++(page.startsWith(":/qml/popup/") ? popups : screens);
    EXPECT_EQ(screens, 24);
    EXPECT_EQ(popups, 82);
}

TEST_F(ScreensTest, EachSceneComesUpInItsLayer)
{
    SceneController& scenes = *SceneController::getInstance();
    std::unique_ptr<QObject> root = screenstest::makeRoot(sEngine->engine());
    ASSERT_TRUE(root);
    int checked = 0;
    // A plain region, one with the three-step pages and online maps (the sub-region page, only in
    // US and EU), and Korea (its own terms page). Every id with a page has it in the resources;
    // the ids without one load nothing.
    std::vector<int> ids = sceneIds();
    ids.push_back(100);
    ids.push_back(60000);
    ids.push_back(70000);
    struct Pass {
        int region;
        bool onlineMaps;
    };
    for (const Pass pass : {Pass{REGION_CA, false}, Pass{REGION_US, true}, Pass{REGION_KR, false}}) {
        scenes.setRegionNumber(pass.region);
        scenes.setSupportOnlineMap(pass.onlineMaps);
        scenes.setProperty("nOnlineNaviEnable", pass.onlineMaps);
        for (const int id : ids) {
            const QString page = pageOf(id, pass.region, pass.onlineMaps);
            if (id == SCENE_HOME) continue;
            scenes.sendCurrentViewMode(SCENE_HOME);
            settle();
            if (page.isEmpty()) {
                EXPECT_TRUE(id == 27 || id == 28 || id == 29 || (id == 100 && pass.region != REGION_US))
                    << id << " has no page";
                scenes.sendCurrentViewMode(id);
                settle();
                EXPECT_EQ(root->findChild<QObject*>("pageStack")->property("depth").toInt(), 0) << id;
                EXPECT_EQ(root->property("popups").toList().size(), 0) << id;
                Warnings::take();
                continue;
            }
            EXPECT_TRUE(inResources(page)) << id << " " << page.toStdString();
            scenes.sendCurrentViewMode(id);
            const bool settings = page.endsWith("/Settings.qml");
            const bool popup = page.contains("popup");
            const QString expected = (settings ? "settings" : popup ? "popup" : "page") + QString::number(id);
            EXPECT_TRUE(testsupport::eventually([&] {
                QCoreApplication::processEvents();
                return shown(*root, popup, settings) == expected;
            })) << id << " " << page.toStdString() << " shows " << shown(*root, popup, settings).toStdString();
            EXPECT_EQ(Warnings::take(), "") << id << " " << page.toStdString();
            ++checked;
        }
    }
    scenes.setSupportOnlineMap(false);
    scenes.setProperty("nOnlineNaviEnable", false);
    EXPECT_GT(checked, 300);
    // Home empties the stack again.
    scenes.sendCurrentViewMode(SCENE_HOME);
    settle();
    EXPECT_EQ(root->findChild<QObject*>("pageStack")->property("depth").toInt(), 0);
    EXPECT_EQ(Warnings::take(), "");
}

TEST_F(ScreensTest, TheBackKeyFollowsTheControllersTarget)
{
    SceneController& scenes = *SceneController::getInstance();
    std::unique_ptr<QObject> root = screenstest::makeRoot(sEngine->engine());
    ASSERT_TRUE(root);
    QObject* stack = root->findChild<QObject*>("pageStack");
    scenes.setRegionNumber(REGION_CA);
    const auto waitFor = [&](QString const& name, bool popup) {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return shown(*root, popup) == name;
        });
    };
    // The SD-card guide's back key leads to the selected-vehicle page, in place of the top page.
    scenes.sendCurrentViewMode(SCENE_VEHICLE_SELECT);
    scenes.sendCurrentViewMode(SCENE_VEHICLE_SELECT_INFO);
    scenes.sendCurrentViewMode(SCENE_UPDATE_SD_CARD_INFO);
    ASSERT_TRUE(waitFor("popup4", true));
    const int depth = stack->property("depth").toInt();
    scenes.sendGotoBack(SCENE_UPDATE_SD_CARD_INFO);
    EXPECT_TRUE(waitFor("page2", false));
    EXPECT_EQ(stack->property("depth").toInt(), depth);
    EXPECT_EQ(scenes.getSceneID(), SCENE_VEHICLE_SELECT);
    EXPECT_EQ(Warnings::take(), "");
}

// A page that returns to the scene before it (the stop question's "go on", leaving the settings)
// shows that scene's page again, not the page being left.
TEST_F(ScreensTest, AReturnShowsThePageReturnedTo)
{
    SceneController& scenes = *SceneController::getInstance();
    std::unique_ptr<QObject> root = screenstest::makeRoot(sEngine->engine());
    ASSERT_TRUE(root);
    scenes.setRegionNumber(REGION_CA);
    struct Return {
        std::vector<int> shows; // the last one is the page that returns
        int back;
        const char* call;
    };
    const Return rows[] = {
        {{SCENE_UPDATE_DOWNLOAD, SCENE_UPDATE_STOP_CHECK}, SCENE_UPDATE_DOWNLOAD, "primaryClicked"},
        // The settings keep the scene they were opened from as the one to return to.
        {{SCENE_VEHICLE_SELECT_INFO, SCENE_UPDATE_SD_CARD_INFO, SCENE_SETTINGS}, SCENE_VEHICLE_SELECT_INFO, "leave"},
    };
    for (const Return& row : rows) {
        for (const int id : row.shows)
            scenes.sendCurrentViewMode(id);
        const bool settings = row.shows.back() == SCENE_SETTINGS;
        const QString leaving = (settings ? "settings" : "page") + QString::number(row.shows.back());
        ASSERT_TRUE(testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return shown(*root, false, settings) == leaving;
        })) << leaving.toStdString();
        QObject* page = settings
                            ? root->findChild<QQuickItem*>("settingsLayer")->property("item").value<QObject*>()
                            : root->findChild<QObject*>("pageStack")->property("currentItem").value<QObject*>();
        ASSERT_TRUE(page);
        ASSERT_TRUE(QMetaObject::invokeMethod(page, row.call)) << row.call;
        const QString back = "page" + QString::number(row.back);
        EXPECT_TRUE(testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return shown(*root, false) == back && shown(*root, false, true).isEmpty() &&
                   root->property("popups").toList().isEmpty();
        })) << leaving.toStdString() << " left for " << shown(*root, false).toStdString() << " "
            << shown(*root, false, true).toStdString();
        EXPECT_EQ(scenes.getSceneID(), row.back);
        QObject* top = root->findChild<QObject*>("pageStack")->property("currentItem").value<QObject*>();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->property("sceneId").toInt(), row.back);
    }
    EXPECT_EQ(Warnings::take(), "");
}

// A page the root page brings back from below another shows the current state: the drive page of
// one vehicle, the list over it, then the drive page for another vehicle.
TEST_F(ScreensTest, APageShownAgainShowsTheCurrentVehicle)
{
    SceneController& scenes = *SceneController::getInstance();
    std::unique_ptr<QObject> root = screenstest::makeRoot(sEngine->engine());
    ASSERT_TRUE(root);
    scenes.setRegionNumber(REGION_CA);
    const auto pageTitle = [&] {
        QObject* stack = root->findChild<QObject*>("pageStack");
        auto* top = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
        QObject* title = top ? top->findChild<QObject*>("pageTitle") : nullptr;
        return title ? title->property("text").toString().toStdString() : std::string();
    };
    for (const char* name : {"Unit 2", "Unit 3"}) {
        VehicleInfo vehicle;
        vehicle.deviceName = vehicle.deviceNameEng = name;
        scenes.setSelectedVehicle(vehicle, {}, 0);
        EXPECT_TRUE(testsupport::eventually([&] {
            settle();
            return shown(*root, false) == "page3" && pageTitle() == name;
        })) << name << ": " << shown(*root, false).toStdString() << " " << pageTitle();
        scenes.sendCurrentViewMode(SCENE_VEHICLE_SELECT);
        ASSERT_TRUE(testsupport::eventually([&] {
            settle();
            return shown(*root, false) == "page2";
        }));
    }
    EXPECT_EQ(Warnings::take(), "");
}

// The scene events a manager would get.
class SceneEvents : public IHSceneListener {
public:
    void onSceneState(int mask, int event) override { events.push_back({mask, event}); }
    std::vector<std::pair<int, int>> events;
};

TEST_F(ScreensTest, TheLoadingPopupTellsTheVehicleManagerOnceTheSignInTypeIsSet)
{
    SceneController& scenes = *SceneController::getInstance();
    std::unique_ptr<QObject> root = screenstest::makeRoot(sEngine->engine());
    ASSERT_TRUE(root);
    // The listener stays registered, with no bits, once the test is over.
    static SceneEvents vehicles;
    scenes.setEventListener(&vehicles);
    scenes.subscribeEvent(32, &vehicles);
    scenes.sendCurrentViewMode(SCENE_LOGIN);
    scenes.sendCurrentViewMode(SCENE_LOADING);
    settle();
    ASSERT_EQ(shown(*root, true), "popup11");
    EXPECT_TRUE(vehicles.events.empty());
    // Not signed in yet: nothing; a guest's sign-in: login complete (sub-state 100, OK), once.
    scenes.setLoginType(0);
    settle();
    EXPECT_TRUE(vehicles.events.empty());
    scenes.setLoginType(2);
    scenes.setLoginType(2);
    settle();
    const std::vector<std::pair<int, int>> once = {{32, 100}};
    EXPECT_EQ(vehicles.events, once);
    scenes.subscribeEvent(0, &vehicles);
    scenes.setLoginType(0);
    scenes.sendCurrentViewMode(SCENE_HOME);
    settle();
    EXPECT_EQ(Warnings::take(), "");
}

// Korea's guest guide: going on as a guest is the guest sign-in, Back returns to the sign-in page
// with nothing sent, and the guide starts with the e-mail and the 30-day choice cleared.
TEST_F(ScreensTest, TheGuestGuideGoesOnAsAGuest)
{
    SceneController& scenes = *SceneController::getInstance();
    std::unique_ptr<QObject> root = screenstest::makeRoot(sEngine->engine());
    ASSERT_TRUE(root);
    static SceneEvents signIn;
    scenes.setEventListener(&signIn);
    scenes.subscribeEvent(LOGINM, &signIn);
    scenes.setRegionNumber(REGION_KR);
    const auto guide = [&] {
        scenes.setProperty("nAccountEMail", "someone@example.com");
        scenes.setProperty("nJoinInfo", true);
        scenes.sendCurrentViewMode(SCENE_LOGIN);
        scenes.sendCurrentViewMode(SCENE_REGISTRATION);
        settle();
        auto* popup = root->findChild<QQuickItem*>("popup30");
        EXPECT_TRUE(popup);
        EXPECT_EQ(scenes.property("nAccountEMail").toString(), "");
        EXPECT_FALSE(scenes.property("nJoinInfo").toBool());
        return popup;
    };
    struct Choice {
        const char* signal;
        std::vector<std::pair<int, int>> events;
    };
    for (const Choice& choice : {Choice{"rejected", {}}, Choice{"accepted", {{LOGINM, LoginConstants::NonMemberLogin}}}}) {
        signIn.events.clear();
        QQuickItem* popup = guide();
        ASSERT_TRUE(popup);
        ASSERT_TRUE(QMetaObject::invokeMethod(popup, choice.signal));
        settle();
        EXPECT_EQ(signIn.events, choice.events) << choice.signal;
        EXPECT_TRUE(root->property("popups").toList().isEmpty()) << choice.signal;
        EXPECT_EQ(shown(*root, false), "page1") << choice.signal;
    }
    scenes.subscribeEvent(0, &signIn);
    scenes.sendCurrentViewMode(SCENE_HOME);
    settle();
    EXPECT_EQ(Warnings::take(), "");
}

// The pages name the scene ids, the run statuses, the save-folder codes and the popups' events by
// the controller's own lists (the popup table, a script library, too) and the web pages' site
// numbers by the controller's numbers.
TEST_F(ScreensTest, ThePagesNameTheControllersScenesAndSites)
{
    QQmlComponent component(engine());
    component.setData(
        "import QtQuick 2.15\n"
        "import QmlSceneController 1.0\n"
        "import \"qrc:/qml/components\"\n"
        "import \"qrc:/qml/components/SceneTexts.js\" as SceneTexts\n"
        "QtObject {\n"
        "    property var info: SystemInfo\n"
        "    function scene(name) { return SceneIds[name] }\n"
        "    function runStatus(name) { return RunStatus[name] }\n"
        "    function folderStatus(name) { return FolderStatus[name] }\n"
        "    function popupTitle(id) { var entry = SceneTexts.entry(id); return entry ? entry.title : '' }\n"
        "    function popupActions(id) { var entry = SceneTexts.entry(id);\n"
        "        return entry ? entry.onAccept + ' ' + (entry.onReject || '') : '' }\n"
        "}",
        QUrl("qrc:/qml/SystemInfoProbe.qml"));
    std::unique_ptr<QObject> probe(component.create());
    ASSERT_TRUE(probe) << component.errorString().toStdString();
    const auto scene = [&probe](const char* name) {
        QVariant id;
        EXPECT_TRUE(QMetaObject::invokeMethod(probe.get(), "scene", Q_RETURN_ARG(QVariant, id),
                                              Q_ARG(QVariant, QString::fromLatin1(name))));
        return id;
    };
    const std::pair<const char*, int> scenes[] = {
#define VTL_SCENE_ROW(name, id) {#name, id},
        VTL_SCENE_IDS(VTL_SCENE_ROW)
#undef VTL_SCENE_ROW
        {"SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO", SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO},
        {"SCENE_SCENARIO_TEST_LOGIN", SCENE_SCENARIO_TEST_LOGIN},
        {"SCENE_API_TEST", SCENE_API_TEST},
    };
    EXPECT_EQ(std::size(scenes), sceneIds().size() + 3);
    for (const auto& [name, id] : scenes) {
        const QVariant value = scene(name);
        EXPECT_TRUE(value.isValid()) << name;
        EXPECT_EQ(value.toInt(), id) << name;
    }
    EXPECT_FALSE(scene("SCENE_CANCEL").isValid()) << "only the list's names exist";
    // The popup table is keyed by the named ids.
    const auto popupTitle = [&probe](int id) {
        QVariant title;
        EXPECT_TRUE(
            QMetaObject::invokeMethod(probe.get(), "popupTitle", Q_RETURN_ARG(QVariant, title), Q_ARG(QVariant, id)));
        return title.toString().toStdString();
    };
    EXPECT_EQ(popupTitle(SCENE_LOGIN_NETWORK_ERROR), "LID_PC_10200_01");
    EXPECT_EQ(popupTitle(SCENE_SETTINGS_REGION_TERMS_CHANGE_INFO), "LID_PC_50620_05");
    EXPECT_EQ(popupTitle(SCENE_HOME), "");
    // The popups' events are the managers' named numbers.
    const auto popupActions = [&probe](int id) {
        QVariant actions;
        EXPECT_TRUE(QMetaObject::invokeMethod(probe.get(), "popupActions", Q_RETURN_ARG(QVariant, actions),
                                              Q_ARG(QVariant, id)));
        return actions.toString().toStdString();
    };
    const std::pair<int, const char*> events[] = {
        {SCENE_LOGIN_NETWORK_ERROR, "login:7 close"},
        {SCENE_VEHICLE_REMOVABLE_STORAGE_MEDIUM_SELECTION, "vehicle:911 close"},
        {SCENE_DOWNLOAD_INFO, "vehicle:1600 "},
        {SCENE_AUTHENTICATED_VEHICLE, "vehicle:1000 "},
        {SCENE_SEARCH_VERSION, "vehicle:1300 "},
        {SCENE_TOP_MODEL_VEHICLE, "vehicle:1400 "},
        {SCENE_OTHER_BRAND_VEHICLE_INFO, "vehicle:1100 vehicle:1101"},
        {SCENE_NEW_MAP, "vehicle:1200 "},
        {SCENE_NETWORK_INFO, "vehicle:1502 vehicle:1501"},
        {SCENE_NOTICE_UPDATE_END, "vehicle:913 "},
        {SCENE_NETWORK_NOTICE_UPDATE_END_ERROR, "vehicle:907 close"},
    };
    for (const auto& [id, actions] : events)
        EXPECT_EQ(popupActions(id), actions) << id;

    // The run statuses and the save-folder codes by their C++ lists.
    const auto named = [&probe](const char* function, const char* name) {
        QVariant value;
        EXPECT_TRUE(QMetaObject::invokeMethod(probe.get(), function, Q_RETURN_ARG(QVariant, value),
                                              Q_ARG(QVariant, QString::fromLatin1(name))));
        return value;
    };
    const std::tuple<const char*, const char*, int> numbers[] = {
#define VTL_RUN_STATUS_ROW(name, value) {"runStatus", #name, value},
        VTL_RUN_STATUSES(VTL_RUN_STATUS_ROW)
#undef VTL_RUN_STATUS_ROW
#define VTL_FOLDER_STATUS_ROW(name, value) {"folderStatus", #name, value},
        VTL_FOLDER_STATUSES(VTL_FOLDER_STATUS_ROW)
#undef VTL_FOLDER_STATUS_ROW
    };
    for (const auto& [function, name, number] : numbers) {
        const QVariant value = named(function, name);
        EXPECT_TRUE(value.isValid()) << name;
        EXPECT_EQ(value.toInt(), number) << name;
    }
    // The update manager's phases are the same numbers.
    EXPECT_EQ(named("runStatus", "COMPLETE").toInt(), static_cast<int>(UpdateManager::PHASE_COMPLETE));
    EXPECT_EQ(named("runStatus", "CANCELLED").toInt(), static_cast<int>(UpdateManager::PHASE_CANCELLED));

    QObject* info = probe->property("info").value<QObject*>();
    ASSERT_TRUE(info);
    // The web pages' site numbers.
    const std::pair<const char*, int> sites[] = {
        {"siteUpdateGuide", URL::siteUpdateGuide},
        {"sitePasswordSearch", URL::sitePasswordSearch},
        {"siteAccountsJoin", URL::siteAccountsJoin},
        {"siteGuideFromServer", URL::siteGuideFromServer},
        {"siteCustomerCenter", URL::siteCustomerCenter},
        {"siteDealerPasswordSearch", URL::siteDealerPasswordSearch},
        {"siteDealerAccountsJoin", URL::siteDealerAccountsJoin},
        {"siteBrowserLogin", URL::siteBrowserLogin},
    };
    for (const auto& [name, number] : sites) {
        const QVariant value = info->property(name);
        EXPECT_TRUE(value.isValid()) << name;
        EXPECT_EQ(value.toInt(), number) << name;
    }
    EXPECT_EQ(Warnings::take(), "");
}

// The controls that draw their own text take the theme's body font from one place, the font they
// had when each of them named the language's face and the body size.
TEST_F(ScreensTest, ControlsTakeTheThemesBodyFont)
{
    QQmlComponent component(engine());
    component.setData("import QtQuick 2.15\n"
                      "import QtQuick.Controls 2.15\n"
                      "import FontFamilies 1.0\n"
                      "import \"qrc:/qml/components\"\n"
                      "Item {\n"
                      "    TextField { objectName: 'themed'; font: Fonts.body }\n"
                      "    TextField {\n"
                      "        objectName: 'spelled'\n"
                      "        font.family: FontFamilies.family(SceneController.nFontInfo)\n"
                      "        font.pixelSize: 15\n"
                      "    }\n"
                      "}",
                      QUrl("qrc:/qml/FontProbe.qml"));
    std::unique_ptr<QObject> probe(component.create());
    ASSERT_TRUE(probe) << component.errorString().toStdString();
    const auto font = [&probe](const char* name) {
        QObject* field = probe->findChild<QObject*>(name);
        return field ? field->property("font").value<QFont>() : QFont();
    };
    EXPECT_FALSE(font("themed").family().isEmpty());
    EXPECT_EQ(font("themed").pixelSize(), 15);
    EXPECT_EQ(font("themed"), font("spelled"));
    EXPECT_EQ(font("themed").resolve(), font("spelled").resolve());
    EXPECT_EQ(Warnings::take(), "");
}

} // namespace
