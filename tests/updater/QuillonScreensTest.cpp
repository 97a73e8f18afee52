// Quillon's window: the six screens load without a QML warning in every profile, show their
// texts in the profile's language (English where a translation lacks one), and the controller's
// tuning list steps over them.
#include "core/file/FileUtils.h"
#include "core/log/QmlLogger.h"
#include "updater/AppEngine.h"
#include "updater/DefLanguages.h"
#include "updater/QuillonLog.h"
#include "updater/SceneController.h"
#include "updater/Screens.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

using namespace quillon;
using ::testing::Contains;
using ::testing::Each;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Qt takes its message handler as a plain function pointer, which can carry no state, so the
// collected messages live here rather than in the fixture. The lock is needed because Qt may call
// the handler from whichever thread logs.
std::mutex gWarningLock;
std::vector<std::string> gWarnings;

// Stands in for Qt's handler during a test of the fixture below. Debug and info messages are
// dropped; warnings and graver ones are kept as UTF-8. Nothing is passed on to the previous
// handler, so a collected message shows up in the test output only through a failed check on
// warnings().
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    std::lock_guard<std::mutex> lock(gWarningLock);
    gWarnings.push_back(message.toStdString());
}

// The three values written to the ini file. An empty language is allowed: the KR profile without
// one is expected to come up as ko_KR.
struct Profile {
    const char* region;
    const char* brand;
    const char* language;
};

// Must run before a Window is built, because the Window constructor hands this same path to the
// engine. The ASSERT leaves just this function, so after a failed open the calling test goes on
// with whatever file is there. The file is closed, and thereby flushed, when `file` goes out of
// scope.
void writeProfile(Profile const& profile)
{
    QFile file(QString::fromStdString(FileUtils::appDataPath() + "/vtl.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Starting with a QByteArray makes each following + a concatenation; two bare char pointers
    // could not be added.
    file.write(QByteArray("[common]\nRegion=") + profile.region + "\nBrand=" + profile.brand +
               "\nCurrentLanguage=" + profile.language + "\n");
}

// The objects of Quillon's QML side, as the program makes them.
struct Window {
    // The engine is built from the three objects above it, so it has to stay the last member:
    // members are constructed in this order and destroyed in reverse, which lets the engine go
    // first.
    SceneController scenes;
    DefLanguages texts;
    QmlLogger logger{nullptr, writeScreenLog};
    AppEngine engine{scenes, texts, logger};

    // Needs a running QGuiApplication, since qGuiApp is dereferenced here, and a profile already
    // written by writeProfile().
    Window() { engine.initialize(*qGuiApp, FileUtils::appDataPath() + "/vtl.ini"); }

    // Shows `url` and returns the screen's window.
    QQuickWindow* show(QString const& url)
    {
        scenes.setSceneQmlUrl(url);
        QCoreApplication::processEvents();
        // processEvents() leaves deleteLater() requests pending, so they are delivered by hand.
        // Without this, a window of the previous screen that awaits deletion could still be in the
        // list searched below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A screen is recognised by being visible and exactly 500 wide, and the first match wins.
        // A change of the screens' width has to be made here too, or show() returns null and the
        // callers' ASSERT_NE stops the test. The cast also gives null for a window that isn't a
        // QQuickWindow.
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->width() == 500 && window->isVisible()) return qobject_cast<QQuickWindow*>(window);
        return nullptr;
    }
};

// Every text item below `item` in the visual tree, in tree order.
void collectTextItems(QQuickItem* item, std::vector<QQuickItem*>& found)
{
    // The class behind QML's Text is private to Qt Quick, so it is recognised by name. inherits()
    // also accepts types derived from it, which a comparison of class names would miss.
    if (item->inherits("QQuickText")) found.push_back(item);
    for (QQuickItem* child : item->childItems())
        collectTextItems(child, found);
}

// The items belong to the window, so the pointers hold only while that screen is loaded. Hidden
// items are included, as nothing filters on visibility.
std::vector<QQuickItem*> textItems(QQuickWindow* window)
{
    std::vector<QQuickItem*> found;
    collectTextItems(window->contentItem(), found);
    return found;
}

// Reads the text properties afresh on each call, so a second call on the same window sees the
// texts after a language change.
std::vector<std::string> textsOf(QQuickWindow* window)
{
    std::vector<std::string> texts;
    for (QQuickItem* item : textItems(window))
        texts.push_back(item->property("text").toString().toStdString());
    return texts;
}

// Routes Qt's messages into gWarnings for the length of one test. A test has to ask for warnings()
// itself; collecting them fails nothing.
class QuillonScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // Emptied before the handler goes in, so messages from an earlier test can't count
            // against this one.
            std::lock_guard<std::mutex> lock(gWarningLock);
            gWarnings.clear();
        }
        mPrevious = qInstallMessageHandler(collectWarnings);
    }
    // Runs after the test body's locals are gone, so messages from a Window's destruction still
    // reach the collector and not the previous handler.
    void TearDown() override { qInstallMessageHandler(mPrevious); }

    // Hands out a copy, so the caller's matcher works without the lock while other threads may
    // still log.
    static std::vector<std::string> warnings()
    {
        std::lock_guard<std::mutex> lock(gWarningLock);
        return gWarnings;
    }

    QtMessageHandler mPrevious = nullptr;
};

} // namespace

TEST_F(QuillonScreensTest, EveryScreenLoadsWithoutAWarningInEveryProfile)
{
    const Profile profiles[] = {{"US", "CV", "en_US"}, {"KR", "CV", "ko_KR"}, {"ME", "TV", "ar_ME"},
                                {"EU", "LM", "de_DE"}, {"JP", "NA", ""},      {"BR", "LM", "pt_BR"}};
    const char* const screens[] = {screens::DOWNLOADING,    screens::INSTALLING,     screens::NO_NETWORK,
                                   screens::NO_UPDATE_FILE, screens::UPDATE_STOPPED, screens::UPDATE_FAIL_RETRY};
    for (const Profile& profile : profiles) {
        SCOPED_TRACE(std::string(profile.region) + " " + profile.brand + " " + profile.language);
        writeProfile(profile);
        // The profile is read during construction, so each profile gets a new Window, destroyed at
        // the end of its round.
        Window window;
        ASSERT_NE(window.engine.hostWindow(), nullptr);
        for (const char* screen : screens) {
            SCOPED_TRACE(screen);
            QQuickWindow* shown = window.show(screen);
            // An ASSERT, because the next line dereferences the window.
            ASSERT_NE(shown, nullptr);
            const std::vector<std::string> texts = textsOf(shown);
            ASSERT_FALSE(texts.empty());
            // A text starting with LID_ would be a text id on display in place of its wording.
            EXPECT_THAT(texts, Each(Not(StartsWith("LID_"))));
            EXPECT_THAT(texts, Each(Not(""))) << "every text id has a text";
        }
    }
    // Checked after the loop, when each Window has been destroyed, so warnings from tearing the
    // screens down count as well.
    EXPECT_THAT(warnings(), ::testing::IsEmpty());
}

TEST_F(QuillonScreensTest, TextsFollowTheLanguageAndFallBackToEnglish)
{
    struct Case {
        const char* language;
        const char* title;   // LID_PC_60100_01
        const char* message; // LID_PC_60100_14
    };
    // The order matters. xx_XX follows German, so its English texts prove a real fallback; had the
    // failed load left the old texts in place, German would remain. The second de_DE row sets the
    // language that is already current and expects the same success.
    const Case cases[] = {
        {"en_US", "Program Update Failed", "Vantello could not be updated."},
        {"ko_KR", "프로그램 업데이트 실패", "Vantello를 업데이트하지 못했습니다."},
        {"de_DE", "Programm-Update fehlgeschlagen", "Vantello konnte nicht aktualisiert werden."},
        {"de_DE", "Programm-Update fehlgeschlagen", "Vantello konnte nicht aktualisiert werden."},
        // No translation at all.
        {"xx_XX", "Program Update Failed", "Vantello could not be updated."},
    };
    writeProfile({"US", "LM", "en_US"});
    Window window;
    QQuickWindow* shown = window.show(screens::UPDATE_FAIL_RETRY);
    ASSERT_NE(shown, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Only a language without a translation fails to load.
        EXPECT_EQ(window.engine.setLanguageMode(c.language), std::string(c.language) != "xx_XX");
        // The controller takes over the requested language even when its translation can't be
        // loaded: after xx_XX it reports xx_XX while the texts are English.
        EXPECT_EQ(window.scenes.currentLanguage(), c.language);
        EXPECT_EQ(DefLanguages::text("LID_PC_60100_01").toStdString(), c.title);
        // The window is neither shown again nor given a round of events, so the bindings must have
        // updated within setLanguageMode().
        const std::vector<std::string> texts = textsOf(shown);
        EXPECT_THAT(texts, Contains(c.title)) << "the screen reads its texts again";
        EXPECT_THAT(texts, Contains(c.message));
    }
    // Every locale the main program offers words every text, Japanese too.
    window.engine.setLanguageMode("ja_JP");
    EXPECT_EQ(DefLanguages::text("LID_PC_60100_16").toStdString(), "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB");
    window.engine.setLanguageMode("de_DE");
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows:
    // joined, the "fe" of "fen" would become part of the escape.
    EXPECT_EQ(DefLanguages::text("LID_PC_60100_03").toStdString(),
              "Bitte pr\xC3\xBC" "fen Sie das Netzwerk (einschlie\xC3\x9F" "lich Netzwerkkabel und Router), die Firewall "
              "und die Einstellungen des Virenschutzprogramms und versuchen Sie es erneut.");
    // An id that comes back unchanged has no wording. German is the current language during this
    // loop.
    for (const char* id : DefLanguages::TEXT_IDS)
        EXPECT_NE(DefLanguages::text(id).toStdString(), id);
    EXPECT_THAT(warnings(), ::testing::IsEmpty());
}

TEST_F(QuillonScreensTest, TheProfileChoosesRegionBrandLanguageAndFonts)
{
    struct Case {
        Profile profile;
        int region;
        int brand;
        const char* language;
        bool mirrored;
        const char* family;
    };
    // KR leaves the language empty and gets ko_KR from its region. JP has no region number, hence
    // -1, and NA gives brand 0, yet ja_JP is kept. CV yields different families for en_US and
    // ko_KR, so the family depends on brand and language together.
    const Case cases[] = {
        {{"US", "CV", "en_US"}, 1, 2, "en_US", false, "Noto Sans Display"},
        {{"KR", "CV", ""}, 0, 2, "ko_KR", false, "Noto Sans CJK KR"},
        {{"ME", "TV", "ar_ME"}, 9, 1, "ar_ME", true, "Noto Sans Arabic"},
        {{"JP", "NA", "ja_JP"}, -1, 0, "ja_JP", false, "Noto Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.region);
        writeProfile(c.profile);
        Window window;
        EXPECT_EQ(window.scenes.regionType(), c.region);
        EXPECT_EQ(window.scenes.brandType(), c.brand);
        EXPECT_EQ(window.scenes.currentLanguage(), c.language);
        EXPECT_EQ(window.scenes.layoutMirroringEnabled(), c.mirrored);
        EXPECT_EQ(window.scenes.fontFamily(), c.family);
        EXPECT_EQ(window.scenes.refFontFamily(), "DejaVu Sans");
        // Arabic mirroring is reported by the controller alone; the application's own direction
        // stays left to right even in the ME case.
        EXPECT_EQ(qGuiApp->layoutDirection(), Qt::LeftToRight);
    }
}

TEST_F(QuillonScreensTest, MessagesTakeTheWidthOfTheReferenceFont)
{
    struct Case {
        const char* brand;
        bool changed; // the Tev brand font is the reference font itself
    };
    for (const Case& c : {Case{"CV", true}, Case{"TV", false}}) {
        SCOPED_TRACE(c.brand);
        writeProfile({"US", c.brand, "en_US"});
        Window window;
        QQuickWindow* shown = window.show(screens::DOWNLOADING);
        ASSERT_NE(shown, nullptr);
        QQuickItem* message = nullptr;
        // The item is found by its current wording, so this relies on the screen and
        // DefLanguages::text() using the same language. If several items matched, the last would
        // be taken.
        for (QQuickItem* item : textItems(shown))
            if (item->property("text").toString() == DefLanguages::text("LID_PC_60000_02")) message = item;
        ASSERT_NE(message, nullptr);
        const QFont font = message->property("font").value<QFont>();
        // Any departure from 16 pixels or from zero letter spacing counts as an adjustment. For TV
        // both must be untouched: 16 and 0 give false, which equals `changed`.
        EXPECT_EQ(font.pixelSize() != 16 || font.letterSpacing() != 0, c.changed);
    }
}

TEST(QuillonTuningTest, TheTuningListStepsOverTheFiveScreens)
{
    SceneController scenes;
    int indexSignals = 0;
    QObject::connect(&scenes, &SceneController::tuningSceneIndexChanged, [&] { ++indexSignals; });
    bool retried = false;
    scenes.setRetryUpdate([&] { retried = true; });
    const auto shown = [&] { return scenes.sceneQmlUrl().toStdString(); };

    // In update mode the steps do nothing.
    scenes.setNextTuningScene();
    scenes.setPrevTuningScene();
    EXPECT_EQ(shown(), "");
    // The list has indexes 0 to 4, so 5 and -1 lie just outside it and are ignored.
    scenes.setTuningScene(5);
    scenes.setTuningScene(-1);
    EXPECT_EQ(shown(), "");

    // A valid index opens the list; from here on the next and previous steps take effect.
    scenes.setTuningScene(0);
    EXPECT_EQ(shown(), screens::DOWNLOADING);
    // Stepping back from the first entry stays there; the list doesn't wrap round.
    scenes.setPrevTuningScene();
    EXPECT_EQ(scenes.getTuningSceneIndex(), 0);
    // Four steps lead from index 0 to 4, and the fifth stays on the last screen, which is why that
    // one appears twice. INSTALLING is not in the tuning list.
    const char* const order[] = {screens::NO_NETWORK, screens::NO_UPDATE_FILE, screens::UPDATE_STOPPED,
                                 screens::UPDATE_FAIL_RETRY, screens::UPDATE_FAIL_RETRY};
    for (const char* screen : order) {
        scenes.setNextTuningScene();
        EXPECT_EQ(shown(), screen);
    }
    EXPECT_EQ(scenes.getTuningSceneIndex(), 4);
    scenes.setPrevTuningScene();
    EXPECT_EQ(shown(), screens::UPDATE_STOPPED);
    EXPECT_EQ(indexSignals, 0) << "the steps store the index without its signal";
    // The step back has already left the index at 3, so both writes store the value it holds, and
    // each still emits.
    scenes.setTuningSceneIndex(3);
    scenes.setTuningSceneIndex(3);
    EXPECT_EQ(indexSignals, 2) << "a write emits even an unchanged value";

    // One call does two things: it runs the stored callback and returns the window to the download
    // screen.
    scenes.sendRetryUpdate();
    EXPECT_TRUE(retried);
    EXPECT_EQ(shown(), screens::DOWNLOADING);
    scenes.setBrandType(3);
    EXPECT_EQ(scenes.sendOpenUrlRequest(1), "") << "no brand, no link";
}
