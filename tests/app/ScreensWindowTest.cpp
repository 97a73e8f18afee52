// The root window on a real display (Xvfb): each page of the main road in two brand themes, in
// Korean and in a right-to-left locale, grabbed as PNG files into the build folder ("screens/"); a
// blank picture or a QML warning fails the test. Keys reach the pages as a user types them.
#include "app/AppEngine.h"
#include "app/SceneController.h"
#include "app/UserProfile.h"
#include "core/region/Region.h"
#include "domain/SceneIds.h"
#include "platform/HPlatformInterface.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQmlContext>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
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

std::string takeWarnings()
{
    std::lock_guard<std::mutex> lock(gLock);
    std::string all;
    for (const std::string& line : gWarnings)
        all += line + "\n";
    gWarnings.clear();
    return all;
}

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
    static void SetUpTestSuite()
    {
        sFacade = HPlatformInterface::create().release();
        sFacade->setVtlINI(inihelper::KEY_REGION, "CA", inihelper::SECTION_COMMON);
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
        QQmlComponent component(sEngine->engine(), QUrl("qrc:/qml/VtlHome.qml"));
        mRoot.reset(component.create());
        ASSERT_TRUE(mRoot) << component.errorString().toStdString();
        mWindow = qobject_cast<QQuickWindow*>(mRoot.get());
        ASSERT_TRUE(mWindow);
        mWindow->resize(1280, 800);
        mWindow->show();
        mWindow->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow));
    }
    void TearDown() override
    {
        SceneController::getInstance()->sendCurrentViewMode(SCENE_HOME);
        QTest::qWait(20);
        mRoot.reset();
        qInstallMessageHandler(mPrevious);
    }

    void use(Profile const& profile)
    {
        SceneController& scenes = *SceneController::getInstance();
        sEngine->changeLanguage(profile.language);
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

    // The settings page on show, and its controls.
    QQuickItem* settingsPage()
    {
        auto* layer = mRoot->findChild<QQuickItem*>("settingsLayer");
        return layer ? layer->property("item").value<QQuickItem*>() : nullptr;
    }
    QQuickItem* control(const char* name)
    {
        QQuickItem* page = settingsPage();
        return page ? page->findChild<QQuickItem*>(name) : nullptr;
    }
    void click(QQuickItem* item)
    {
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(mWindow, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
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
        QObject* texts = sEngine->engine()->rootContext()->contextProperty("idString").value<QObject*>();
        return texts ? texts->property(id).toString() : QString();
    }

    static HPlatformInterface* sFacade;
    static AppEngine* sEngine;
    QtMessageHandler mPrevious = nullptr;
    std::unique_ptr<QObject> mRoot;
    QQuickWindow* mWindow = nullptr;
};

HPlatformInterface* ScreensWindowTest::sFacade = nullptr;
AppEngine* ScreensWindowTest::sEngine = nullptr;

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
            EXPECT_EQ(takeWarnings(), "") << profile.name << " " << scene;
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
            EXPECT_EQ(takeWarnings(), "") << profile.name << " " << scene;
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
    EXPECT_EQ(takeWarnings(), "");
    sEngine->changeLanguage("en_US");
}

TEST_F(ScreensWindowTest, SettingsSaveADownloadFolderThatStartUpReadsBack)
{
    use(kProfiles[0]);
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    // The program hands the scene controller its facade at start-up.
    SceneController::getInstance()->setPlatform(sFacade);
    show(SCENE_SETTINGS);
    QQuickItem* field = control("storageFolderField");
    ASSERT_TRUE(field);
    field->setProperty("text", downloads.path());
    click(settingsPage()->findChild<QQuickItem*>("primaryButton"));
    EXPECT_FALSE(settingsPage());
    EXPECT_EQ(SceneController::getInstance()->property("nStorageFolder").toString(), downloads.path());
    EXPECT_EQ(userprofile::load(static_cast<IVehiclePlatform&>(*sFacade)).storageFolder, downloads.path());
    EXPECT_EQ(takeWarnings(), "");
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
    EXPECT_EQ(takeWarnings(), "");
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
    EXPECT_EQ(takeWarnings(), "");
}

} // namespace
