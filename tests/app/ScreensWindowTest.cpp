// The root window on a real display (Xvfb): each page of the main road in two brand themes, in
// Korean and in a right-to-left locale, grabbed as PNG files into the build folder ("screens/"); a
// blank picture or a QML warning fails the test. Keys reach the pages as a user types them.
#include "ScreensSupport.h"

#include "app/SceneController.h"
#include "core/region/Region.h"
#include "domain/SceneIds.h"
#include "domain/VehicleInfo.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using screenstest::Warnings;

// The pages of the main road, in its order.
const int kMainRoad[] = {SCENE_LOGIN,
                         SCENE_LOADING,
                         SCENE_VEHICLE_SELECT,
                         SCENE_VEHICLE_SELECT_INFO,
                         SCENE_UPDATE_SD_CARD_FORMAT_INFO,
                         SCENE_UPDATE_SAVE_PATH,
                         SCENE_UPDATE_DOWNLOAD,
                         SCENE_UPDATE_PAUSE,
                         SCENE_UPDATE_STOP_CHECK,
                         SCENE_PORTABLE_DEVICE_COPY,
                         SCENE_UPDATE_DOWNLOAD_COMPLETE,
                         SCENE_LOGIN_NETWORK_ERROR,
                         SCENE_UPDATE_ERROR};

struct Profile {
    const char* name;
    int brand;
    const char* language;
    bool mirrored;
};

const Profile kProfiles[] = {{"corvane_en_US", 2, "en_US", false},
                             {"lumeris_en_US", 0, "en_US", false},
                             {"corvane_ko_KR", 2, "ko_KR", false},
                             {"tev_ar_ME", 1, "ar_ME", true}};

// How many colours a picture holds: a blank or single-colour picture has one or two.
int colourCount(QImage const& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

class ScreensWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sEngine = new screenstest::ProfileEngine("CA"); }
    static void TearDownTestSuite() { delete sEngine; }
    void SetUp() override
    {
        Warnings::take();
        mRoot = screenstest::makeRoot(sEngine->engine());
        mWindow = qobject_cast<QQuickWindow*>(mRoot.get());
        ASSERT_TRUE(mWindow);
        mWindow->show();
        mWindow->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow));
    }
    void TearDown() override
    {
        SceneController::getInstance()->sendCurrentViewMode(SCENE_HOME);
        QTest::qWait(20);
        mRoot.reset();
    }

    void use(Profile const& profile)
    {
        SceneController& scenes = *SceneController::getInstance();
        sEngine->engine().changeLanguage(profile.language);
        scenes.sendBrandType(profile.brand);
        scenes.setLayoutMirroringEnabled(profile.mirrored);
        scenes.setRegionNumber(REGION_CA);
    }

    void show(int scene)
    {
        // A popup comes over the page it is shown on.
        static const std::map<int, int> pageBelow = {{SCENE_LOADING, SCENE_LOGIN},
                                                     {SCENE_LOGIN_NETWORK_ERROR, SCENE_LOGIN},
                                                     {SCENE_UPDATE_SD_CARD_FORMAT_INFO, SCENE_VEHICLE_SELECT_INFO},
                                                     {SCENE_UPDATE_ERROR, SCENE_UPDATE_DOWNLOAD}};
        SceneController& scenes = *SceneController::getInstance();
        scenes.sendCurrentViewMode(SCENE_HOME);
        QTest::qWait(20);
        const auto below = pageBelow.find(scene);
        if (below != pageBelow.end()) {
            scenes.sendCurrentViewMode(below->second);
            QTest::qWait(20);
        }
        scenes.sendCurrentViewMode(scene);
        // The pages take no animation; a few frames bring the new page on screen.
        QTest::qWait(150);
    }

    static QString shotFolder()
    {
        const QString folder = QDir::current().filePath("screens");
        QDir().mkpath(folder);
        return folder;
    }

    static screenstest::ProfileEngine* sEngine;
    Warnings mWarnings;
    std::unique_ptr<QObject> mRoot;
    QQuickWindow* mWindow = nullptr;
};

screenstest::ProfileEngine* ScreensWindowTest::sEngine = nullptr;

TEST_F(ScreensWindowTest, EveryMainRoadPageIsGrabbedInEachProfile)
{
    const QString folder = shotFolder();
    for (const Profile& profile : kProfiles) {
        use(profile);
        for (const int scene : kMainRoad) {
            show(scene);
            const QImage shot = mWindow->grabWindow();
            const QString file = QString("%1/%2_%3.png").arg(folder, profile.name).arg(scene, 2, 10, QChar('0'));
            ASSERT_FALSE(shot.isNull()) << file.toStdString();
            EXPECT_TRUE(shot.save(file)) << file.toStdString();
            EXPECT_GT(colourCount(shot), 8) << file.toStdString() << " looks blank";
            EXPECT_EQ(Warnings::take(), "") << profile.name << " " << scene;
        }
    }
}

TEST_F(ScreensWindowTest, EnterAndEscapeActOnTheFocusedPage)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    use(kProfiles[0]);
    SceneController& scenes = *SceneController::getInstance();
    // Escape on a popup with a cancel button closes it and leaves the page below.
    show(SCENE_VEHICLE_SELECT_INFO);
    scenes.sendCurrentViewMode(SCENE_UPDATE_SD_CARD_FORMAT_INFO);
    QTest::qWait(100);
    auto* layer = mRoot->findChild<QQuickItem*>("popupLayer");
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->childItems().size(), 1);
    // The popup's first button has the focus (the display gives the window its focus again if
    // it moved away meanwhile).
    mWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return mWindow->activeFocusItem() && mWindow->activeFocusItem()->objectName() == "popupAccept";
    }));
    QTest::keyClick(mWindow, Qt::Key_Escape);
    // (QTest's waits also run the deferred deletions.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return layer->childItems().isEmpty(); }));
    // The page below has the focus again, and Tab moves it on.
    QQuickItem* before = mWindow->activeFocusItem();
    ASSERT_TRUE(before);
    QTest::keyClick(mWindow, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mWindow->activeFocusItem() && mWindow->activeFocusItem() != before; }));
    EXPECT_EQ(Warnings::take(), "");
}

// Two vehicles of a signed-in account, each with one navigation system and its software version.
std::vector<VehicleInfo> twoVehicles()
{
    std::vector<VehicleInfo> list;
    const char* rows[][5] = {{"Kona", "Kona Navi", "EF1.0", "EF?", "KONA"}, {"Tucson", "Navi 9", "AB12.01", "AB12*", "TUCSON"}};
    for (const auto& row : rows) {
        VehicleInfo v;
        v.vehicleNameEng = v.vehicleName = row[0];
        v.deviceNameEng = v.deviceName = row[1];
        v.swVersion = row[2];
        v.swVersionIndex = row[3];
        v.modelNames = row[4];
        v.mcode = row[0];
        v.brand = "CV";
        list.push_back(v);
    }
    return list;
}

TEST_F(ScreensWindowTest, TheVehicleListFindsAVehicleByItsSoftwareVersionAsTheUserTypes)
{
    use(kProfiles[0]);
    SceneController& scenes = *SceneController::getInstance();
    scenes.setLoginVehicleList(twoVehicles());
    show(SCENE_VEHICLE_SELECT);
    QObject* stack = mRoot->findChild<QObject*>("pageStack");
    auto* page = stack->property("currentItem").value<QQuickItem*>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->property("vehicleRows").toList().size(), 2);
    EXPECT_EQ(page->property("deviceRows").toList().size(), 1);
    EXPECT_TRUE(page->property("primaryEnabled").toBool());
    mWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    auto* field = page->findChild<QQuickItem*>("searchField");
    ASSERT_TRUE(field);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }));
    // Typed as a user types it: the suggestion of the one version that begins so, then Down picks it.
    for (const char key : std::string("AB1"))
        QTest::keyClick(mWindow, key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->property("suggestionRows").toList().size() == 1; }));
    QTest::qWait(50);
    auto* suggestions = page->findChild<QQuickItem*>("suggestions");
    ASSERT_TRUE(suggestions);
    EXPECT_TRUE(suggestions->isVisible());
    EXPECT_FALSE(page->property("checkVersionList").toBool());
    mWindow->grabWindow().save(QDir::current().filePath("screens/vehicle_search.png"));
    QTest::keyClick(mWindow, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->property("checkVersionList").toBool(); }));
    EXPECT_FALSE(suggestions->isVisible());
    EXPECT_EQ(page->property("searchSWVersion").toString(), "AB12.01");
    const QVariantList vehicles = page->property("vehicleRows").toList();
    ASSERT_EQ(vehicles.size(), 1);
    EXPECT_EQ(vehicles[0].toMap().value("name").toString(), "Tucson");
    const QVariantList devices = page->property("deviceRows").toList();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].toMap().value("name").toString(), "Navi 9");
    EXPECT_TRUE(page->property("primaryEnabled").toBool());
    EXPECT_EQ(Warnings::take(), "");
    scenes.setLoginVehicleList({});
}

} // namespace
