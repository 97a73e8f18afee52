// The road window tests' fixture: the program's own start-up in the test's process against the
// demo update server, and the steps of the road through its window as a user takes them.
#pragma once

#include "RunFiles.h"
#include "ScreensSupport.h"
#include "support/FakeServer.h"
#include "support/Files.h"
#include "support/ProgramLog.h"
#include "support/SlowDrive.h"

#include "app/DerivedQtSingleApplication.h"
#include "app/URL.h"
#include "app/UpdateSceneController.h"
#include "app/VehicleTestTools.h"
#include "app/scenecontroller/SceneController.h"
#include "catalogue/INFFileData.h"
#include "core/http/CaBundle.h"
#include "core/http/Session.h"
#include "core/ini/INI.h"
#include "core/settings/DeploymentSettings.h"
#include "core/text/WebLink.h"
#include "domain/DefLanguages.h"
#include "domain/SceneIds.h"
#include "domain/VehicleInfo.h"
#include "platform/HPlatformInterface.h"
#include "program/ProgramStart.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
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

// The variable that names the home folder to keep (the kill and restart tests'), instead of a
// fresh one, and the one that keeps the demo's drive as the last start left it.
constexpr const char* kKeptHome = "VTL_ROAD_HOME";
constexpr const char* kKeptDrive = "VTL_ROAD_KEEP_DRIVE";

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
        if (sServer->started()) qputenv("VANTELLO_DEPLOYMENT", (demoFolder() + "/deployment.ini").toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(sServer->started()) << sServer->startError();
        // The demo's drive starts empty, unless it is kept from an earlier start.
        if (keptDrive()) return;
        QDir(QString::fromStdString(drive())).removeRecursively();
        QDir().mkpath(QString::fromStdString(drive()));
    }
    void TearDown() override
    {
        if (mStart) mStart->shutdown();
        // The copy on the demo's drive goes, unless the next start reads it; the demo's packages
        // stay for the next run.
        if (!keptDrive()) QDir(QString::fromStdString(drive())).removeRecursively();
    }
    // The restart test keeps the drive from one start to the next and empties it itself.
    static bool keptDrive() { return qEnvironmentVariableIsSet(kKeptDrive); }

    // The profile the program starts with: the region and the language.
    static void saveProfile(const char* region, const char* language)
    {
        INI profile;
        profile.setValue(inihelper::KEY_REGION, region, inihelper::SECTION_COMMON, false);
        profile.setValue(inihelper::KEY_CURRENT_LANGUAGE, language, inihelper::SECTION_COMMON, true);
    }

    // The program's start-up, up to its home page on the screen, with the profile of `region` and
    // `language` (without a region, with the profile an earlier start left). Once a process: CTest
    // runs each case in a process of its own.
    void startProgram(const char* region, const char* language = "en_US")
    {
        static bool started = false;
        if (started) GTEST_SKIP() << "the program starts once a process: run one case at a time (--gtest_filter)";
        started = true;
        if (region) saveProfile(region, language);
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
        return ::testing::AssertionFailure() << "waiting for " << what << ", shown: " << mView->shown() << ", scene "
                                             << scene() << ", road: " << testing::PrintToString(mRoad);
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
        } else if (mTakeQuestions && kQuestionPopups.count(now)) {
            mTaken = mRoad.size();
            QTest::qWait(100);
            mView->grab(mShot + "_" + QString::fromStdString(now));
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

    // The notices of a first start (the licence, the search by version, Korea's guest guide), the
    // vehicle's notice, the idling notice before the completion page (Europe).
    static inline const std::set<std::string> kNoticePopups{"popup30", "popup39", "popup41",
                                                            "popup43", "popup44", "popup89"};
    // The drive's questions: format it, is it inserted.
    static inline const std::set<std::string> kQuestionPopups{"popup5", "popup66", "popup67", "popup68", "popup69"};
    // Signing in with `brand` as a guest, through the notices of a first start that show, to the
    // vehicle list.
    void signInAsGuest(int brand = kBrand)
    {
        ASSERT_TRUE(waitFor("home"));
        mView->grab(mShot + "_home");
        ASSERT_TRUE(click("homeBrandButton" + std::to_string(brand)));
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
    // Picks the demo's vehicle on the vehicle list by a click, and takes it with Enter on the list,
    // which Tab reaches from the search field.
    void pickVehicle()
    {
        QTest::qWait(200);
        mView->grab(mShot + "_vehicles");
        ASSERT_TRUE(click("vehicleList/searchRow" + std::to_string(kVehicleRow)));
        QTest::qWait(100);
        key(Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem* list = mView->find("vehicleList");
            return list && list->hasActiveFocus();
        }));
        key(Qt::Key_Return);
    }
    // The vehicle list page: the vehicle at `row` clicked and taken with the primary button.
    void takeVehicle(int row = kVehicleRow)
    {
        ASSERT_TRUE(waitFor("page2"));
        QTest::qWait(200);
        ASSERT_TRUE(click("vehicleList/searchRow" + std::to_string(row)));
        QTest::qWait(100);
        ASSERT_TRUE(click("primaryButton"));
    }
    // The run has formatted the drive and goes on.
    bool formatted()
    {
        return QTest::qWaitFor(
            [&] {
                note();
                return UpdateSceneController::getInstance()->getFormatState();
            },
            30000);
    }
    // Files are copied onto the drive.
    bool copying()
    {
        return QTest::qWaitFor(
            [&] {
                note();
                return QFileInfo::exists(QString::fromStdString(drive() + "/SW/BIN/sw.img"));
            },
            60000);
    }
    // Try again on the popup `popup` with its cause still there: the same popup comes again and
    // says when it was tried.
    void tryAgainInVain(const std::string& popup, int timeout)
    {
        ASSERT_TRUE(click("popupAccept"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                note();
                return mView->shown() == popup && !textOf("popupRetried").empty();
            },
            timeout))
            << "shown: " << mView->shown() << ", road: " << testing::PrintToString(mRoad);
        EXPECT_EQ(textOf("popupRetried").rfind("Tried again at ", 0), 0u) << textOf("popupRetried");
        mView->grab(mShot + "_again");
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
    // From the start to the run of the demo's vehicle onto its drive in a region of the three-step
    // pages.
    void startRunOntoTheDrive()
    {
        ASSERT_NO_FATAL_FAILURE(startProgram("US"));
        ASSERT_NO_FATAL_FAILURE(signInAsGuest());
        ASSERT_NO_FATAL_FAILURE(pickVehicle());
        ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
        ASSERT_TRUE(waitFor("page7"));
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
    // Opens the settings from the page's header.
    void openSettings()
    {
        ASSERT_TRUE(click("settingsButton"));
        ASSERT_TRUE(waitFor("settings"));
    }
    // Picks `entry` of the settings' region list as a user does: the list focused with a click (its
    // popup closed with Escape), the entry reached with the arrow keys.
    void chooseRegion(const QString& entry) { choose("regionChoice", entry); }
    // The same in the settings' list `name`.
    void choose(const std::string& name, const QString& entry)
    {
        QQuickItem* box = mView->find(name);
        ASSERT_TRUE(box);
        int wanted = -1;
        for (int i = 0; i < box->property("count").toInt(); ++i) {
            QString text;
            QMetaObject::invokeMethod(box, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
            if (text == entry) wanted = i;
        }
        ASSERT_GE(wanted, 0) << entry.toStdString();
        ASSERT_TRUE(click(name));
        QTest::qWait(200);
        QTest::keyClick(mView->window(), Qt::Key_Escape);
        const int steps = wanted - box->property("currentIndex").toInt();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(mView->window(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        QTest::qWait(200);
        ASSERT_EQ(box->property("currentText").toString(), entry);
    }
    // The window closed as the window system closes it; whether it closed.
    bool closeWindow()
    {
        const bool closed = mView->window()->close();
        note();
        return closed;
    }
    // The title of the page on top.
    std::string pageTitle() const
    {
        QQuickItem* title = mView->topPage() ? mView->topPage()->findChild<QQuickItem*>("pageTitle") : nullptr;
        return title ? title->property("text").toString().toStdString() : std::string();
    }
    // The text of the item at `path`.
    QString text(const std::string& path) const
    {
        QQuickItem* item = mView->find(path);
        return item ? item->property("text").toString() : QString();
    }
    std::string textOf(const std::string& path) const { return text(path).toStdString(); }
    int updateStatus() const { return mStart ? UpdateSceneController::getInstance()->getUpdateStatus() : -1; }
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
        EXPECT_EQ(updateruntest::headerFlag(folder + "/" + verFile), '1')
            << testsupport::readFile(folder + "/" + verFile);
    }

    static inline testsupport::FakeServer* sServer = nullptr;
    std::unique_ptr<ProgramStart> mStart;
    std::unique_ptr<RootWindow> mView;
    ShownProgress mShown;
    // What showed, in order.
    std::vector<std::string> mRoad;
    // The length of the road when its last notice was taken: each is taken once.
    size_t mTaken = 0;
    // Whether the drive's questions are answered on the way (else the test answers them).
    bool mTakeQuestions = true;
    QString mShot;
};

} // namespace
