// The main road through the program's own window on an X server of its own (Xvfb): the program's
// start-up runs in this process against the demo update server, and the test goes from the home
// page to a finished update as a user does, with real mouse and key events on items found by object
// name: brand, guest sign-in, vehicle list, the selected vehicle with its drive choice, download,
// copy and the completion page. Once in a region of the three-step pages onto the demo's folder
// drive, once in a plain region into a download folder typed on the save-folder page. Each checks
// the files the run left, the .ver file and that the progress shown never went back.
//
// Its own entry point: the program's application object is made here, in a fresh HOME.
#include "RunFiles.h"
#include "ScreensSupport.h"
#include "support/FakeServer.h"
#include "support/Files.h"
#include "support/ProgramLog.h"

#include "app/DerivedQtSingleApplication.h"
#include "app/SceneController.h"
#include "core/http/CaBundle.h"
#include "core/http/Session.h"
#include "core/ini/INI.h"
#include "core/settings/DeploymentSettings.h"
#include "core/text/WebLink.h"
#include "program/ProgramStart.h"
#include "scenes/URL.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using screenstest::RootWindow;
using screenstest::ShownProgress;

// The packages sent fast enough to keep the test short, slowly enough for the pages to show them
// running.
constexpr int kRate = 24 * 1024 * 1024;
// The demo's vehicle the test picks (its list row) and the brand button it starts with.
constexpr int kVehicleRow = 1;
constexpr int kBrand = 2;
// The folder the vehicle's update goes into, and so its .ver file's name: the demo's cars are
// listed as the server numbers them, car n with the folder "DEST<n>".
const std::string kVehicleFolder = "DEST" + std::to_string(kVehicleRow + 1);
// What the test types in the search field: the start of every demo car's model names ("DEMO1A",
// "DEMO1B", "DEMO2A"...), and the suggestion it picks: the first model of the vehicle.
const std::string kSearchText = "DEMO";
const std::string kSuggestion = "suggestion" + std::to_string(2 * kVehicleRow);

// The demo's folder in the build folder (made once: its packages), shared with the demo start test.
QString demoFolder()
{
    return qEnvironmentVariable("VTL_DEMO_DATA") + "/Vantello/demo";
}

// The files the demo's descriptor names, by their path below the target ("SW/BIN/sw.img"), with their sizes.
std::map<std::string, qint64> demoFiles()
{
    QFile manifest(demoFolder() + "/packages/manifest.json");
    std::map<std::string, qint64> found;
    if (!manifest.open(QIODevice::ReadOnly)) return found;
    for (const QJsonValue file : QJsonDocument::fromJson(manifest.readAll())["files"].toArray())
        found[(file["dest"].toString() + "/" + file["name"].toString()).toStdString()] =
            file["size"].toVariant().toLongLong();
    return found;
}

class ProgramRoadWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sServer = new testsupport::FakeServer(testsupport::FakeServer::Demo{demoFolder(), kRate});
        if (sServer->started())
            qputenv("VANTELLO_DEPLOYMENT", (demoFolder() + "/deployment.ini").toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(sServer->started()) << sServer->startError();
        // The demo's drive starts empty.
        QDir(QString::fromStdString(drive())).removeRecursively();
        QDir().mkpath(QString::fromStdString(drive()));
    }
    void TearDown() override
    {
        if (mStart) mStart->shutdown();
        // The copy on the demo's drive goes; the demo's packages stay for the next run.
        QDir(QString::fromStdString(drive())).removeRecursively();
    }

    // The profile the program starts with: the region, English.
    static void saveProfile(const char* region)
    {
        INI profile;
        profile.setValue(inihelper::KEY_REGION, region, inihelper::SECTION_COMMON, false);
        profile.setValue(inihelper::KEY_CURRENT_LANGUAGE, "en_US", inihelper::SECTION_COMMON, true);
    }

    // The program's start-up, up to its home page on the screen. Once a process: CTest runs each
    // case in a process of its own.
    void startProgram(const char* region)
    {
        static bool started = false;
        if (started) GTEST_SKIP() << "the program starts once a process: run one case at a time (--gtest_filter)";
        started = true;
        saveProfile(region);
        auto* application = static_cast<DerivedQtSingleApplication*>(QCoreApplication::instance());
        mStart = std::make_unique<ProgramStart>(*application);
        const std::optional<int> ended = mStart->start();
        ASSERT_FALSE(ended) << "the start-up ended with " << *ended << "\n" << log();
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->title() == "Vantello")
                mView = std::make_unique<RootWindow>(quick);
        ASSERT_TRUE(mView) << "no home window";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mView->window()));
    }

    static std::string log() { return testsupport::programLog(QDir::homePath()); }
    static std::string drive() { return (demoFolder() + "/drive/VTLDEMO").toStdString(); }
    int scene() const { return SceneController::getInstance()->getSceneID(); }

    // Waits until `what` is shown (a page's or popup's object name, or "home"), noting what shows
    // on the way.
    ::testing::AssertionResult waitFor(const std::string& what, int ms = 60000)
    {
        const bool shown = QTest::qWaitFor(
            [&] {
                note();
                return mView->shown() == what;
            },
            ms);
        if (shown) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waiting for " << what << ", shown: " << mView->shown()
                                             << ", scene " << scene() << ", road: " << testing::PrintToString(mRoad);
    }
    // Notes what shows; a notice on the way is taken: the popups with Enter, the download-folder
    // notice page with a click on its button.
    void note()
    {
        const std::string now = mView->shown();
        if (mRoad.empty() || mRoad.back() != now) mRoad.push_back(now);
        mShown.note(mView->topPage());
        if (mTaken == mRoad.size()) return;
        if (kNoticePopups.count(now)) {
            mTaken = mRoad.size();
            QTest::qWait(100);
            QTest::keyClick(mView->window(), Qt::Key_Return);
        } else if (kQuestionPopups.count(now)) {
            mTaken = mRoad.size();
            EXPECT_TRUE(mView->click("popupAccept"));
        } else if (now == "page42") {
            mTaken = mRoad.size();
            EXPECT_TRUE(mView->click("primaryButton"));
        }
    }
    ::testing::AssertionResult click(const std::string& path)
    {
        ::testing::AssertionResult clicked = mView->click(path);
        note();
        return clicked;
    }
    void key(Qt::Key key)
    {
        QTest::keyClick(mView->window(), key);
        note();
    }

    // The notices of a first start (the licence, the search by version), the vehicle's notice.
    static inline const std::set<std::string> kNoticePopups{"popup41", "popup43", "popup44", "popup89"};
    // The drive's questions: format it, is it inserted.
    static inline const std::set<std::string> kQuestionPopups{"popup5", "popup66", "popup67", "popup68", "popup69"};
    // Signing in as a guest, through the notices of a first start that show, to the vehicle list.
    void signInAsGuest()
    {
        ASSERT_TRUE(waitFor("home"));
        mView->grab(mShot + "_home");
        ASSERT_TRUE(click("homeBrandButton" + std::to_string(kBrand)));
        // The sign-in page, where the region has one; then the loading popup and the notices a
        // first start shows, until the vehicle list.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            note();
            return mView->shown() == "page1" || mView->shown() == "page2";
        }));
        if (mView->shown() == "page1") {
            mView->grab(mShot + "_login");
            ASSERT_TRUE(click("secondaryButton"));
        }
        ASSERT_TRUE(waitFor("page2"));
    }
    // Picks the demo's vehicle on the vehicle list by a search and a click, and takes it with Enter.
    void pickVehicle()
    {
        QTest::qWait(200);
        mView->grab(mShot + "_vehicles");
        ASSERT_TRUE(click("vehicleList/searchRow" + std::to_string(kVehicleRow)));
        QTest::qWait(100);
        ASSERT_TRUE(click("primaryButton"));
    }
    // Finds the demo's vehicle by a model name typed in the search field, picks its suggestion and
    // takes it.
    void searchVehicle()
    {
        QTest::qWait(200);
        ASSERT_TRUE(click("vehicleSearch/searchField"));
        for (const char letter : kSearchText)
            QTest::keyClick(mView->window(), letter);
        ASSERT_TRUE(click(kSuggestion));
        mView->grab(mShot + "_vehicles");
        ASSERT_TRUE(click("primaryButton"));
    }
    // The selected vehicle's page: the target at `row` (0 the download folder, 1 the drive), then Start.
    void pickTarget(const std::string& page, int row)
    {
        ASSERT_TRUE(waitFor(page));
        QTest::qWait(200);
        mView->grab(mShot + "_selected");
        ASSERT_TRUE(click("drive" + std::to_string(row)));
        ASSERT_TRUE(click("primaryButton"));
    }
    // Waits for the completion page, noting the progress shown on the way.
    void waitForCompletion()
    {
        bool grabbed = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                note();
                if (!grabbed && mShown.last() >= 20 && mShown.last() < 100) {
                    grabbed = true;
                    mView->grab(mShot + "_running");
                }
                return mView->shown() == "page8";
            },
            180000))
            << "shown: " << mView->shown() << ", scene " << scene() << ", road: " << testing::PrintToString(mRoad);
        QTest::qWait(100);
        mView->grab(mShot + "_complete");
    }
    // What showed includes `pages` in their order.
    void expectRoadThrough(const std::vector<std::string>& pages) const
    {
        auto at = mRoad.begin();
        for (const std::string& page : pages) {
            at = std::find(at, mRoad.end(), page);
            if (at == mRoad.end()) {
                ADD_FAILURE() << page << " not on the road in its place: " << testing::PrintToString(mRoad);
                return;
            }
        }
    }
    // Every file of the demo's package below `folder`, at its size, with the package's .ver file.
    void expectPackageIn(const std::string& folder, const std::string& verFile)
    {
        const std::map<std::string, qint64> expected = demoFiles();
        ASSERT_FALSE(expected.empty());
        std::set<std::string> wanted;
        for (const auto& [name, size] : expected) {
            wanted.insert(name);
            EXPECT_EQ(QFileInfo(QString::fromStdString(folder + "/" + name)).size(), size) << name;
        }
        wanted.insert(verFile);
        std::set<std::string> found = updateruntest::names(folder);
        EXPECT_EQ(found, wanted);
        EXPECT_EQ(updateruntest::headerFlag(folder + "/" + verFile), '1') << testsupport::readFile(folder + "/" + verFile);
    }

    static inline testsupport::FakeServer* sServer = nullptr;
    std::unique_ptr<ProgramStart> mStart;
    std::unique_ptr<RootWindow> mView;
    ShownProgress mShown;
    // What showed, in order.
    std::vector<std::string> mRoad;
    // The length of the road when its last notice was taken: each is taken once.
    size_t mTaken = 0;
    QString mShot;
};

TEST_F(ProgramRoadWindowTest, ThreeStepRegionOntoTheFolderDrive)
{
    mShot = "road_us";
    ASSERT_NO_FATAL_FAILURE(startProgram("US"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(searchVehicle());
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    EXPECT_TRUE(mView->topPage()->property("onDrive").toBool());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
    mShown.expectNeverWentBack();
    // Signed in as a guest; the drive is formatted after its question.
    expectRoadThrough({"home", "page1", "popup11", "page2", "page3", "popup5", "page7", "page8"});
}

TEST_F(ProgramRoadWindowTest, PlainRegionIntoTheDownloadFolderTypedOnTheSaveFolderPage)
{
    mShot = "road_ca";
    const std::string folder = QDir::homePath().toStdString() + "/Map updates";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    ASSERT_NO_FATAL_FAILURE(startProgram("CA"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(pickVehicle());
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 0));
    ASSERT_TRUE(waitFor("page6"));
    // The folder typed over the one the field shows, and taken with Enter.
    ASSERT_TRUE(click("folderField"));
    QTest::keyClick(mView->window(), Qt::Key_A, Qt::ControlModifier);
    for (const char letter : folder)
        QTest::keyClick(mView->window(), letter);
    mView->grab(mShot + "_save_folder");
    key(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    EXPECT_FALSE(mView->topPage()->property("onDrive").toBool());
    EXPECT_EQ(mView->topPage()->property("filesFolder").toString().toStdString(), folder + "/" + kVehicleFolder);
    expectPackageIn(folder + "/" + kVehicleFolder, kVehicleFolder + ".ver");
    EXPECT_TRUE(updateruntest::names(drive()).empty());
    mShown.expectNeverWentBack();
    // The region signs in without the sign-in page; the download folder has a page of its own.
    expectRoadThrough({"home", "popup11", "page2", "page3", "page6", "page7", "page8"});
}

// A part the download host does not find stops the run on the download error popup. With the part
// served again, Try again takes the download up again from what is on disk and the update finishes
// on the drive.
TEST_F(ProgramRoadWindowTest, TryAgainAfterADownloadErrorFinishesTheUpdate)
{
    mShot = "road_retry";
    const std::string part = "/dl/demo/files/map/map.zip";
    sServer->setDownloadKnobs({{"path", part}, {"getStatus", 404}});
    ASSERT_NO_FATAL_FAILURE(startProgram("US"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(searchVehicle());
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
    ASSERT_TRUE(waitFor("popup26"));
    mView->grab(mShot + "_error");
    sServer->setDownloadKnobs({{"path", part}, {"rate", kRate}});
    ASSERT_TRUE(click("popupAccept"));
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    EXPECT_TRUE(mView->topPage()->property("onDrive").toBool());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
    expectRoadThrough({"page3", "popup5", "page7", "popup26", "page7", "page8"});
}

// The demo's deployment gives the account links their hosts: every sign-up, find-ID and browser
// sign-in link the program builds is a web address that the demo server answers with a page.
TEST_F(ProgramRoadWindowTest, TheDemoServerAnswersTheAccountLinks)
{
    ASSERT_TRUE(DeploymentSettings::getInstance().load(demoFolder() + "/deployment.ini"));
    http::setCaBundle(DeploymentSettings::getInstance().value(DeploymentSettings::CA_BUNDLE));
    for (int brand = 0; brand < 3; ++brand) {
        for (const char* code : {"KR", "US", "RU"}) {
            const Region region(code);
            const URL links(Brand(brand), region, Language(std::string(code) == "KR" ? "ko_KR" : "en_US", region));
            std::vector<std::string> built{links.registerURL(), links.forgotURL()};
            if (region == Region("KR")) built.push_back(links.browserLoginURL());
            for (const std::string& link : built) {
                SCOPED_TRACE(std::to_string(brand) + " " + code + " " + link);
                const std::string address = webLink(link);
                ASSERT_FALSE(address.empty());
                http::Session session;
                session.setUrl(address);
                session.setTimeout(std::chrono::seconds(10));
                const http::Response page = session.get();
                EXPECT_EQ(page.statusCode, 200) << page.statusLine;
                EXPECT_NE(page.text.find("account page"), std::string::npos);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    setenv("HOME", home.path().toUtf8().constData(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "http_proxy", "https_proxy",
                             "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        unsetenv(name);
    ProgramStart::prepareProcess();
    DerivedQtSingleApplication application(argc, argv, true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
