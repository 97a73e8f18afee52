// How the main road looks and reads in the program's own window on an X server of its own (Xvfb),
// against the demo update server, as a user meets it: the first screen leads to the language before
// a brand is chosen; the format question names the drive, its size and the file system it gets, in
// English, Korean and Arabic; a drive too small for the package is told so instead of being asked
// about; the map areas show their sizes in megabytes and the remembered one in view; the service
// notices and the sample terms read in the user's language. The pages are grabbed into "screens/"
// as look_road_*.png. Each case starts the program once, in a fresh HOME of its own process.
#include "ProgramRoadFixture.h"

namespace {

// The demo's second vehicle's package descriptor ("DEMO2").
const std::string kDescriptor = "DEMO2";
// The online-map vehicle's row, after the demo's three plain ones.
constexpr int kOnlineRow = 3;

// The road window tests' fixture; the test answers the drive's questions itself, and its pages are
// grabbed as look_road_*.png.
class ProgramRoadLookTest : public ProgramRoadWindowTest {
protected:
    ProgramRoadLookTest()
    {
        mShot = "look_road";
        mTakeQuestions = false;
    }

    void grab(const std::string& name) const { mView->grab(mShot + "_" + QString::fromStdString(name)); }
    QString driveFile(const char* name) const { return QString::fromStdString(drive() + "/" + name); }
    // The text the notice bar shows, above every page.
    QString noticeShown() const
    {
        auto* item = mView->window()->findChild<QQuickItem*>("noticeText");
        return item ? item->property("text").toString() : QString();
    }
    // The vehicle at `row` of the list, taken.
    void takeVehicle(int row)
    {
        QTest::qWait(200);
        ASSERT_TRUE(click("vehicleList/searchRow" + std::to_string(row)));
        QTest::qWait(100);
        ASSERT_TRUE(click("primaryButton"));
    }
    // The notice bar shows one of the demo's two notices, worded in the window's language.
    void expectTheNoticesInTheLanguage()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !noticeShown().isEmpty(); }, 5000)) << "no notice";
        const QString shown = noticeShown();
        EXPECT_TRUE(shown == DefLanguages::tr("LID_PC_10509_08") || shown == DefLanguages::tr("LID_PC_10509_09"))
            << shown.toStdString() << " | " << DefLanguages::tr("LID_PC_10509_08").toStdString();
        if (!SceneController::getInstance()->getCurrentLanguage().startsWith("en_")) {
            EXPECT_NE(shown, "Service notice");
        }
    }
};

// A fresh profile starts in Korean (region KR): the first screen's header has the settings button,
// whose language list opens at the current language, goes to English by a typed letter and takes
// it with Enter; Save re-labels the first screen in English before any brand is chosen.
TEST_F(ProgramRoadLookTest, TheFirstScreenLeadsToTheLanguageBeforeABrand)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(nullptr));
    ASSERT_TRUE(waitFor("home"));
    QTest::qWait(200);
    EXPECT_EQ(SceneController::getInstance()->getCurrentLanguage(), "ko_KR");
    const QString korean = text("homeIntro");
    grab("home_ko_KR");
    ASSERT_TRUE(click("settingsButton"));
    ASSERT_TRUE(waitFor("settings"));
    QQuickItem* languages = mView->find("languageChoice");
    ASSERT_TRUE(languages);
    ASSERT_TRUE(click("languageChoice"));
    auto* popup = languages->property("popup").value<QObject*>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
    QTest::qWait(100);
    auto* rows = popup->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(rows);
    QQuickItem* current = nullptr;
    QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, current),
                              Q_ARG(int, languages->property("currentIndex").toInt()));
    ASSERT_TRUE(current) << "the current language is out of view";
    auto* currentText = current->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(currentText);
    EXPECT_EQ(currentText->property("text").toString(), QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"));
    grab("languages_ko_KR");
    QTest::keyClick(mView->window(), Qt::Key_E);
    QTest::keyClick(mView->window(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }));
    EXPECT_EQ(languages->property("currentText").toString(), "English (US)");
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("home"));
    QTest::qWait(300);
    EXPECT_EQ(SceneController::getInstance()->getCurrentLanguage(), "en_US");
    EXPECT_NE(text("homeIntro"), korean);
    EXPECT_TRUE(text("homeIntro").contains("brand")) << text("homeIntro").toStdString();
    grab("home_en_US");
}

// The format question names the drive (its name and size, as its card shows them) and the file
// system it gets (the one the vehicle's card names), in the language of the window, whose service
// notices read in that language too.
class ProgramRoadFormatQuestionTest : public ProgramRoadLookTest,
                                      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(ProgramRoadFormatQuestionTest, NamesTheDriveItsSizeAndItsFileSystem)
{
    const auto [region, language] = GetParam();
    ASSERT_NO_FATAL_FAILURE(startProgram(region, language));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(takeVehicle(kVehicleRow));
    ASSERT_TRUE(waitFor("page3"));
    QTest::qWait(300);
    const QString name = text("drive1/driveName");
    const QString size = text("drive1/driveTotal").remove(QChar(0x200E));
    const QString fileSystem = SceneController::getInstance()->getPlatformFormat();
    EXPECT_EQ(name, "VTLDEMO");
    expectTheNoticesInTheLanguage();
    grab(std::string("selected_") + language);
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
    ASSERT_TRUE(waitFor("popup5"));
    QTest::qWait(200);
    const QString question = text("formatTarget").remove(QChar(0x200E));
    EXPECT_TRUE(question.contains(name) && question.contains(size) && question.contains(fileSystem))
        << question.toStdString() << " | " << size.toStdString() << " | " << fileSystem.toStdString();
    EXPECT_EQ(question, DefLanguages::tr("LID_PC_20700_04").arg(name, size, fileSystem));
    EXPECT_TRUE(screenstest::cutTexts(mView->window()).empty())
        << ::testing::PrintToString(screenstest::cutTexts(mView->window()));
    grab(std::string("format_question_") + language);
    // Cancel erases nothing.
    QFile kept(driveFile("kept.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    ASSERT_TRUE(click("popupReject"));
    ASSERT_TRUE(waitFor("page3"));
    EXPECT_TRUE(QFile::exists(driveFile("kept.txt")));
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramRoadFormatQuestionTest,
                         ::testing::Values(std::make_pair("US", "en_US"), std::make_pair("KR", "ko_KR"),
                                           std::make_pair("ME", "ar_ME")));

// A package larger than the drive: the user is told so at once, with both sizes, instead of being
// asked whether to format the drive first; nothing is erased.
TEST_F(ProgramRoadLookTest, ADriveTooSmallForThePackageIsToldBeforeTheFormatQuestion)
{
    // About 37 GiB for the demo's drive of at most 32 GB.
    sServer->setDescriptor({{"code", kDescriptor}, {"set", {{"data.files.0.fileSize", "40000000000"}}}});
    QFile kept(driveFile("kept.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    ASSERT_NO_FATAL_FAILURE(startProgram("US", "en_US"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(takeVehicle(kVehicleRow));
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        note();
        return mView->shown() == "popup77" || mView->shown() == "popup5";
    }));
    EXPECT_EQ(mView->shown(), "popup77") << testing::PrintToString(mRoad);
    QTest::qWait(200);
    const QString message = text("popupMessage");
    EXPECT_TRUE(message.contains("GB")) << message.toStdString();
    grab("too_small");
    ASSERT_TRUE(click("popupAccept"));
    QTest::qWait(500);
    note();
    EXPECT_EQ(std::count(mRoad.begin(), mRoad.end(), "popup5"), 0) << testing::PrintToString(mRoad);
    EXPECT_TRUE(QFile::exists(driveFile("kept.txt")));
}

// The map areas show their (small) sizes in megabytes; the area started with shows highlighted and
// in view when the vehicle is chosen again, far down the list as it is.
TEST_F(ProgramRoadLookTest, TheMapAreasShowMegabytesAndTheRememberedOneInView)
{
    const QString config = QDir::homePath() + "/Applications/Vantello";
    QDir().mkpath(config);
    QFile file(config + "/configInfo.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<ConfigInfo><OnlineNavi><OnlineNaviEnable>true</OnlineNaviEnable></OnlineNavi></ConfigInfo>\n");
    file.close();
    ASSERT_NO_FATAL_FAILURE(startProgram("US", "en_US"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    const auto pickTheOnlineVehicle = [&] {
        ASSERT_NO_FATAL_FAILURE(takeVehicle(kOnlineRow));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            note();
            return mView->find("subRegionList") != nullptr;
        })) << "no map-area page, shown: "
            << mView->shown();
        QTest::qWait(150);
    };
    ASSERT_NO_FATAL_FAILURE(pickTheOnlineVehicle());
    const QVariantList rows = mView->find("subRegionList")->property("rows").toList();
    ASSERT_GT(rows.size(), 40);
    for (const QVariant& row : rows) {
        const QString name = row.toMap()["name"].toString();
        EXPECT_TRUE(name.endsWith("MB)") || name.endsWith("kB)")) << name.toStdString();
        EXPECT_FALSE(name.endsWith(" (0MB)") || name.endsWith(" (0kB)") || name.contains("GB")) << name.toStdString();
    }
    // Wyoming, the last area, found by the page's filter.
    ASSERT_TRUE(click("subRegionList/searchField"));
    for (const char letter : std::string("wyo"))
        QTest::keyClick(mView->window(), letter);
    QTest::qWait(100);
    const QVariantList found = mView->find("subRegionList")->property("rows").toList();
    const auto wyoming = std::find_if(found.begin(), found.end(), [](QVariant const& row) {
        return row.toMap()["name"].toString().startsWith("Wyoming (");
    });
    ASSERT_NE(wyoming, found.end());
    ASSERT_TRUE(click("subRegionList/searchRow" + std::to_string(wyoming - found.begin())));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
    ASSERT_TRUE(waitFor("popup5"));
    ASSERT_TRUE(click("popupReject"));
    ASSERT_TRUE(waitFor("page3"));
    // Another vehicle, then this one again, in the smallest window.
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_TRUE(waitFor("page2"));
    mView->window()->resize(1024, 640);
    QTest::qWait(200);
    ASSERT_NO_FATAL_FAILURE(pickTheOnlineVehicle());
    QQuickItem* areas = mView->find("subRegionList");
    QQuickItem* list = mView->find("subRegionList/searchList");
    ASSERT_TRUE(areas && list);
    const int current = areas->property("currentIndex").toInt();
    ASSERT_GE(current, 0);
    EXPECT_TRUE(areas->property("rows").toList()[current].toMap()["name"].toString().startsWith("Wyoming ("))
        << current << " " << areas->property("rows").toList()[current].toMap()["name"].toString().toStdString();
    QQuickItem* row = list->property("currentItem").value<QQuickItem*>();
    ASSERT_TRUE(row);
    const qreal top = row->y() - list->property("contentY").toReal();
    EXPECT_GE(top, -1.0);
    EXPECT_LE(top + row->height(), list->height() + 1) << "the remembered area is out of view";
    grab("map_areas");
}

// A German user in Europe: the service notices read in German, and the terms of use say in German
// that they are a sample.
TEST_F(ProgramRoadLookTest, TheNoticesAndTheSampleTermsReadInTheUsersLanguage)
{
    ASSERT_NO_FATAL_FAILURE(startProgram("EU", "de_DE"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_EQ(SceneController::getInstance()->getCurrentLanguage(), "de_DE");
    expectTheNoticesInTheLanguage();
    ASSERT_TRUE(click("settingsButton"));
    ASSERT_TRUE(waitFor("settings"));
    ASSERT_TRUE(click("termsButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mView->find("termsDocumentText") != nullptr; }));
    QTest::qWait(200);
    const QString document = text("termsDocumentText");
    EXPECT_TRUE(document.contains(DefLanguages::tr("LID_PC_50200_03"))) << document.toStdString();
    EXPECT_FALSE(document.contains("stands in")) << document.toStdString();
    grab("terms_de_DE");
}

} // namespace
