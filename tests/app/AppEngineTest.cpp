// The program's QML side on the offscreen platform: what the screens see of the engine, the
// language switch, the root page and the image provider.
#include "app/AppEngine.h"
#include "app/AutoImageProvider.h"
#include "app/QmlNetworkResponse.h"
#include "app/TopIconStateModel.h"
#include "app/scenecontroller/SceneController.h"
#include "core/file/FileUtils.h"
#include "domain/DefLanguages.h"
#include "platform/HPlatformInterface.h"
#include "qa/ScenarioTestRunner.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using ::testing::HasSubstr;

// One facade and one engine serve the whole suite, and the SceneController is a singleton, so a
// region or brand set by one test is still there for the next. SetUp() resets only the language.
class AppEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Ownership passes to the plain pointer here, so TearDownTestSuite() has to delete the
        // facade.
        sFacade = HPlatformInterface::create().release();
        // The profile the engine starts with.
        sFacade->setVtlINI(inihelper::KEY_REGION, "EU", inihelper::SECTION_COMMON);
        sFacade->setVtlINI(inihelper::KEY_BRAND, "TV", inihelper::SECTION_COMMON);
        sFacade->setVtlINI(inihelper::KEY_CURRENT_LANGUAGE, "ar_ME", inihelper::SECTION_COMMON);
        sEngine = new AppEngine();
        // The engine takes its region, brand and language from the saved profile, so the three
        // values must be written before this call.
        sEngine->initialize(nullptr, *sFacade);
        SceneController* scenes = SceneController::getInstance();
        // Taken now because SetUp() switches to en_US before the first test and would hide the
        // start-up state. The values are assigned by position and must keep the order of the
        // members of Started.
        sStarted = {scenes->getRegionType(),      scenes->getBrandNumber(), scenes->getSettingBrandType(),
                    scenes->getCurrentLanguage(), scenes->getFontInfo(),    QGuiApplication::layoutDirection(),
                    scenes->getLayoutMirroringEnabled(), scenes->getVtlGlobalOn()};
    }
    static void TearDownTestSuite()
    {
        // The engine was given the facade by reference and therefore goes first.
        delete sEngine;
        sFacade->release();
        delete sFacade;
    }

    void SetUp() override { sEngine->changeLanguage("en_US"); }

    // The root object of a QML document given as text, made in the engine's root context.
    std::unique_ptr<QObject> make(QByteArray const& qml)
    {
        // The component lives only for this call; the object it creates stays valid without it and
        // belongs to the caller.
        QQmlComponent component(sEngine->engine());
        component.setData(qml, QUrl());
        std::unique_ptr<QObject> object(component.create());
        // This check does not stop the test, so null can be returned and callers assert the object
        // before they use it.
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    // Reads the stored profile and not the SceneController, so a test can tell a language that is
    // merely shown from one that was saved.
    static std::string currentLanguageSaved()
    {
        std::string value;
        sFacade->getVtlINI(inihelper::KEY_CURRENT_LANGUAGE, value, inihelper::SECTION_COMMON);
        return value;
    }

    // What the screens held right after the engine's set-up.
    struct Started {
        Region region;
        // The defaults differ from what the test expects (-1 against 1, right to left against left
        // to right, false against true), so a value that was not taken over shows as a failure.
        int brand = -1;
        int settingBrand = -1;
        QString language;
        QString font;
        Qt::LayoutDirection direction = Qt::RightToLeft;
        bool mirrored = false;
        bool globalOn = false;
    };

    static HPlatformInterface* sFacade;
    static AppEngine* sEngine;
    static Started sStarted;
};

HPlatformInterface* AppEngineTest::sFacade = nullptr;
AppEngine* AppEngineTest::sEngine = nullptr;
AppEngineTest::Started AppEngineTest::sStarted;

TEST_F(AppEngineTest, TheSavedProfileReachesTheScreens)
{
    EXPECT_EQ(std::string(sStarted.region), "EU");
    // The brand saved as "TV" reaches the screens as the number 1.
    EXPECT_EQ(sStarted.brand, 1);
    EXPECT_EQ(sStarted.settingBrand, 1);
    // The Arabic translation loads; the pages mirror themselves, the application stays left to right.
    EXPECT_EQ(sStarted.language, "ar_ME");
    EXPECT_EQ(sStarted.font, "qrc:/Resource/fonts/NotoSans-Regular.ttf");
    EXPECT_EQ(sStarted.direction, Qt::LeftToRight);
    EXPECT_TRUE(sStarted.mirrored);
    EXPECT_TRUE(sStarted.globalOn);
}

TEST_F(AppEngineTest, TheScreensSeeTheContextObjectsAndTheProgramsTypes)
{
    // Each property binds one thing the pages rely on. A module that is not registered makes the
    // creation fail, while a name that does not resolve leaves its property at the default and
    // fails its own check below.
    const auto object = make(R"(
import QtQml 2.15
import LoginConstants 1.0
import QmlSceneController 1.0
import TopIconStateModel 1.0
import QmlNetworkResponse 1.0
import FontFamilies 1.0
QtObject {
    property string version: SceneController.nAppVersion
    property bool updates: UpdateSceneController !== null && UpdateSceneController !== undefined
    property string text: idString.LID_PC_20200_05
    property bool logger: typeof QmlLogger.printQmlLog === "function"
    property int memberLogin: LoginConstants.MemberLogin
    property int dealer: LoginConstants.InDealer
    property int loginm: QmlSceneController.LOGINM
    property bool settings: TopIconStateModel.settingsEnabled
    property bool home: TopIconStateModel.homeEnabled
    property bool regionUndefined: QmlNetworkResponse.currentRegionUndefined
    property string korean: FontFamilies.family("qrc:/Resource/fonts/CorvaneSansHeadKROTFRegular.otf")
    property int bold: FontFamilies.weight("qrc:/Resource/fonts/TevSignatureBold.ttf")
    Component.onCompleted: QmlLogger.printQmlLog(QmlLogger.Info, "[QML]engine test", "ready")
})");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->property("version").toString(), QCoreApplication::applicationVersion());
    EXPECT_TRUE(object->property("updates").toBool());
    EXPECT_EQ(object->property("text").toString(), "Hard Disk");
    EXPECT_TRUE(object->property("logger").toBool());
    // Pages use these names for numbers shared with the C++ side, so the test pins the values
    // themselves.
    EXPECT_EQ(object->property("memberLogin").toInt(), 1);
    EXPECT_EQ(object->property("dealer").toInt(), 3);
    EXPECT_EQ(object->property("loginm").toInt(), 4);
    EXPECT_TRUE(object->property("settings").toBool());
    EXPECT_FALSE(object->property("home").toBool());
    EXPECT_TRUE(object->property("regionUndefined").toBool());
    EXPECT_EQ(object->property("korean").toString(), "Noto Sans CJK KR");
    EXPECT_EQ(object->property("bold").toInt(), 75);
    // Component.onCompleted runs inside component.create(), so the line was logged before make()
    // returned.
    EXPECT_THAT(testsupport::readLog(), HasSubstr("printQmlLog file:[QML]engine test , data:ready"));
}

TEST_F(AppEngineTest, ATextIdShowsInTheCurrentLanguage)
{
    // The object is made once and kept through all the switches: its bindings must evaluate again
    // by themselves when the language changes.
    const auto object = make("import QtQml 2.15\nQtObject { property string cancel: idString.LID_PC_60100_16; "
                             "property string disk: idString.LID_PC_20200_05 }");
    ASSERT_TRUE(object);
    // Created after SetUp() made its own switch, so only the three changes of the loop are
    // counted.
    QSignalSpy announced(DefLanguages::getInstance(), &DefLanguages::languageChanged);
    struct Case {
        const char* language;
        const char* cancel;
        const char* disk;
    };
    // The first is Quillon's text, the second the program's own.
    for (const Case& c : {Case{"de_DE", "Abbrechen", "Festplatte"}, Case{"ko_KR", "\xEC\xB7\xA8\xEC\x86\x8C",
                                                                       "\xED\x95\x98\xEB\x93\x9C \xEB\x94\x94\xEC\x8A\xA4\xED\x81\xAC"},
                          Case{"en_US", "Cancel", "Hard Disk"}}) {
        sEngine->changeLanguage(c.language);
        EXPECT_EQ(SceneController::getInstance()->getCurrentLanguage(), c.language);
        EXPECT_EQ(object->property("cancel").toString(), QString::fromUtf8(c.cancel)) << c.language;
        EXPECT_EQ(object->property("disk").toString(), QString::fromUtf8(c.disk)) << c.language;
    }
    EXPECT_EQ(announced.count(), 3);
}

TEST_F(AppEngineTest, TheScenesLanguageSignalSwitchesTheTranslation)
{
    // The switch is asked of the SceneController, not of the engine. The translation must follow
    // within this call, as no event loop runs before the checks.
    SceneController::getInstance()->sendCurrentLanguage("de_DE");
    EXPECT_EQ(SceneController::getInstance()->getCurrentLanguage(), "de_DE");
    EXPECT_EQ(DefLanguages::tr("LID_PC_60100_16"), "Abbrechen");
}

TEST_F(AppEngineTest, ALanguageWithoutAFileGivesWayToTheRegionsDefault)
{
    SceneController* scenes = SceneController::getInstance();
    // The region is shared with the other tests, so it is kept here and put back at the end.
    const Region before = scenes->getRegionType();
    struct Case {
        const char* region;
        const char* shown;
    };
    // Without a region, English; the current language saved is never empty.
    for (const Case& c : {Case{"KR", "ko_KR"}, Case{"EU", "en_UK"}, Case{"", "en_US"}}) {
        scenes->setRegionType(Region(std::string(c.region)));
        // No translation exists under this name, so what is shown must come from the region: KR
        // gives ko_KR, EU gives en_UK.
        sEngine->changeLanguage("xx_XX");
        EXPECT_EQ(scenes->getCurrentLanguage(), c.shown) << c.region;
        // The language that took over is saved, not the one asked for.
        EXPECT_EQ(currentLanguageSaved(), c.shown) << c.region;
    }
    scenes->setRegionType(before);
}

TEST_F(AppEngineTest, TheStartUpFontFollowsBrandAndLanguage)
{
    SceneController* scenes = SceneController::getInstance();
    QSignalSpy font(scenes, &SceneController::fontInfoChanged);
    QSignalSpy color(scenes, &SceneController::brandColorChanged);
    struct Case {
        int brand;
        const char* language;
        const char* font;
        const char* color;
    };
    // The two cases of brand 2 share a colour but not a font, brands 0 and 3 share a font but not
    // a colour; so a mix-up of the two inputs shows.
    for (const Case& c :
         {Case{2, "ko_KR", "CorvaneSansHeadKROTFRegular.otf", "#002C5F"},
          Case{2, "ja_JP", "New_PX2.1-Regular_JPN.ttf", "#002C5F"}, Case{1, "ar_ME", "NotoSans-Regular.ttf", "#05141F"},
          Case{0, "de_DE", "LumerisSansTextGlobal-Regular.otf", "#A36B4F"},
          Case{3, "de_DE", "LumerisSansTextGlobal-Regular.otf", "#4B535D"}}) {
        scenes->sendBrandType(c.brand);
        scenes->setCurrentLanguage(c.language);
        // Setting brand and language may announce changes too. Clearing the spies after that
        // leaves exactly the two initFont() calls to count.
        font.clear();
        color.clear();
        sEngine->initFont();
        EXPECT_EQ(scenes->getFontInfo(), QString("qrc:/Resource/fonts/") + c.font) << c.brand << c.language;
        EXPECT_EQ(scenes->getBrandColor(), c.color) << c.brand << c.language;
        // Announced also when nothing changed.
        sEngine->initFont();
        EXPECT_EQ(font.count(), 2);
        EXPECT_EQ(color.count(), 2);
    }
}

// A suite of its own for the test framework: the inherited suite set-up runs again, so these tests
// get a new facade and a new engine in the same static members.
class RootPageTest : public AppEngineTest {
protected:
    // Writes a QML document into the test's folder and returns its address.
    std::string page(const char* name, QByteArray const& qml)
    {
        // The file is closed when this function returns, so its content is written out before the
        // caller loads the address.
        QFile file(mFolder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(qml);
        return QUrl::fromLocalFile(file.fileName()).toString().toStdString();
    }

    // New for each test and removed with its files afterwards, so tests may use the same page
    // names.
    QTemporaryDir mFolder;
};

TEST_F(RootPageTest, ARootWindowIsRaisedAndBecomesTheRunnersMainWindow)
{
    const std::string url = page("Root.qml", "import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                                             "Window { objectName: \"root\"; width: 64; height: 48 }");
    // Other windows may already be open, so the test counts the increase and not the total.
    const int before = QGuiApplication::topLevelWindows().size();
    ASSERT_TRUE(sEngine->createSceneMain(url));
    QWindow* first = ScenarioTestRunner::GetInstance()->mainWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "root");
    // Bringing the window to the front must not leave it pinned above other programs.
    EXPECT_FALSE(first->flags() & Qt::WindowStaysOnTopHint);
    // Each load makes one more window; the earlier one stays.
    ASSERT_TRUE(sEngine->createSceneMain(url));
    EXPECT_NE(ScenarioTestRunner::GetInstance()->mainWindow(), first);
    // The same address loaded twice gives two windows; the first is neither reused nor closed.
    EXPECT_EQ(QGuiApplication::topLevelWindows().size(), before + 2);
    EXPECT_THAT(testsupport::readLog(), HasSubstr("createSceneMain [SYSYEM] create Scene Main: " + url));
}

TEST_F(RootPageTest, ARootObjectThatIsNoWindowLeavesTheRunnerWithoutOne)
{
    ASSERT_TRUE(sEngine->createSceneMain(page("Item.qml", "import QtQml 2.15\nQtObject {}")));
    // If an earlier test left its window with the runner, this also shows that the load replaced
    // it with null.
    EXPECT_EQ(ScenarioTestRunner::GetInstance()->mainWindow(), nullptr);
}

TEST_F(RootPageTest, APageThatDoesNotLoadIsAnErrorForTheCaller)
{
    const std::string missing = QUrl::fromLocalFile(mFolder.filePath("Missing.qml")).toString().toStdString();
    // A value is missing after `width:`, so this page fails as a syntax error, while the one above
    // fails because its file does not exist.
    const std::string broken = page("Broken.qml", "import QtQuick 2.15\nItem { width: }");
    // Valid syntax with an unknown name: the object is created and only its binding fails when
    // evaluated.
    const std::string failing = page("Failing.qml", "import QtQml 2.15\nQtObject { property int n: Nowhere.value }");
    for (const std::string& url : {missing, broken}) {
        EXPECT_FALSE(sEngine->createSceneMain(url)) << url;
        // The address contains the random name of this test's folder, so the line cannot come from
        // an earlier test.
        EXPECT_THAT(testsupport::readLog(),
                    HasSubstr("[LOG_ERROR]createSceneMain [SYSYEM][ERROR] " + url + " not loaded: "));
    }
    // A page after a failed one loads; a binding's error at run time is no load failure.
    EXPECT_TRUE(sEngine->createSceneMain(failing));
}

TEST_F(RootPageTest, TheProgramsRootPageLoads)
{
    // The variable must name a folder from which ../../qml holds the program's pages.
    const QString source = QDir(qEnvironmentVariable("VTL_FIXTURES")).filePath("../../qml/VtlHome.qml");
    // Checked first, so that a wrong or unset variable shows as a missing file and not as a page
    // that fails to load.
    ASSERT_TRUE(QFile::exists(source));
    // Earlier tests may have left another brand in the shared SceneController.
    SceneController::getInstance()->sendBrandType(2);
    ASSERT_TRUE(sEngine->createSceneMain(QUrl::fromLocalFile(source).toString().toStdString()));
    QWindow* window = ScenarioTestRunner::GetInstance()->mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), "Vantello");
}

// A picture saved as PNG under `name` in `folder`.
QString picture(QTemporaryDir const& folder, const char* name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = folder.filePath(name);
    // The format is named explicitly, since save() would otherwise choose it by the extension;
    // callers pass names such as .jpg and .dat on purpose.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

TEST(AutoImageProviderTest, ReadsByContentAndScalesKeepingTheShape)
{
    QTemporaryDir folder;
    // PNG data under a .jpg name: a reader that trusts the extension would fail. The blank makes
    // the address need percent encoding.
    const QString path = picture(folder, "wide picture.jpg", {400, 200});
    const QString id = QString::fromUtf8(QUrl::toPercentEncoding(path, "/"));
    // Makes sure the encoded blank is really there, so the provider has something to decode.
    ASSERT_TRUE(id.contains("%20"));
    // The smaller ratio decides: 100x100 asked of 400x200 gives min(1/4, 1/2), so 100x50. With
    // 0x50 only the height counts, again 1/4. 800x800 gives min(2, 4), so the picture is enlarged
    // to 800x400.
    struct Case {
        QSize requested;
        QSize shown;
    };
    AutoImageProvider provider;
    // Both sides asked, none (negative), or one side only (the other 0).
    for (const Case& c : {Case{{100, 100}, {100, 50}}, Case{{-1, -1}, {400, 200}}, Case{{100, 0}, {100, 50}},
                          Case{{0, 50}, {100, 50}}, Case{{800, 800}, {800, 400}}}) {
        QSize size;
        const QImage image = provider.requestImage(id, &size, c.requested);
        EXPECT_EQ(image.size(), c.shown) << c.requested.width() << "x" << c.requested.height();
        // The size reported is that of the scaled picture, not the 400x200 of the file.
        EXPECT_EQ(size, c.shown);
    }
    // Starts at a value no case yields, so the zero size below proves that the provider wrote it
    // on failure.
    QSize size{7, 7};
    EXPECT_TRUE(provider.requestImage(folder.filePath("missing.png"), &size, {100, 100}).isNull());
    EXPECT_EQ(size, QSize(0, 0));
    const QString text = folder.filePath("notes.png");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no picture");
    // Closed before the request, so the provider finds the text on the disk and rejects it for its
    // content, not for being empty.
    notes.close();
    EXPECT_TRUE(provider.requestImage(text, &size, {-1, -1}).isNull());
}

TEST_F(AppEngineTest, ThePagesReachTheImageProviderAsAuto)
{
    QTemporaryDir folder;
    const QString path = picture(folder, "vehicle image.dat", {400, 200});
    const QByteArray source = "image://auto/" + QUrl::toPercentEncoding(path, "/");
    const auto object = make("import QtQuick 2.15\nImage { sourceSize.width: 100; sourceSize.height: 100; source: \"" +
                             source + "\" }");
    ASSERT_TRUE(object);
    // An Image loads from such a provider synchronously unless told otherwise, so the status is
    // final right after creation.
    EXPECT_EQ(object->property("status").toInt(), 1); // Image.Ready
    EXPECT_EQ(object->property("implicitWidth").toInt(), 100);
    // The 400x200 picture fitted into the 100x100 of sourceSize.
    EXPECT_EQ(object->property("implicitHeight").toInt(), 50);
}

TEST(TopIconStateModelTest, AnnouncesOnlyAChange)
{
    TopIconStateModel model;
    QSignalSpy settings(&model, &TopIconStateModel::settingEnabled);
    QSignalSpy home(&model, &TopIconStateModel::homeEnabled);
    // These are the values a new model already has, so neither call may announce anything.
    model.setSettingsEnabled(true);
    model.setHomeEnabled(false);
    EXPECT_EQ(settings.count(), 0);
    EXPECT_EQ(home.count(), 0);
    model.setSettingsEnabled(false);
    model.setHomeEnabled(true);
    // Repeats the value just set; a signal here would bring the count to 2.
    model.setHomeEnabled(true);
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(home.count(), 1);
    EXPECT_FALSE(model.isSettingsEnabled());
    EXPECT_TRUE(model.isHomeEnabled());
}

TEST(QmlNetworkResponseTest, AsksTheServerOnFirstUseAndAgainWhileItFails)
{
    int asked = 0;
    Region answer;
    // The function captures by reference, so assigning `answer` later changes what the next
    // request returns; a default Region plays the failed request.
    QmlNetworkResponse response([&] {
        ++asked;
        return answer;
    });
    EXPECT_TRUE(response.property("currentRegionUndefined").toBool());
    // Asking whether the region is undefined makes no request of its own.
    EXPECT_EQ(asked, 0);
    // A failing request: undefined, asked again each time.
    EXPECT_EQ(response.property("currentServiceRegion").toInt(), -1);
    // With the region still undefined, the answer must equal that of an undefined Region; this is
    // the second request.
    EXPECT_EQ(response.isServiceSupportedRegion(REGION_US), Region().isServiceSupportedRegion(Region(REGION_US)));
    EXPECT_EQ(asked, 2);
    answer = Region(std::string("TR"));
    EXPECT_EQ(response.property("currentServiceRegion").toInt(), REGION_TR);
    EXPECT_TRUE(response.isServiceSupportedRegion(REGION_TR));
    EXPECT_FALSE(response.isServiceSupportedRegion(REGION_KR));
    EXPECT_FALSE(response.property("currentRegionUndefined").toBool());
    // The third request succeeded and its region is kept, so the calls after it asked no more.
    EXPECT_EQ(asked, 3);
}

} // namespace
