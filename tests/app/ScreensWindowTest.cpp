// The root window on a real display (Xvfb): each page of the main road in two brand themes, in
// Korean and in a right-to-left locale, grabbed as PNG files into the build folder ("screens/"); a
// blank picture or a QML warning fails the test. Keys reach the pages as a user types them.
#include "ScreensSupport.h"

#include "app/SceneController.h"
#include "app/UserProfile.h"
#include "core/region/Region.h"
#include "domain/SceneIds.h"
#include "domain/VehicleInfo.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQmlContext>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using screenstest::Warnings;

// The pages of the main road, in its order.
const int kMainRoad[] = {SCENE_HOME,
                         SCENE_LOGIN,
                         SCENE_LOADING,
                         SCENE_STORAGE_PATH,
                         SCENE_LICENSE,
                         SCENE_AUTHENTICATED_VEHICLE,
                         SCENE_SEARCH_VERSION,
                         SCENE_VEHICLE_SELECT,
                         SCENE_VEHICLE_SELECT_INFO,
                         SCENE_UPDATE_SD_CARD_INFO,
                         SCENE_UPDATE_SD_CARD_FORMAT_INFO,
                         SCENE_USB_INSERT_CONFIRM,
                         SCENE_UPDATE_SAVE_PATH,
                         SCENE_UPDATE_DOWNLOAD,
                         SCENE_UPDATE_PAUSE,
                         SCENE_UPDATE_STOP_CHECK,
                         SCENE_UPDATE_DOWNLOAD_ABORT_INFO,
                         SCENE_PORTABLE_DEVICE_COPY,
                         SCENE_PORTABLE_DEVICE_PAUSE,
                         SCENE_PORTABLE_DEVICE_COPY_CANCEL,
                         SCENE_UPDATE_DOWNLOAD_COMPLETE,
                         SCENE_NO_IDLLING,
                         SCENE_LOGIN_NETWORK_ERROR,
                         SCENE_UPDATE_ERROR};

// The pages off the main road: settings and its popups, sign-in, notices, dealer, closing, the
// sub-region page and the test pages.
const int kOtherPages[] = {SCENE_SETTINGS, SCENE_SETTINGS_LICENSE, SCENE_SETTINGS_TERMS, SCENE_TEMPFILE_DELETE,
                           SCENE_TEMPFILE_DELETE_INFO, SCENE_SETTINGS_BRAND_CHANGE_INFO,
                           SCENE_SETTINGS_REGION_CHANGE_INFO, SCENE_SETTINGS_LANG_REGION_CONNECTION_ERROR,
                           SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR, SCENE_SETTING_FOLDER_PATH_LENGTH_ERROR,
                           SCENE_SETTINGS_REGION_SERVICE_DISABLE_INFO, SCENE_LOGIN_INTEGRATED_MEMBERSHIP,
                           SCENE_REGISTRATION, SCENE_SYSTEM_UPDATE_INFO, SCENE_OTHER_BRAND_VEHICLE_INFO,
                           SCENE_NETWORK_INFO, SCENE_NOTICE_UPDATE_END, SCENE_VEHICLE_LIST_MULTI_SELECTION,
                           SCENE_DEALER_INSUFFICIENT_HARDDISK_STORAGE_SPACE, SCENE_CLOSE_PROGRAM,
                           SCENE_LOGIN_SYSTEM_ERROR_QUIT, 100, SCENE_AUTOTEST_LOGIN, SCENE_AUTO_DOWNLOAD_LOGIN,
                           SCENE_AUTO_DOWNLOAD, SCENE_HIDDEN_MENU, 60000, 70000};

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
                                                     {SCENE_LICENSE, SCENE_STORAGE_PATH},
                                                     {SCENE_AUTHENTICATED_VEHICLE, SCENE_VEHICLE_SELECT},
                                                     {SCENE_SEARCH_VERSION, SCENE_VEHICLE_SELECT},
                                                     {SCENE_UPDATE_SD_CARD_INFO, SCENE_VEHICLE_SELECT_INFO},
                                                     {SCENE_UPDATE_SD_CARD_FORMAT_INFO, SCENE_VEHICLE_SELECT_INFO},
                                                     {SCENE_USB_INSERT_CONFIRM, SCENE_VEHICLE_SELECT_INFO},
                                                     {SCENE_UPDATE_DOWNLOAD_ABORT_INFO, SCENE_UPDATE_DOWNLOAD},
                                                     {SCENE_NO_IDLLING, SCENE_UPDATE_DOWNLOAD_COMPLETE},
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

    // The settings page on show, and its controls.
    QQuickItem* settingsPage() { return screenstest::RootWindow(mWindow).settingsPage(); }
    QQuickItem* control(const char* name)
    {
        QQuickItem* page = settingsPage();
        return page ? page->findChild<QQuickItem*>(name) : nullptr;
    }
    void click(QQuickItem* item)
    {
        ASSERT_TRUE(item);
        screenstest::RootWindow(mWindow).click(item);
        QTest::qWait(100);
    }
    // Picks an entry of one of the settings lists by its text.
    void choose(const char* list, QString const& entry)
    {
        QQuickItem* box = control(list);
        ASSERT_TRUE(box);
        const int index = box->property("count").toInt();
        int found = -1;
        for (int i = 0; i < index; ++i) {
            QString text;
            QMetaObject::invokeMethod(box, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
            if (text == entry) found = i;
        }
        ASSERT_GE(found, 0) << entry.toStdString();
        box->setProperty("currentIndex", found);
    }
    QString catalogueText(const char* id)
    {
        QObject* texts = sEngine->engine().engine()->rootContext()->contextProperty("idString").value<QObject*>();
        return texts ? texts->property(id).toString() : QString();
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

TEST_F(ScreensWindowTest, EveryOtherPageIsGrabbed)
{
    const QString folder = shotFolder();
    SceneController& scenes = *SceneController::getInstance();
    for (const Profile& profile : {kProfiles[0], kProfiles[3]}) {
        use(profile);
        // The sub-region page belongs to a region with online maps.
        scenes.setRegionNumber(REGION_US);
        scenes.setSupportOnlineMap(true);
        scenes.setProperty("nOnlineNaviEnable", true);
        // The terms documents the settings manager chooses.
        scenes.setProperty("nNaviSoftwareLicenseDoc", "EntireTerms/CV/TermsOfUse/TermsOfUse_enUS.html");
        scenes.setProperty("nTermsofUseDoc", "EntireTerms/CV/License_C/License_C_enUS.html");
        scenes.setProperty("nConsignmentAgreeDoc", "EntireTerms/CV/License_D/License_D_enUS.html");
        for (const int scene : kOtherPages) {
            show(scene);
            if (scene == SCENE_SETTINGS_TERMS) {
                // The terms popup shows the document from the resources.
                auto* document = mRoot->findChild<QQuickItem*>("termsDocumentText");
                ASSERT_TRUE(document);
                EXPECT_TRUE(document->property("text").toString().contains("Terms of Use"));
            }
            const QImage shot = mWindow->grabWindow();
            const QString file = QString("%1/other_%2_%3.png").arg(folder, profile.name).arg(scene);
            ASSERT_FALSE(shot.isNull()) << file.toStdString();
            EXPECT_TRUE(shot.save(file)) << file.toStdString();
            EXPECT_GT(colourCount(shot), 8) << file.toStdString() << " looks blank";
            EXPECT_EQ(Warnings::take(), "") << profile.name << " " << scene;
        }
        scenes.setSupportOnlineMap(false);
        scenes.setProperty("nOnlineNaviEnable", false);
    }
}

TEST_F(ScreensWindowTest, SettingsSaveAppliesTheLanguageAndCancelKeepsTheOldValues)
{
    use(kProfiles[0]);
    SceneController& scenes = *SceneController::getInstance();
    const QString english = catalogueText("LID_PC_60000_01");
    // Cancel: the choices go, the values stay.
    show(SCENE_SETTINGS);
    ASSERT_TRUE(settingsPage());
    choose("languageChoice", QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"));
    choose("regionChoice", "Japan");
    click(settingsPage()->findChild<QQuickItem*>("secondaryButton"));
    EXPECT_FALSE(settingsPage());
    EXPECT_EQ(scenes.property("nCurrentLanguage").toString(), "en_US");
    EXPECT_EQ(scenes.property("nRegionType").toInt(), REGION_CA);
    EXPECT_EQ(catalogueText("LID_PC_60000_01"), english);
    // Save: Korean re-labels the window.
    show(SCENE_SETTINGS);
    choose("languageChoice", QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"));
    click(settingsPage()->findChild<QQuickItem*>("primaryButton"));
    EXPECT_FALSE(settingsPage());
    EXPECT_EQ(scenes.property("nCurrentLanguage").toString(), "ko_KR");
    EXPECT_NE(catalogueText("LID_PC_60000_01"), english);
    EXPECT_EQ(Warnings::take(), "");
    sEngine->engine().changeLanguage("en_US");
}

TEST_F(ScreensWindowTest, SettingsSaveADownloadFolderThatStartUpReadsBack)
{
    use(kProfiles[0]);
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    // The program hands the scene controller its facade at start-up.
    SceneController::getInstance()->setPlatform(&sEngine->facade());
    show(SCENE_SETTINGS);
    QQuickItem* field = control("storageFolderField");
    ASSERT_TRUE(field);
    field->setProperty("text", downloads.path());
    click(settingsPage()->findChild<QQuickItem*>("primaryButton"));
    EXPECT_FALSE(settingsPage());
    EXPECT_EQ(SceneController::getInstance()->property("nStorageFolder").toString(), downloads.path());
    EXPECT_EQ(userprofile::load(static_cast<IVehiclePlatform&>(sEngine->facade())).storageFolder, downloads.path());
    EXPECT_EQ(Warnings::take(), "");
    SceneController::getInstance()->setPlatform(static_cast<HPlatformInterface*>(nullptr));
}

TEST_F(ScreensWindowTest, TheDeveloperChordsOpenTheDeveloperMenuOnlyInOrder)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    use(kProfiles[0]);
    SceneController& scenes = *SceneController::getInstance();
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    const auto press = [&](std::initializer_list<Qt::Key> keys) {
        // The home scene as at start-up: nothing before it.
        scenes.setProperty("nBeforeSceneID", SCENE_HOME);
        scenes.setProperty("nSceneID", SCENE_HOME);
        QTest::qWait(20);
        for (const Qt::Key key : keys)
            QTest::keyClick(mWindow, key, chord);
        QTest::qWait(50);
        return scenes.property("nSceneID").toInt();
    };
    EXPECT_NE(press({Qt::Key_F9, Qt::Key_F5, Qt::Key_F3, Qt::Key_F7}), SCENE_HIDDEN_MENU);
    EXPECT_NE(press({Qt::Key_F5, Qt::Key_F9, Qt::Key_F7}), SCENE_HIDDEN_MENU);
    EXPECT_EQ(press({Qt::Key_F5, Qt::Key_F9, Qt::Key_F3, Qt::Key_F7}), SCENE_HIDDEN_MENU);
    EXPECT_EQ(Warnings::take(), "");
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
