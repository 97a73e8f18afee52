// The main road through the program's own window on an X server of its own (Xvfb): the program's
// start-up runs in this process against the demo update server, and the test goes from the home
// page to a finished update as a user does, with real mouse and key events on items found by object
// name: brand, guest sign-in, vehicle list, the selected vehicle with its drive choice, download,
// copy and the completion page. Once in a region of the three-step pages onto the demo's folder
// drive, once in a plain region (the Middle East, in Arabic) into a download folder typed on the
// save-folder page, its vehicle taken with Enter on the list. The pages and questions on the way
// are grabbed. Each checks the files the run left, the .ver file and that the progress shown never
// went back.
//
// Its own entry point: the program's application object is made here, in a fresh HOME.
#include "ProgramRoadFixture.h"

namespace {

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
    // The server's normal notice ("00") shows nothing before the update.
    EXPECT_EQ(std::count(mRoad.begin(), mRoad.end(), "popup89"), 0) << testing::PrintToString(mRoad);
}

// A region change from the settings over the vehicle list: the notice of the change leads to the
// new region's terms and gives way to them; the terms take their answer with OK once the box is
// ticked, and record the terms; then the vehicle list is back, usable.
TEST_F(ProgramRoadWindowTest, RegionChangeFromSettingsThroughTheTermsBackToTheVehicleList)
{
    mShot = "road_region";
    ASSERT_NO_FATAL_FAILURE(startProgram("KR"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(chooseRegion("Europe"));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("popup37"));
    mView->grab(mShot + "_changed");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor("popup32"));
    QTest::qWait(200);
    // Only the terms are up: the notice that led to them is gone.
    EXPECT_EQ(mView->window()->findChildren<QQuickItem*>("popup37").size(), 0);
    // OK waits for the box (ticked when the terms count as accepted already).
    QQuickItem* accept = mView->find("popupAccept");
    QQuickItem* box = mView->find("termsCheck");
    ASSERT_TRUE(accept && box);
    if (box->property("checked").toBool()) {
        ASSERT_TRUE(click("termsCheck"));
    }
    EXPECT_FALSE(accept->isEnabled());
    key(Qt::Key_Return);
    EXPECT_EQ(mView->shown(), "popup32");
    ASSERT_TRUE(click("termsCheck"));
    EXPECT_TRUE(accept->isEnabled());
    mView->grab(mShot + "_terms");
    ASSERT_TRUE(click("popupAccept"));
    ASSERT_TRUE(waitFor("page2"));
    QTest::qWait(300);
    note();
    EXPECT_EQ(mView->shown(), "page2") << testing::PrintToString(mRoad);
    EXPECT_EQ(static_cast<int>(SceneController::getInstance()->getRegionType()), REGION_EU);
    EXPECT_TRUE(SceneController::getInstance()->property("nTermsAgreeCheck").toBool());
    // The answer is the new region's.
    EXPECT_EQ(INI(REGION_EU).getValue(inihelper::KEY_TERMS_AGREE_CHECK, inihelper::SECTION_COMMON), "1");
    mView->grab(mShot + "_back");
    // The list takes a vehicle as before.
    ASSERT_TRUE(click("vehicleList/searchRow" + std::to_string(kVehicleRow)));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("page3"));
}

// Two vehicles one after another: the drive page of one, the list again, the drive page of the
// other shows the other, and the update is the other's.
TEST_F(ProgramRoadWindowTest, TwoVehiclesOneAfterAnother)
{
    mShot = "road_second";
    ASSERT_NO_FATAL_FAILURE(startProgram("US"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(pickVehicle());
    ASSERT_TRUE(waitFor("page3"));
    QTest::qWait(200);
    const std::string first = pageTitle();
    EXPECT_NE(first.find("Unit " + std::to_string(kVehicleRow + 1)), std::string::npos) << first;
    // Another vehicle: the list over the drive page, then the drive page again.
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_TRUE(waitFor("page2"));
    QTest::qWait(200);
    ASSERT_TRUE(click("vehicleList/searchRow" + std::to_string(kVehicleRow + 1)));
    QTest::qWait(100);
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("page3"));
    QTest::qWait(200);
    const std::string second = pageTitle();
    EXPECT_NE(second.find("Unit " + std::to_string(kVehicleRow + 2)), std::string::npos) << second;
    mView->grab(mShot + "_selected");
    ASSERT_TRUE(click("drive1"));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("page7"));
    EXPECT_EQ(pageTitle(), second);
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), "DEST" + std::to_string(kVehicleRow + 2) + ".ver");
}

// Settings opened from a running update and from the completion page return to the page they
// were opened from.
TEST_F(ProgramRoadWindowTest, SettingsReturnToTheRunAndToTheCompletionPage)
{
    mShot = "road_settings";
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        note();
        return mView->shown() == "page7" || mView->shown() == "page8";
    }));
    EXPECT_EQ(mView->topPage()->property("sceneId").toInt(), scene());
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(click("primaryButton"));
    QTest::qWait(500);
    note();
    EXPECT_EQ(mView->shown(), "page8") << testing::PrintToString(mRoad);
    EXPECT_EQ(scene(), 8);
    mView->grab(mShot + "_complete_again");
}

// Closing the window during a run asks first; Cancel keeps the run, Close stops it as Stop does
// and closes the window without asking again.
TEST_F(ProgramRoadWindowTest, ClosingDuringARunAsksThenStopsTheRun)
{
    mShot = "road_close";
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return updateStatus() >= 2; }));
    EXPECT_FALSE(closeWindow());
    ASSERT_TRUE(waitFor("popup99", 5000));
    mView->grab(mShot + "_question");
    ASSERT_TRUE(click("popupReject"));
    EXPECT_TRUE(mView->window()->isVisible());
    EXPECT_FALSE(closeWindow());
    ASSERT_TRUE(waitFor("popup99", 5000));
    ASSERT_TRUE(click("popupAccept"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mView->window()->isVisible(); }, 5000));
    EXPECT_EQ(updateStatus(), 5);
    EXPECT_NE(log().find("UMA_PortableFileCopyAbort"), std::string::npos);
    // Nothing more is written: the drive holds what the stop left.
    QTest::qWait(500);
    const std::set<std::string> stopped = updateruntest::names(drive());
    QTest::qWait(1500);
    EXPECT_EQ(updateruntest::names(drive()), stopped);
    const std::string ver = drive() + "/" + kVehicleFolder + ".ver";
    if (QFileInfo::exists(QString::fromStdString(ver))) {
        EXPECT_NE(updateruntest::headerFlag(ver), '1');
    }
}

// With no run the window closes without a question.
TEST_F(ProgramRoadWindowTest, ClosingWhenIdleAsksNothing)
{
    ASSERT_NO_FATAL_FAILURE(startProgram("US"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    EXPECT_TRUE(closeWindow());
    EXPECT_FALSE(mView->window()->isVisible());
    EXPECT_EQ(mView->window()->findChildren<QQuickItem*>("popup99").size(), 0);
}

TEST_F(ProgramRoadWindowTest, PlainRegionIntoTheDownloadFolderTypedOnTheSaveFolderPage)
{
    mShot = "road_me";
    const std::string folder = QDir::homePath().toStdString() + "/Map updates";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // A right-to-left language.
    ASSERT_NO_FATAL_FAILURE(startProgram("ME", "ar_ME"));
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

// The demo's online-map vehicle (its list row, after the three plain ones, and its folder) in a
// region with map sub-regions, with the online maps switched on in the developer file.
constexpr int kOnlineRow = 3;
const std::string kOnlineFolder = "DESTMAP";
const std::string kOnlineVer = kOnlineFolder + ".ver";

// The online-map vehicle's packages, by their name below the demo's packages ("online/US007/US007.zip"):
// the target path of the file each holds ("MAP/US/US007.map") and its size.
struct OnlinePackage {
    std::string target;
    qint64 size = 0;
};
std::map<std::string, OnlinePackage> onlinePackages()
{
    QFile manifest(demoFolder() + "/packages/online/online.json");
    std::map<std::string, OnlinePackage> found;
    if (!manifest.open(QIODevice::ReadOnly)) return found;
    for (const QJsonValue file : QJsonDocument::fromJson(manifest.readAll())["files"].toArray())
        found[file["parts"][0].toString().toStdString()] = {
            (file["dest"].toString() + "/" + file["name"].toString()).toStdString(), file["size"].toVariant().toLongLong()};
    return found;
}

class ProgramRoadOnlineMapTest : public ProgramRoadWindowTest {
protected:
    // The vehicle's download folder on the computer.
    static std::string downloads() { return QDir::homePath().toStdString() + "/Downloads/Vtl/" + kOnlineFolder; }
    // The developer file that switches the online maps on.
    static void switchOnlineMapsOn()
    {
        const QString folder = QDir::homePath() + "/Applications/Vantello";
        QDir().mkpath(folder);
        QFile config(folder + "/configInfo.xml");
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("<ConfigInfo><OnlineNavi><OnlineNaviEnable>true</OnlineNaviEnable></OnlineNavi></ConfigInfo>\n");
    }
    // The vehicle list's online-map vehicle, taken, up to its sub-region page.
    void pickOnlineVehicle()
    {
        ASSERT_TRUE(waitFor("page2"));
        QTest::qWait(200);
        ASSERT_TRUE(click("vehicleList/searchRow" + std::to_string(kOnlineRow)));
        QTest::qWait(100);
        ASSERT_TRUE(click("primaryButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            note();
            return mView->find("subRegionList") != nullptr;
        })) << "no sub-region page, shown: " << mView->shown();
        QTest::qWait(200);
    }
    // The names of the sub-region page's rows.
    std::vector<std::string> subRegionRows() const
    {
        std::vector<std::string> names;
        for (const QVariant& row : mView->find("subRegionList")->property("rows").toList())
            names.push_back(row.toMap()["name"].toString().toStdString());
        return names;
    }
    int subRegionIndex() const { return mView->find("subRegionList")->property("currentIndex").toInt(); }
    // Types `filter` in the page's search field and picks the one row it leaves, named `name`.
    void chooseSubRegion(const std::string& filter, const std::string& name)
    {
        ASSERT_TRUE(click("subRegionList/searchField"));
        for (const char letter : filter)
            QTest::keyClick(mView->window(), letter);
        const std::vector<std::string> rows = subRegionRows();
        ASSERT_EQ(rows.size(), 1u) << testing::PrintToString(rows);
        EXPECT_EQ(rows[0].rfind(name + " (", 0), 0u) << rows[0];
        ASSERT_TRUE(click("subRegionList/searchRow0"));
        EXPECT_EQ(subRegionIndex(), 0);
    }
    // The sub-region page confirmed, then the drive and Start on the vehicle's page.
    void confirmAndStartOntoTheDrive()
    {
        ASSERT_TRUE(click("primaryButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            note();
            return mView->find("subRegionList") == nullptr && mView->find("drive1") != nullptr;
        })) << "shown: " << mView->shown();
        QTest::qWait(200);
        ASSERT_TRUE(click("drive1"));
        ASSERT_TRUE(click("primaryButton"));
    }
    // The online-map vehicle's packages the download host was asked for since the last call.
    std::set<std::string> newPackageRequests()
    {
        std::set<std::string> paths;
        const nlohmann::json requests = sServer->downloadRequests();
        for (size_t i = mRequestsSeen; i < requests.size(); ++i) {
            const std::string path = requests[i]["path"];
            const std::string prefix = "/dl/demo/files/";
            if (requests[i]["method"] == "GET" && path.rfind(prefix + "online/", 0) == 0)
                paths.insert(path.substr(prefix.size()));
        }
        mRequestsSeen = requests.size();
        return paths;
    }
    // The files of the packages `names` below `folder` at their sizes, and the vehicle's .ver file,
    // whose lines name those files, each done.
    void expectOnlineFiles(const std::string& folder, const std::vector<std::string>& names)
    {
        const std::map<std::string, OnlinePackage> packages = onlinePackages();
        std::set<std::string> wanted{kOnlineVer};
        for (const std::string& name : names) {
            ASSERT_TRUE(packages.count(name)) << name;
            const OnlinePackage& package = packages.at(name);
            wanted.insert(package.target);
            EXPECT_EQ(QFileInfo(QString::fromStdString(folder + "/" + package.target)).size(), package.size)
                << package.target;
        }
        EXPECT_EQ(updateruntest::names(folder), wanted) << folder;
        const std::string ver = testsupport::readFile(folder + "/" + kOnlineVer);
        EXPECT_EQ(updateruntest::headerFlag(folder + "/" + kOnlineVer), '1') << ver;
        EXPECT_EQ(ver.rfind("@|2025.1|", 0), 0u) << ver;
        std::istringstream lines(ver);
        std::string line;
        std::getline(lines, line);
        std::set<std::string> listed;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            EXPECT_EQ(line.back(), '1') << line;
            const size_t name = line.find('|') + 1;
            listed.insert(line.substr(name, line.find('|', name) - name));
        }
        std::set<std::string> files;
        for (const std::string& name : names)
            files.insert(QFileInfo(QString::fromStdString(packages.at(name).target)).fileName().toStdString());
        EXPECT_EQ(listed, files) << ver;
    }

    size_t mRequestsSeen = 0;
};

// A package of the software, a sub-region's map package.
const std::string kSoftware = "online/sw/unit.img";
const std::string kTexas = "online/US007/US007.zip";
const std::string kCalifornia = "online/US009/US009.zip";

TEST_F(ProgramRoadOnlineMapTest, SubRegionsChosenThenChangedOntoTheFolderDrive)
{
    mShot = "road_online";
    ASSERT_NO_FATAL_FAILURE(switchOnlineMapsOn());
    ASSERT_NO_FATAL_FAILURE(startProgram("US"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    newPackageRequests();

    // First: Texas, found by the page's filter.
    ASSERT_NO_FATAL_FAILURE(pickOnlineVehicle());
    EXPECT_GT(subRegionRows().size(), 40u);
    // The map package sent slowly: the run is still downloading when a change of sub-region is tried.
    sServer->setDownloadKnobs({{"path", "/dl/demo/files/" + kTexas}, {"rate", 64 * 1024}});
    ASSERT_NO_FATAL_FAILURE(chooseSubRegion("tex", "Texas"));
    ASSERT_NO_FATAL_FAILURE(confirmAndStartOntoTheDrive());
    SceneController* scenes = SceneController::getInstance();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            note();
            return sServer->downloadRequests().dump().find(kTexas) != std::string::npos || mView->shown() == "page8";
        },
        30000));
    ASSERT_NE(mView->shown(), "page8") << "the run ended before the change was tried";
    scenes->setSelectSubRegionNumber("US009");
    scenes->setDownloadMapFileList();
    EXPECT_NE(log().find("[SUBREGION][MAP][LIST][ERROR] refused while a download runs"), std::string::npos);
    INFFileData running;
    ASSERT_EQ(HPlatformInterface::getInstance()->getINFFileDataList(0, running), 1);
    ASSERT_EQ(running.getVectorDownloadInfoSelected().size(), 1u);
    EXPECT_EQ(running.getAgSubRegionSelected(0), "US007");
    sServer->setDownloadKnobs({{"path", "/dl/demo/files/" + kTexas}, {"rate", kRate}});
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectRoadThrough({"home", "page1", "page2", "page3", "popup5", "page7", "page8"});
    expectOnlineFiles(drive(), {kSoftware, kTexas});
    expectOnlineFiles(downloads(), {kSoftware, kTexas});
    EXPECT_EQ(newPackageRequests(), (std::set<std::string>{kSoftware, kTexas}));
    const QString software = QString::fromStdString(downloads() + "/SW/UNIT/unit.img");
    const QDateTime softwareWritten = QFileInfo(software).lastModified();
    // Each run's progress never goes back; the next run's starts anew.
    mShown.expectNeverWentBack();
    mShown = ShownProgress();

    // Then California: the software stays, the Texas map goes, only the California map is fetched.
    scenes->sendCurrentViewMode(SCENE_VEHICLE_SELECT);
    ASSERT_NO_FATAL_FAILURE(pickOnlineVehicle());
    const std::vector<std::string> rows = subRegionRows();
    ASSERT_GE(subRegionIndex(), 0);
    EXPECT_EQ(rows[static_cast<size_t>(subRegionIndex())].rfind("Texas (", 0), 0u) << "the saved sub-region is highlighted";
    QTest::qWait(500); // the list scrolled to the highlight
    mView->grab(mShot + "_subregions");
    ASSERT_NO_FATAL_FAILURE(chooseSubRegion("calif", "California"));
    mView->grab(mShot + "_subregions_found");
    ASSERT_NO_FATAL_FAILURE(confirmAndStartOntoTheDrive());
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectOnlineFiles(drive(), {kSoftware, kCalifornia});
    expectOnlineFiles(downloads(), {kSoftware, kCalifornia});
    EXPECT_EQ(QFileInfo(software).lastModified(), softwareWritten);
    EXPECT_EQ(newPackageRequests(), std::set<std::string>{kCalifornia});
    mShown.expectNeverWentBack();
}

// The second start of the kill test (tests/app/ProgramRoadKillTest.cpp), in the home folder of a
// run of the case above that was killed after the state file of its second run was rewritten and
// before the Texas map went: the same choice again finishes the run, fetching only the California map.
TEST_F(ProgramRoadOnlineMapTest, AgainAfterAKillBetweenTheStateFileAndItsDeletions)
{
    if (qEnvironmentVariable(kKeptHome).isEmpty()) GTEST_SKIP() << "a step of the kill test";
    mShot = "road_online_again";
    ASSERT_NO_FATAL_FAILURE(startProgram("US"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    newPackageRequests();
    ASSERT_NO_FATAL_FAILURE(pickOnlineVehicle());
    ASSERT_NO_FATAL_FAILURE(chooseSubRegion("calif", "California"));
    ASSERT_NO_FATAL_FAILURE(confirmAndStartOntoTheDrive());
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectOnlineFiles(drive(), {kSoftware, kCalifornia});
    expectOnlineFiles(downloads(), {kSoftware, kCalifornia});
    EXPECT_EQ(newPackageRequests(), std::set<std::string>{kCalifornia});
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
    // The kill test runs this program twice in one home folder of its own.
    const QString kept = qEnvironmentVariable(kKeptHome);
    setenv("HOME", (kept.isEmpty() ? home.path() : kept).toUtf8().constData(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "http_proxy", "https_proxy",
                             "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        unsetenv(name);
    ProgramStart::prepareProcess();
    DerivedQtSingleApplication application(argc, argv, true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
