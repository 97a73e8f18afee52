// How the pages look and read in the root window on a real display (Xvfb), as a user meets them:
// the lists keep their selection in view and fit the window down to its smallest size, the first
// screen leads to the settings, a right-to-left page writes its figures one way and reads in its
// order, sizes below a gigabyte show in megabytes, and figures join their units and labels as the
// language does. The pages are grabbed into "screens/" as look_*.png.
#include "ScreensSupport.h"

#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "core/ini/inihelper.h"
#include "core/region/Region.h"
#include "managers/update/RunFigures.h"
#include "domain/SceneIds.h"

#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>

namespace {

using screenstest::Warnings;

class ScreensLookWindowTest : public screenstest::RootWindowTest {
protected:
    static void SetUpTestSuite() { makeEngine("CA"); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(showRoot());
        mView = std::make_unique<screenstest::RootWindow>(mWindow);
    }
    void TearDown() override
    {
        SceneController::getInstance()->sendCurrentViewMode(SCENE_HOME);
        QTest::qWait(20);
        mView.reset();
        mRoot.reset();
        sEngine->engine().changeLanguage("en_US");
        SceneController::getInstance()->setLayoutMirroringEnabled(false);
        EXPECT_EQ(Warnings::take(), "");
    }

    // The language of the window, mirrored for Arabic.
    void use(const char* language)
    {
        sEngine->engine().changeLanguage(language);
        SceneController::getInstance()->setLayoutMirroringEnabled(QString(language) == "ar_ME");
    }
    void show(int scene)
    {
        SceneController::getInstance()->sendCurrentViewMode(scene);
        QTest::qWait(150);
    }
    void grab(const std::string& name) const { mView->grab(QString::fromStdString("look_" + name)); }

    // The part of `item` the window shows, in window coordinates.
    QRectF inWindow(QQuickItem* item) const
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    std::unique_ptr<screenstest::RootWindow> mView;
};

// The languages the program carries.
const char* const kLanguages[] = {"ar_ME", "bg_BG", "cs_CZ", "da_DK", "de_DE", "el_GR", "en_UK", "en_US", "es_EU",
                                  "es_MX", "et_EE", "fi_FI", "fr_CA", "fr_EU", "he_IL", "hr_HR", "hu_HU", "id_ID",
                                  "it_IT", "ja_JP", "ko_KR", "lt_LT", "lv_LV", "nb_NO", "nl_NL", "pl_PL", "pt_PT",
                                  "ro_RO", "ru_RU", "sk_SK", "sl_SI", "sv_SE", "tr_TR", "uk_UA"};

// Whether `text` holds a Western digit.
bool hasWesternDigit(QString const& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// Each settings list opens at its current row inside the window, in every window size down to the
// smallest, its rows at the leading edge of the language; a letter typed goes to the first row that
// starts with it, and Enter takes it.
TEST_F(ScreensLookWindowTest, TheChoiceListsOpenAtTheCurrentRowInsideTheWindow)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow));
    for (const char* language : {"ja_JP", "ar_ME", "en_US"}) {
        for (const QSize size : {QSize(1024, 640), QSize(1280, 800)}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
            use(language);
            mWindow->resize(size);
            show(SCENE_VEHICLE_SELECT);
            show(SCENE_SETTINGS);
            for (const char* name : {"languageChoice", "regionChoice"}) {
                SCOPED_TRACE(name);
                QQuickItem* box = mView->find(name);
                ASSERT_TRUE(box);
                ASSERT_TRUE(mView->click(name));
                auto* popup = box->property("popup").value<QObject*>();
                ASSERT_TRUE(popup);
                ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
                QTest::qWait(100);
                auto* rows = popup->property("contentItem").value<QQuickItem*>();
                ASSERT_TRUE(rows);
                // Inside the window.
                const QRectF shown = inWindow(rows);
                EXPECT_GE(shown.top(), 0.0);
                EXPECT_LE(shown.bottom(), mWindow->height());
                // The current row in view.
                const int current = box->property("currentIndex").toInt();
                QQuickItem* row = nullptr;
                QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, current));
                ASSERT_TRUE(row) << "the current row " << current << " is not made: out of view";
                const QRectF rowShown = inWindow(row);
                EXPECT_GE(rowShown.top(), shown.top() - 1);
                EXPECT_LE(rowShown.bottom(), shown.bottom() + 1);
                // The rows' texts at the leading edge.
                auto* text = row->property("contentItem").value<QQuickItem*>();
                ASSERT_TRUE(text);
                EXPECT_EQ(text->property("effectiveHorizontalAlignment").toInt(),
                          int(QString(language) == "ar_ME" ? Qt::AlignRight : Qt::AlignLeft));
                grab(std::string("list_") + name + "_" + language + "_" + std::to_string(size.width()));
                if (std::string(name) == "languageChoice") {
                    // A letter goes to the first language after the highlighted one that starts with
                    // it; Enter takes it.
                    const int count = box->property("count").toInt();
                    const int from = box->property("highlightedIndex").toInt();
                    QString wanted;
                    for (int step = 1; step < count && wanted.isEmpty(); ++step) {
                        QString entry;
                        QMetaObject::invokeMethod(box, "textAt", Q_RETURN_ARG(QString, entry),
                                                  Q_ARG(int, (from + step + count) % count));
                        if (entry.at(0) >= 'A' && entry.at(0) <= 'Z') wanted = entry;
                    }
                    ASSERT_FALSE(wanted.isEmpty());
                    QTest::keyClick(mWindow, wanted.at(0).toLower().toLatin1());
                    QTest::keyClick(mWindow, Qt::Key_Return);
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }));
                    EXPECT_EQ(box->property("currentText").toString(), wanted);
                } else {
                    QTest::keyClick(mWindow, Qt::Key_Escape);
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }));
                }
                EXPECT_EQ(mView->shown(), "settings");
            }
            // Nothing is saved.
            ASSERT_TRUE(mView->click("secondaryButton"));
        }
    }
    mWindow->resize(1280, 800);
}

// The settings show whole in every language: at 1280x720 (the default window less a window
// manager's title bar and panel) without scrolling, at the smallest size scrolled to the end; no
// text is cut.
TEST_F(ScreensLookWindowTest, TheSettingsShowWholeInEveryLanguage)
{
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        use(language);
        for (const QSize size : {QSize(1280, 720), QSize(1024, 640)}) {
            mWindow->resize(size);
            show(SCENE_HOME);
            show(SCENE_SETTINGS);
            QQuickItem* flick = mView->find("settingsFlick");
            QQuickItem* last = mView->find("deleteOnCloseCheck");
            ASSERT_TRUE(flick && last);
            const qreal room = flick->height();
            const qreal content = flick->property("contentHeight").toReal();
            if (size.height() == 720) {
                EXPECT_LE(content, room + 1) << "the last check box is cut at " << size.width() << "x" << size.height();
            } else {
                flick->setProperty("contentY", std::max<qreal>(0, content - room));
                QTest::qWait(50);
            }
            const QRectF shown = inWindow(last);
            EXPECT_LE(shown.bottom(), inWindow(flick).bottom() + 1) << size.width();
            const std::vector<std::string> cut = screenstest::cutTexts(mWindow);
            EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
            if (std::string(language) == "ja_JP") grab(std::string("settings_ja_JP_") + std::to_string(size.height()));
        }
    }
    mWindow->resize(1280, 800);
}

// The map-area list opens with the area chosen last time highlighted and in view, also far down
// the list.
TEST_F(ScreensLookWindowTest, TheMapAreaListOpensWithTheRememberedAreaInView)
{
    SceneController& scenes = *SceneController::getInstance();
    use("en_US");
    scenes.setPlatform(&sEngine->facade());
    scenes.setRegionNumber(REGION_US);
    scenes.setSupportOnlineMap(true);
    scenes.setProperty("nOnlineNaviEnable", true);
    // The last of the region's areas.
    sEngine->facade().setVtlINI(inihelper::KEY_SUB_REGION_CODE, "US052", inihelper::SECTION_COMMON);
    mWindow->resize(1024, 640);
    show(SCENE_VEHICLE_SELECT);
    show(SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO);
    QQuickItem* areas = mView->find("subRegionList");
    QQuickItem* list = mView->find("subRegionList/searchList");
    ASSERT_TRUE(areas && list);
    const int current = areas->property("currentIndex").toInt();
    EXPECT_GT(current, 40);
    QQuickItem* row = list->property("currentItem").value<QQuickItem*>();
    ASSERT_TRUE(row);
    const qreal top = row->y() - list->property("contentY").toReal();
    EXPECT_GE(top, -1.0);
    EXPECT_LE(top + row->height(), list->height() + 1) << "the highlighted area is out of view";
    grab("map_areas");
    mWindow->resize(1280, 800);
    scenes.setSupportOnlineMap(false);
    scenes.setProperty("nOnlineNaviEnable", false);
    scenes.setRegionNumber(REGION_CA);
    sEngine->facade().setVtlINI(inihelper::KEY_SUB_REGION_CODE, "", inihelper::SECTION_COMMON);
    scenes.setPlatform(nullptr);
}

// The run's figures as the update pages controller gives them: 512 of 4096 MB, 1.5 MB/s, five
// minutes left, 45 %.
void showARunningDownload()
{
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    pages.setProperty("nUpdateStatus", 2);
    RunProgress sample;
    sample.phase = RunProgress::DOWNLOAD;
    sample.done = 512LL << 20;
    sample.total = 4096LL << 20;
    sample.speed = 1.5 * (1 << 20);
    sample.remain = 300;
    pages.setRunProgress(sample);
    QTest::qWait(100);
}
void endTheDownload()
{
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    pages.setRunProgress(RunProgress());
    pages.setProperty("nUpdateStatus", 0);
}

// A right-to-left page writes every figure in the language's digits (the step numbers and the
// percentage too), and the drive card's free space comes first in the reading order.
TEST_F(ScreensLookWindowTest, ARightToLeftPageWritesItsFiguresOneWayAndReadsInItsOrder)
{
    for (const char* language : {"ar_ME", "en_US"}) {
        SCOPED_TRACE(language);
        const bool arabic = std::string(language) == "ar_ME";
        use(language);
        show(SCENE_VEHICLE_SELECT_INFO);
        QQuickItem* free = mView->find("drive0/driveFree");
        QQuickItem* total = mView->find("drive0/driveTotal");
        ASSERT_TRUE(free && total);
        EXPECT_EQ(inWindow(free).center().x() > inWindow(total).center().x(), arabic);
        grab(std::string("drive_card_") + language);
        show(SCENE_UPDATE_DOWNLOAD);
        showARunningDownload();
        std::vector<QString> figures;
        for (int step = 0; step < 5; ++step) {
            QQuickItem* number = mView->find("stepNumber" + std::to_string(step));
            ASSERT_TRUE(number) << step;
            figures.push_back(number->property("text").toString());
        }
        for (const char* name : {"progressPercent", "progressLine0", "progressLine1", "progressLine2"}) {
            QQuickItem* text = mView->find(name);
            ASSERT_TRUE(text) << name;
            figures.push_back(text->property("text").toString());
        }
        figures.push_back(free->property("text").toString());
        for (QString const& figure : figures)
            EXPECT_EQ(hasWesternDigit(figure), !arabic) << figure.toStdString();
        grab(std::string("run_") + language);
        endTheDownload();
    }
}

// Figures join their units and labels as the language does: Korean and Japanese write "5분" and
// "5分", French sets a no-break space before the colon and between a figure and its unit.
TEST_F(ScreensLookWindowTest, FiguresJoinTheirUnitsAndLabelsAsTheLanguageDoes)
{
    const struct {
        const char* language;
        const char* colon;   // what comes between the label and its value
        const char* between; // what comes between a figure and a unit word
    } cases[] = {
        {"en_US", ": ", "\u00A0"},       {"ko_KR", ": ", ""},      {"ja_JP", ": ", ""}, {"fr_EU", "\u202F: ", "\u00A0"},
        {"fr_CA", "\u00A0: ", "\u00A0"}, {"de_DE", ": ", "\u00A0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        use(c.language);
        show(SCENE_UPDATE_DOWNLOAD);
        showARunningDownload();
        QObject* texts = sEngine->engine().engine()->rootContext()->contextProperty("idString").value<QObject*>();
        ASSERT_TRUE(texts);
        const QString label = texts->property("LID_PC_30000_03").toString();
        const QString minutes = texts->property("LID_PC_30000_07").toString();
        QQuickItem* remaining = mView->find("progressLine2");
        ASSERT_TRUE(remaining);
        EXPECT_EQ(remaining->property("text").toString(),
                  label + QString::fromUtf8(c.colon) + "\u200E5" + QString::fromUtf8(c.between) + minutes);
        grab(std::string("figures_") + c.language);
        endTheDownload();
    }
}

// The sample terms say in the user's language that they are samples, also where the document is
// the British English one, written in the language's direction.
TEST_F(ScreensLookWindowTest, TheSampleTermsSayInTheUsersLanguageThatTheyAreSamples)
{
    SceneController& scenes = *SceneController::getInstance();
    scenes.setProperty("nNaviSoftwareLicenseDoc", "EntireTerms/CV/TermsOfUse/TermsOfUse_enUK.html");
    for (const char* language : {"ko_KR", "ar_ME", "en_US"}) {
        SCOPED_TRACE(language);
        use(language);
        show(SCENE_SETTINGS);
        show(SCENE_SETTINGS_TERMS);
        QQuickItem* document = mView->find("termsDocumentText");
        ASSERT_TRUE(document);
        QObject* texts = sEngine->engine().engine()->rootContext()->contextProperty("idString").value<QObject*>();
        const QString note = texts->property("LID_PC_50200_03").toString();
        const QString shown = document->property("text").toString();
        EXPECT_TRUE(shown.contains(note)) << shown.toStdString();
        EXPECT_FALSE(shown.contains("stands in")) << shown.toStdString();
        // In a document of another language the note keeps its own direction (else an Arabic
        // sentence's full stop stands before it).
        const QString direction = QString(language) == "ar_ME" ? "rtl" : "ltr";
        EXPECT_TRUE(shown.contains("<div dir=\"" + direction + "\">" + note)) << shown.toStdString();
        grab(std::string("terms_") + language);
    }
    scenes.setProperty("nNaviSoftwareLicenseDoc", "");
}

// The main road's pages fit the smallest window in the languages with the longest texts and in
// the other scripts: no text is cut.
TEST_F(ScreensLookWindowTest, TheMainRoadFitsTheSmallestWindow)
{
    const int road[] = {SCENE_LOGIN,
                        SCENE_STORAGE_PATH,
                        SCENE_LICENSE,
                        SCENE_VEHICLE_SELECT,
                        SCENE_VEHICLE_SELECT_INFO,
                        SCENE_UPDATE_SD_CARD_INFO,
                        SCENE_UPDATE_SD_CARD_FORMAT_INFO,
                        SCENE_UPDATE_SAVE_PATH,
                        SCENE_UPDATE_DOWNLOAD,
                        SCENE_PORTABLE_DEVICE_COPY,
                        SCENE_UPDATE_DOWNLOAD_COMPLETE};
    mWindow->resize(1024, 640);
    for (const char* language : {"bg_BG", "es_EU", "fr_EU", "lt_LT", "lv_LV", "pt_PT", "ar_ME", "ja_JP", "ko_KR"}) {
        use(language);
        for (const int scene : road) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(scene));
            show(SCENE_HOME);
            show(scene);
            const std::vector<std::string> cut = screenstest::cutTexts(mWindow);
            EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
        }
        grab(std::string("vehicles_1024_") + language);
    }
    mWindow->resize(1280, 800);
}

} // namespace
