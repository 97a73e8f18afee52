// The root window on a real display (Xvfb): each page of the main road in the brand themes, in
// English, Korean, German, Japanese, French, Italian and a right-to-left locale (Arabic), grabbed
// as PNG files into the build folder ("screens/"); a blank picture, a QML warning or a text that
// does not fit its box fails the test. Keys reach the pages as a user types them.
#include "ScreensSupport.h"

#include "app/UserProfile.h"
#include "app/scenecontroller/SceneController.h"
#include "core/region/Region.h"
#include "domain/SceneIds.h"
#include "domain/VehicleInfo.h"
#include "server/responses/NoticeResponse.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQmlContext>
#include <QRawFont>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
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

const Profile kProfiles[] = {{"corvane_en_US", 2, "en_US", false}, {"lumeris_en_US", 0, "en_US", false},
                             {"corvane_ko_KR", 2, "ko_KR", false}, {"tev_ar_ME", 1, "ar_ME", true},
                             {"lumeris_de_DE", 0, "de_DE", false}, {"corvane_ja_JP", 2, "ja_JP", false}};

// How many colours a picture holds: a blank or single-colour picture has one or two.
int colourCount(QImage const& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

class ScreensWindowTest : public screenstest::RootWindowTest {
protected:
    static void SetUpTestSuite() { makeEngine("CA"); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(showRoot());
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
    // The object name of the item with the focus (or of its nearest named ancestor).
    std::string focused() const
    {
        QQuickItem* item = mWindow->activeFocusItem();
        while (item && item->objectName().isEmpty())
            item = item->parentItem();
        return item ? item->objectName().toStdString() : std::string();
    }
    // The object names Tab (or Shift+Tab) reaches in `presses` presses.
    std::vector<std::string> tabbing(int presses, Qt::Key key = Qt::Key_Tab)
    {
        std::vector<std::string> reached;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(mWindow, key);
            reached.push_back(focused());
        }
        return reached;
    }
    QString catalogueText(const char* id)
    {
        QObject* texts = sEngine->engine().engine()->rootContext()->contextProperty("idString").value<QObject*>();
        return texts ? texts->property(id).toString() : QString();
    }

    // Each page of the main road in each of `profiles`, grabbed into "screens/": none blank, none
    // with a QML warning or a text that does not fit.
    void grabMainRoad(std::vector<Profile> const& profiles)
    {
        const QString folder = shotFolder();
        for (const Profile& profile : profiles) {
            use(profile);
            for (const int scene : kMainRoad) {
                show(scene);
                ASSERT_NO_FATAL_FAILURE(grabShown(
                    QString("%1/%2_%3.png").arg(folder, profile.name).arg(scene, 2, 10, QChar('0')), profile, scene));
            }
        }
    }

    // The window grabbed into `file`: not blank, no QML warning, no text that does not fit.
    void grabShown(QString const& file, Profile const& profile, int scene)
    {
        const QImage shot = mWindow->grabWindow();
        ASSERT_FALSE(shot.isNull()) << file.toStdString();
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
        EXPECT_GT(colourCount(shot), 8) << file.toStdString() << " looks blank";
        EXPECT_EQ(Warnings::take(), "") << profile.name << " " << scene;
        const std::vector<std::string> cut = screenstest::cutTexts(mWindow);
        EXPECT_TRUE(cut.empty()) << file.toStdString() << ":\n" << ::testing::PrintToString(cut);
    }
};

// Each profile once, in two tests of their own (for time).
TEST_F(ScreensWindowTest, TheMainRoadIsGrabbedInEnglishAndGerman)
{
    grabMainRoad({kProfiles[0], kProfiles[1], kProfiles[4]});
}

TEST_F(ScreensWindowTest, TheMainRoadIsGrabbedInKoreanArabicAndJapanese)
{
    grabMainRoad({kProfiles[2], kProfiles[3], kProfiles[5]});
}

// French and Italian, whose long words a narrower language hides (a test of its own, for time).
TEST_F(ScreensWindowTest, TheMainRoadIsGrabbedInFrenchAndItalian)
{
    grabMainRoad({{"tev_fr_EU", 1, "fr_EU", false}, {"lumeris_it_IT", 0, "it_IT", false}});
}

TEST_F(ScreensWindowTest, EveryOtherPageIsGrabbed)
{
    const QString folder = shotFolder();
    SceneController& scenes = *SceneController::getInstance();
    for (const Profile& profile : {kProfiles[0], kProfiles[3], kProfiles[4]}) {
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
            ASSERT_NO_FATAL_FAILURE(
                grabShown(QString("%1/other_%2_%3.png").arg(folder, profile.name).arg(scene), profile, scene));
        }
        scenes.setSupportOnlineMap(false);
        scenes.setProperty("nOnlineNaviEnable", false);
    }
}

// The duplicate-start window in a language of each script the program offers (its texts are
// worded in every language): each letter is in the font of its text or in an installed font of
// its script that Qt falls back to, so none shows as a box. The pictures go into "screens/".
TEST_F(ScreensWindowTest, EveryScriptShowsWithoutBoxes)
{
    const QString folder = shotFolder();
    const QFontDatabase fonts;
    const struct {
        const char* language;
        QFontDatabase::WritingSystem script;
    } cases[] = {{"ko_KR", QFontDatabase::Korean},   {"ja_JP", QFontDatabase::Japanese},
                 {"el_GR", QFontDatabase::Greek},    {"ru_RU", QFontDatabase::Cyrillic},
                 {"uk_UA", QFontDatabase::Cyrillic}, {"bg_BG", QFontDatabase::Cyrillic},
                 {"he_IL", QFontDatabase::Hebrew},   {"ar_ME", QFontDatabase::Arabic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        sEngine->engine().changeLanguage(c.language);
        std::vector<QRawFont> scriptFonts;
        for (QString const& family : fonts.families(c.script)) scriptFonts.push_back(QRawFont::fromFont(QFont(family)));
        ASSERT_FALSE(scriptFonts.empty()) << "no installed font writes the script";

        QQmlComponent component(sEngine->engine().engine(), QUrl("qrc:/qml/notification/DuplicatedExecute.qml"));
        std::unique_ptr<QObject> object(component.create());
        auto* window = qobject_cast<QQuickWindow*>(object.get());
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(100);
        EXPECT_TRUE(window->grabWindow().save(QString("%1/duplicate_%2.png").arg(folder, c.language)));

        int letters = 0;
        for (const char* name : {"popupTitle", "popupMessage"}) {
            auto* text = window->findChild<QQuickItem*>(name);
            ASSERT_TRUE(text) << name;
            const QRawFont own = QRawFont::fromFont(text->property("font").value<QFont>());
            for (const uint letter : text->property("text").toString().toUcs4()) {
                if (QChar::isSpace(letter) || QChar::isPunct(letter) || letter < 0x80) continue;
                ++letters;
                const bool shown = own.supportsCharacter(letter) ||
                                   std::any_of(scriptFonts.begin(), scriptFonts.end(),
                                               [letter](QRawFont const& font) { return font.supportsCharacter(letter); });
                EXPECT_TRUE(shown) << name << ": U+" << std::hex << letter;
            }
        }
        EXPECT_GT(letters, 5) << "the texts are in the language's script";
    }
    sEngine->engine().changeLanguage("en_US");
    EXPECT_EQ(Warnings::take(), "");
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

// A download folder typed in the field, or picked in the system's folder dialog (which puts it in
// the field), is saved so that start-up reads it back.
TEST_F(ScreensWindowTest, SettingsSaveADownloadFolderThatStartUpReadsBack)
{
    use(kProfiles[0]);
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    // The program hands the scene controller its facade at start-up.
    SceneController::getInstance()->setPlatform(&sEngine->facade());
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "picked" : "typed");
        const QString folder = downloads.path() + (picked ? "/Picked" : "/Typed");
        ASSERT_TRUE(QDir().mkpath(folder));
        show(SCENE_SETTINGS);
        QQuickItem* field = control("storageFolderField");
        ASSERT_TRUE(field);
        EXPECT_FALSE(field->property("readOnly").toBool());
        if (picked) {
            QQuickItem* choose = control("chooseFolderButton");
            ASSERT_TRUE(choose);
            EXPECT_TRUE(choose->isVisible());
            QObject* dialog = settingsPage()->findChild<QObject*>("folderDialog");
            ASSERT_TRUE(dialog);
            dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
            ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "accept"));
            EXPECT_EQ(field->property("text").toString(), folder);
        } else {
            field->setProperty("text", folder);
        }
        click(settingsPage()->findChild<QQuickItem*>("primaryButton"));
        EXPECT_FALSE(settingsPage());
        EXPECT_EQ(SceneController::getInstance()->property("nStorageFolder").toString(), folder);
        EXPECT_EQ(userprofile::load(static_cast<IVehiclePlatform&>(sEngine->facade())).storageFolder, folder);
        EXPECT_EQ(Warnings::take(), "");
    }
    SceneController::getInstance()->setPlatform(static_cast<HPlatformInterface*>(nullptr));
}

// At the smallest window size Settings scroll with a scroll bar on show, the control Tab reaches
// comes into view, and the step strip shows the step of the page below.
TEST_F(ScreensWindowTest, SettingsAtTheSmallestSizeScrollAndShowThePagesStep)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    use(kProfiles[0]);
    mWindow->resize(1024, 640);
    show(SCENE_VEHICLE_SELECT);
    SceneController::getInstance()->sendCurrentViewMode(SCENE_SETTINGS);
    QTest::qWait(150);
    QQuickItem* page = settingsPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->property("step").toInt(), 1);
    auto* flick = page->findChild<QQuickItem*>("settingsFlick");
    ASSERT_TRUE(flick);
    ASSERT_GT(flick->property("contentHeight").toReal(), flick->height());
    QObject* bar = page->findChild<QObject*>("settingsScrollBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->property("policy").toInt(), 2); // ScrollBar.AlwaysOn
    EXPECT_TRUE(bar->property("visible").toBool());
    mWindow->requestActivate();
    for (int i = 0; i < 20 && focused() != "deleteOnCloseCheck"; ++i)
        QTest::keyClick(mWindow, Qt::Key_Tab);
    ASSERT_EQ(focused(), "deleteOnCloseCheck");
    QQuickItem* last = control("deleteOnCloseCheck");
    const QPointF inView = last->mapToItem(flick, QPointF(0, last->height()));
    EXPECT_GT(flick->property("contentY").toReal(), 0);
    EXPECT_LE(inView.y(), flick->height() + 1);
    mWindow->grabWindow().save(shotFolder() + "/settings_1024x640.png");
    mWindow->resize(1280, 800);
    EXPECT_EQ(Warnings::take(), "");
}

// In a right-to-left language the choices' texts and the terms rows sit at the leading (right) edge.
TEST_F(ScreensWindowTest, SettingsMirrorTheChoicesAndTheTermsRows)
{
    use(kProfiles[3]);
    show(SCENE_SETTINGS);
    QQuickItem* language = control("languageChoice");
    ASSERT_TRUE(language);
    auto* shown = language->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    for (const char* name : {"licenceButton", "termsButton", "forgetButton", "deleteFilesButton"}) {
        QQuickItem* button = control(name);
        ASSERT_TRUE(button) << name;
        QQuickItem* column = button->parentItem();
        while (column && column->parentItem() && column->parentItem()->objectName() != "settingsFlick" &&
               !column->inherits("QQuickColumn"))
            column = column->parentItem();
        ASSERT_TRUE(column) << name;
        const QPointF right = button->mapToItem(column, QPointF(button->width(), 0));
        EXPECT_NEAR(right.x(), column->width(), 1.0) << name;
    }
    mWindow->grabWindow().save(shotFolder() + "/settings_ar_ME.png");
    EXPECT_EQ(Warnings::take(), "");
}

// A drive card with the focus has a ring of its own: the checked card without the focus has none.
TEST_F(ScreensWindowTest, TheFocusedDriveCardLooksApartFromTheCheckedOne)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    use(kProfiles[0]);
    show(SCENE_VEHICLE_SELECT_INFO);
    screenstest::RootWindow view(mWindow);
    QQuickItem* card = view.find("drive0");
    ASSERT_TRUE(card);
    QQuickItem* ring = card->findChild<QQuickItem*>("focusRing");
    QQuickItem* mark = card->findChild<QQuickItem*>("checkMark");
    ASSERT_TRUE(ring && mark);
    mWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    view.click(card);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->hasActiveFocus(); }));
    EXPECT_TRUE(ring->isVisible());
    QTest::keyClick(mWindow, Qt::Key_Tab);
    ASSERT_FALSE(card->hasActiveFocus());
    EXPECT_TRUE(card->property("checked").toBool());
    EXPECT_FALSE(ring->isVisible());
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(Warnings::take(), "");
}

// The notice bar's button opens the notice's page through the controller's link rule: it is
// offered for a web address only.
TEST_F(ScreensWindowTest, TheNoticeBarOpensTheNoticesPageThroughTheLinkRule)
{
    use(kProfiles[0]);
    SceneController& scenes = *SceneController::getInstance();
    std::vector<QUrl> opened;
    scenes.setUrlOpener([&opened](QUrl const& url) {
        opened.push_back(url);
        return true;
    });
    screenstest::RootWindow view(mWindow);
    for (const char* link : {"https://127.0.0.1:8443/notice/1", "file:///etc/passwd"}) {
        NoticeInfo notice;
        notice.title = "Service notice";
        notice.noticeUrl = link;
        scenes.setNotices({notice});
        // On the first screen: the bar is above every page.
        show(SCENE_HOME);
        if (std::string(link).rfind("https:", 0) == 0) {
            ASSERT_TRUE(view.click("noticeDetails")) << link;
        } else {
            QQuickItem* details = view.find("noticeDetails");
            ASSERT_TRUE(details);
            EXPECT_FALSE(details->isVisible()) << link;
        }
        QTest::qWait(50);
    }
    scenes.setUrlOpener(nullptr);
    scenes.setNotices({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), "https://127.0.0.1:8443/notice/1");
    EXPECT_EQ(Warnings::take(), "");
}

// The duplicate-start window: the program's size and theme, its notice mirrored with the language.
TEST_F(ScreensWindowTest, TheDuplicateStartWindowLooksLikeTheProgram)
{
    use(kProfiles[3]);
    QQmlComponent component(sEngine->engine().engine(), QUrl("qrc:/qml/notification/DuplicatedExecute.qml"));
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), QSize(1280, 800));
    EXPECT_EQ(window->title(), "Vantello");
    auto* ok = window->findChild<QQuickItem*>("popupAccept");
    auto* title = window->findChild<QQuickItem*>("popupTitle");
    ASSERT_TRUE(ok && title);
    EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 18);
    window->grabWindow().save(shotFolder() + "/duplicate_start_ar_ME.png");
    EXPECT_EQ(Warnings::take(), "");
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
    // The popup's default button has the focus: Cancel, as the question erases the drive (the
    // display gives the window its focus again if it moved away meanwhile).
    mWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == "popupReject"; }));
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

// While a popup is up, Tab and Shift+Tab stay among its buttons and the page behind is disabled
// (no key, no click); Enter on the format question is its safe answer and leaves the drive alone.
TEST_F(ScreensWindowTest, APopupKeepsTheFocusAndThePageBehindTakesNoInput)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    use(kProfiles[0]);
    SceneController& scenes = *SceneController::getInstance();
    show(SCENE_VEHICLE_SELECT_INFO);
    screenstest::RootWindow view(mWindow);
    QQuickItem* page = view.topPage();
    ASSERT_TRUE(page);
    const auto openQuestion = [&] {
        scenes.sendCurrentViewMode(SCENE_UPDATE_SD_CARD_FORMAT_INFO);
        mWindow->requestActivate();
        return QTest::qWaitFor([&] { return view.topPopup() && focused() == "popupReject"; });
    };
    ASSERT_TRUE(openQuestion());
    QTest::keyClick(mWindow, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.topPopup(); }));
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(page->hasActiveFocus());

    ASSERT_TRUE(openQuestion());
    QQuickItem* popup = view.topPopup();
    EXPECT_FALSE(page->isEnabled());
    const std::vector<std::string> forward = tabbing(5);
    const std::vector<std::string> back = tabbing(5, Qt::Key_Backtab);
    for (const auto& reached : {forward, back})
        for (const std::string& name : reached)
            EXPECT_TRUE(name == "popupAccept" || name == "popupReject") << testing::PrintToString(reached);
    EXPECT_TRUE(popup->isAncestorOf(mWindow->activeFocusItem()));
    // A click on the page's primary button behind the backdrop does nothing.
    QQuickItem* start = page->findChild<QQuickItem*>("primaryButton");
    ASSERT_TRUE(start);
    view.click(start);
    QTest::qWait(50);
    EXPECT_EQ(view.topPopup(), popup);
    EXPECT_EQ(Warnings::take(), "");
}

// The first screen says what the program does and what to choose, and the current brand's button
// has the focus from the start.
TEST_F(ScreensWindowTest, TheFirstScreenExplainsItselfAndHasTheFocus)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    use(kProfiles[0]);
    show(SCENE_HOME);
    mWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    // The brand of the window's start: the brand buttons and the header's settings button are the
    // controls of the screen.
    auto* start = mRoot->findChild<QQuickItem*>("homeStart");
    ASSERT_TRUE(start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused().rfind("homeBrandButton", 0) == 0; }))
        << focused() << " start visible " << start->isVisible() << " enabled " << start->isEnabled() << " focus "
        << start->hasFocus();
    const std::vector<std::string> reached = tabbing(4);
    EXPECT_EQ(std::count(reached.begin(), reached.end(), "settingsButton"), 1) << ::testing::PrintToString(reached);
    EXPECT_EQ(std::count_if(reached.begin(), reached.end(),
                            [](std::string const& name) { return name.rfind("homeBrandButton", 0) == 0; }),
              3)
        << ::testing::PrintToString(reached);
    auto* intro = mRoot->findChild<QQuickItem*>("homeIntro");
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_EQ(intro->property("text").toString(), catalogueText("LID_PC_10100_04"));
    EXPECT_TRUE(catalogueText("LID_PC_10100_04").contains("Choose"));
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

// Tab goes through the vehicle page in reading order: the header's settings button, the search,
// the two lists, then the footer's Next.
TEST_F(ScreensWindowTest, TabGoesThroughTheVehiclePageInReadingOrder)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    use(kProfiles[0]);
    SceneController& scenes = *SceneController::getInstance();
    scenes.setLoginVehicleList(twoVehicles());
    show(SCENE_VEHICLE_SELECT);
    mWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == "searchField"; })) << focused();
    EXPECT_EQ(tabbing(1, Qt::Key_Backtab), std::vector<std::string>{"settingsButton"});
    const std::vector<std::string> expected = {"searchField", "vehicleList", "deviceList", "primaryButton",
                                               "settingsButton"};
    EXPECT_EQ(tabbing(5), expected);
    scenes.setLoginVehicleList({});
    EXPECT_EQ(Warnings::take(), "");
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
