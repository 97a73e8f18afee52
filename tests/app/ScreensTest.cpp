// The program's pages on the offscreen platform: every page of the resources loads without a QML
// warning, each scene comes up in its layer of the root page, and the pages' scene ids are the
// scene controller's.
#include "app/AppEngine.h"
#include "app/SceneController.h"
#include "core/region/Region.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"
#include "scenes/ScenePages.h"
#include "support/Eventually.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex gLock;
std::vector<std::string> gWarnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    std::lock_guard<std::mutex> lock(gLock);
    gWarnings.push_back(text.toStdString());
}

std::vector<std::string> takeWarnings()
{
    std::lock_guard<std::mutex> lock(gLock);
    std::vector<std::string> taken;
    taken.swap(gWarnings);
    return taken;
}

std::string joined(std::vector<std::string> const& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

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

std::vector<int> sceneIds()
{
    std::vector<int> ids;
#define VTL_COLLECT(name, id) ids.push_back(id);
    VTL_SCENE_IDS(VTL_COLLECT)
#undef VTL_COLLECT
    return ids;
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
    static void SetUpTestSuite()
    {
        sFacade = HPlatformInterface::create().release();
        sFacade->setVtlINI(inihelper::KEY_REGION, "US", inihelper::SECTION_COMMON);
        sFacade->setVtlINI(inihelper::KEY_BRAND, "CV", inihelper::SECTION_COMMON);
        sFacade->setVtlINI(inihelper::KEY_CURRENT_LANGUAGE, "en_US", inihelper::SECTION_COMMON);
        sEngine = new AppEngine();
        sEngine->initialize(nullptr, *sFacade);
    }
    static void TearDownTestSuite()
    {
        delete sEngine;
        sFacade->release();
        delete sFacade;
    }
    void SetUp() override
    {
        takeWarnings();
        mPrevious = qInstallMessageHandler(collectWarnings);
    }
    void TearDown() override { qInstallMessageHandler(mPrevious); }

    // The root page, made in the engine's root context.
    std::unique_ptr<QObject> makeRoot()
    {
        QQmlComponent component(sEngine->engine(), QUrl("qrc:/qml/VtlHome.qml"));
        std::unique_ptr<QObject> root(component.create());
        EXPECT_TRUE(root) << component.errorString().toStdString();
        return root;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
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

    static HPlatformInterface* sFacade;
    static AppEngine* sEngine;
    QtMessageHandler mPrevious = nullptr;
};

HPlatformInterface* ScreensTest::sFacade = nullptr;
AppEngine* ScreensTest::sEngine = nullptr;

TEST_F(ScreensTest, EveryPageLoadsWithoutAWarning)
{
    const std::vector<QString> pages = resourcePages();
    ASSERT_GT(pages.size(), 40u);
    QQuickWindow window;
    window.resize(1280, 800);
    for (const QString& page : pages) {
        QQmlComponent component(sEngine->engine(), QUrl("qrc" + page));
        ASSERT_TRUE(component.isReady()) << page.toStdString() << ": " << component.errorString().toStdString();
        QObject* made = component.beginCreate(sEngine->engine()->rootContext());
        ASSERT_TRUE(made) << page.toStdString();
        auto* item = qobject_cast<QQuickItem*>(made);
        ASSERT_TRUE(item) << page.toStdString();
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(1280, 800));
        component.completeCreate();
        settle();
        delete made;
        settle();
        EXPECT_EQ(joined(takeWarnings()), "") << page.toStdString();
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
    EXPECT_EQ(popups, 81);
}

TEST_F(ScreensTest, EachSceneComesUpInItsLayer)
{
    SceneController& scenes = *SceneController::getInstance();
    std::unique_ptr<QObject> root = makeRoot();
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
                takeWarnings();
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
            EXPECT_EQ(joined(takeWarnings()), "") << id << " " << page.toStdString();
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
    EXPECT_EQ(joined(takeWarnings()), "");
}

TEST_F(ScreensTest, ThePagesSceneIdsAreTheControllers)
{
    QQmlComponent component(sEngine->engine());
    component.setData("import QtQuick 2.15\nimport \"qrc:/qml/components\"\nQtObject { property var info: SystemInfo }",
                      QUrl("qrc:/qml/SystemInfoProbe.qml"));
    std::unique_ptr<QObject> probe(component.create());
    ASSERT_TRUE(probe) << component.errorString().toStdString();
    QObject* info = probe->property("info").value<QObject*>();
    ASSERT_TRUE(info);
    int scenesNamed = 0;
    const QMetaObject* meta = info->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        if (!name.startsWith("scene_")) continue;
        const int id = meta->property(i).read(info).toInt();
        const std::string logName = SceneController::getSceneNameStr(id);
        if (logName == std::to_string(id)) {
            // The three ids without a log name.
            EXPECT_TRUE(id == 100 || id == 60000 || id == 70000) << name.toStdString();
        } else {
            EXPECT_EQ("SCENE_" + name.mid(6).toStdString(), logName);
            ++scenesNamed;
        }
    }
    EXPECT_EQ(scenesNamed, static_cast<int>(sceneIds().size()));
    EXPECT_EQ(joined(takeWarnings()), "");
}

} // namespace
