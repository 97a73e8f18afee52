// The main road through the program's own window on an X server of its own (Xvfb): the program's
// start-up runs in this process against the demo update server, and the test goes from the home
// page to a finished update as a user does, with real mouse and key events on items found by object
// name: brand, guest sign-in, vehicle list, the selected vehicle with its drive choice, download,
// copy and the completion page. Once in a region of the three-step pages onto the demo's folder
// drive, once in a plain region (the Middle East, in Arabic) into a download folder typed on the
// save-folder page, its vehicle taken with Enter on the list. The pages and questions on the way
// are grabbed. Each checks the files the run left, the .ver file and that the progress shown never
// went back.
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
    ASSERT_NO_FATAL_FAILURE(takeVehicle(kVehicleRow + 1));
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
            (file["dest"].toString() + "/" + file["name"].toString()).toStdString(),
            file["size"].toVariant().toLongLong()};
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
        })) << "no sub-region page, shown: "
            << mView->shown();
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
        })) << "shown: "
            << mView->shown();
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
    EXPECT_EQ(rows[static_cast<size_t>(subRegionIndex())].rfind("Texas (", 0), 0u)
        << "the saved sub-region is highlighted";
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

// The road onto the demo's drive made slow (a FUSE pass-through that writes 4 MB/s, its files kept
// in a folder of the test's home): the copy lasts long enough to act in.
class ProgramRoadSlowDriveTest : public ProgramRoadWindowTest {
protected:
    static constexpr long long kDriveRate = 4 * 1000 * 1000;
    static constexpr long long kMiB = 1024 * 1024;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadWindowTest::SetUp());
        mSlowDrive = std::make_unique<testsupport::SlowDrive>(QDir::homePath().toStdString() + "/drive-store", drive(),
                                                              kDriveRate);
        if (!mSlowDrive->mounted()) GTEST_SKIP() << "no slow drive: " << mSlowDrive->whyNot();
    }
    void TearDown() override
    {
        ProgramRoadWindowTest::TearDown();
        mSlowDrive.reset();
    }

    // What the drive has been given: every file on it (temporary copies too) with its size, as the
    // folder behind the pass-through holds it.
    std::map<std::string, qint64> onTheDrive() const
    {
        std::map<std::string, qint64> files;
        const QString store = QString::fromStdString(mSlowDrive->store());
        QDirIterator it(store, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            files[QDir(store).relativeFilePath(it.filePath()).toStdString()] = it.fileInfo().size();
        }
        return files;
    }
    static qint64 bytesOf(const std::map<std::string, qint64>& files)
    {
        qint64 total = 0;
        for (const auto& file : files)
            total += file.second;
        return total;
    }
    // A file is on its way to the drive: its temporary copy holds at least `bytes`.
    bool copying(qint64 bytes) const
    {
        for (const auto& [name, size] : onTheDrive())
            if (QString::fromStdString(name).endsWith(".tmp") && size >= bytes) return true;
        return false;
    }
    bool pagePaused() const { return mView->topPage() && mView->topPage()->property("paused").toBool(); }

    std::unique_ptr<testsupport::SlowDrive> mSlowDrive;
};

// Pause while the page shows the copy and a file is in the middle of its copy: once the piece under
// way is written, no byte reaches the drive and no version file is written until Resume; then the
// update finishes with every file.
TEST_F(ProgramRoadSlowDriveTest, PauseDuringTheCopyWritesNothingUntilResume)
{
    mShot = "road_pause";
    ASSERT_NO_FATAL_FAILURE(startRunOntoTheDrive());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            note();
            return updateStatus() == 9 && copying(2 * kMiB);
        },
        60000))
        << "no copy under way, status " << updateStatus() << ", on the drive " << testing::PrintToString(onTheDrive());
    mView->grab(mShot + "_copying");
    ASSERT_TRUE(click("primaryButton"));
    const std::map<std::string, qint64> atPause = onTheDrive();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            note();
            return pagePaused();
        },
        5000));
    // The piece under way ends, then the drive holds still.
    std::map<std::string, qint64> held = onTheDrive();
    const bool still = QTest::qWaitFor(
        [&] {
            QTest::qWait(300);
            note();
            const std::map<std::string, qint64> now = onTheDrive();
            const bool same = now == held;
            held = now;
            return same;
        },
        5000);
    EXPECT_TRUE(still) << "the drive was written after Pause: " << testing::PrintToString(held);
    EXPECT_LE(bytesOf(held) - bytesOf(atPause), kMiB) << "more than the piece under way was written after Pause";
    mView->grab(mShot + "_paused");
    QTest::qWait(3000);
    note();
    EXPECT_EQ(onTheDrive(), held) << "the drive was written while paused";
    EXPECT_EQ(onTheDrive().count(kVehicleFolder + ".ver"), 0u) << "the version file was written while paused";
    EXPECT_EQ(log().find("copy is completed"), std::string::npos);
    EXPECT_TRUE(pagePaused());

    ASSERT_TRUE(click("primaryButton"));
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
    mShown.expectNeverWentBack();
}

// What the run's page showed at one moment: the panel's phase, percentage and lines.
struct ShownFigures {
    std::string phase;
    int percent = 0;
    std::string heading; // the amount line's label: the phase the amounts are of
    double done = -1;    // the amounts as shown (-1 when there is no amount line)
    double total = -1;
    double speed = -1; // MB/s as shown; -1 when there is no speed
    int remain = -1;   // the seconds shown; -1 for none, "calculating" or 30 minutes or more
};

// The figures of one whole run onto the slow drive, the download sent slowly too: sampled every
// 200 ms, each phase's percentage is its amounts' within one point and never goes back, and each
// phase the page named ends at 100 % before the next one is named; the copy shows its own speed (the
// drive's), and the time left, once shown, is never less than what is left at the speed shown.
class ProgramRoadFiguresTest : public ProgramRoadSlowDriveTest {
protected:
    // The demo's package parts, sent at `rate` bytes per second each.
    void sendPartsAt(int rate)
    {
        QFile manifest(demoFolder() + "/packages/manifest.json");
        ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
        for (const QJsonValue file : QJsonDocument::fromJson(manifest.readAll())["files"].toArray())
            for (const QJsonValue part : file["parts"].toArray())
                sServer->setDownloadKnobs(
                    {{"path", "/dl/demo/files/" + part.toString().toStdString()}, {"rate", rate}});
    }
    ShownFigures shownFigures() const
    {
        ShownFigures shown;
        QQuickItem* panel = mView->find("downloadProgress");
        if (!panel) return shown;
        shown.phase = panel->property("phase").toString().toStdString();
        shown.percent = panel->property("progress").toInt();
        static const QRegularExpression amount("^(.*): \u200E([0-9.]+) / ([0-9.]+)");
        const QRegularExpressionMatch amounts = amount.match(panel->property("amount").toString());
        if (amounts.hasMatch()) {
            shown.heading = amounts.captured(1).toStdString();
            shown.done = amounts.captured(2).toDouble();
            shown.total = amounts.captured(3).toDouble();
        }
        static const QRegularExpression number("([0-9.]+)");
        const QRegularExpressionMatch speed = number.match(panel->property("speed").toString());
        if (speed.hasMatch()) shown.speed = speed.captured(1).toDouble();
        const QString remaining = panel->property("remaining").toString();
        const QRegularExpressionMatch left = number.match(remaining);
        if (left.hasMatch() && !remaining.contains("30"))
            shown.remain = left.captured(1).toInt() * (remaining.contains(mMinutes) ? 60 : 1);
        return shown;
    }
    // The texts of the language the page is in.
    void readTexts()
    {
        QQmlContext* context = QQmlEngine::contextForObject(mView->topPage());
        QObject* texts = context ? context->contextProperty("idString").value<QObject*>() : nullptr;
        ASSERT_TRUE(texts);
        mPaused = texts->property("LID_PC_30000_04").toString().toStdString();
        mMinutes = texts->property("LID_PC_30000_07").toString();
        for (const char* id : {"LID_PC_30000_02", "LID_PC_30001_06", "LID_PC_30001_04"})
            mPhases.push_back(texts->property(id).toString().toStdString());
    }
    int phaseOf(const std::string& name) const
    {
        const auto found = std::find(mPhases.begin(), mPhases.end(), name);
        return found == mPhases.end() ? -1 : static_cast<int>(found - mPhases.begin());
    }

    void wholeRun(const char* language, const QString& shot)
    {
        mShot = shot;
        ASSERT_NO_FATAL_FAILURE(sendPartsAt(2 * 1024 * 1024));
        ASSERT_NO_FATAL_FAILURE(startProgram("US", language));
        ASSERT_NO_FATAL_FAILURE(signInAsGuest());
        ASSERT_NO_FATAL_FAILURE(pickVehicle());
        ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
        ASSERT_TRUE(waitFor("page7"));
        ASSERT_NO_FATAL_FAILURE(readTexts());

        // Every sample the page was given, and what it showed every 200 ms.
        std::vector<QVariantMap> given;
        QObject receiver;
        UpdateSceneController* pages = UpdateSceneController::getInstance();
        QObject::connect(pages, &UpdateSceneController::runProgressChanged, &receiver,
                         [&] { given.push_back(pages->getRunProgress()); });
        std::vector<ShownFigures> samples;
        std::set<int> grabbed;
        const bool completed = QTest::qWaitFor(
            [&] {
                QTest::qWait(200);
                note();
                if (mView->shown() != "page7") return mView->shown() == "page8";
                const ShownFigures shown = shownFigures();
                // Before the run's first figures the page names the phase only.
                if (pages->getRunProgress()["phase"].toInt() >= 0) samples.push_back(shown);
                const int phase = phaseOf(shown.phase);
                if (phase >= 0 && shown.percent >= 30 && grabbed.insert(phase).second)
                    mView->grab(mShot + "_" + QString::number(phase));
                return false;
            },
            50000);
        ASSERT_TRUE(completed) << "shown: " << mView->shown();
        mView->grab(mShot + "_complete");
        expectPackageIn(drive(), kVehicleFolder + ".ver");

        // What showed every 200 ms.
        std::map<int, std::vector<int>> percents;
        std::map<int, bool> leftShown;
        for (const ShownFigures& shown : samples) {
            const int phase = phaseOf(shown.phase);
            if (phase < 0) continue;
            SCOPED_TRACE(shown.phase + " " + std::to_string(shown.percent) + " %");
            // The label names the phase whose amounts are shown.
            EXPECT_EQ(shown.heading, shown.phase);
            if (shown.total <= 0) {
                ADD_FAILURE() << "no amounts: " << shown.done << " / " << shown.total;
                continue;
            }
            EXPECT_NEAR(shown.percent, 100.0 * shown.done / shown.total, 1.0) << shown.done << " / " << shown.total;
            percents[phase].push_back(shown.percent);
            if (phase == 2 && shown.speed >= 0) {
                EXPECT_LE(shown.speed, 5.0) << "the copy shows another speed than its own";
            }
            if (shown.remain >= 0 && shown.speed > 0) {
                leftShown[phase] = true;
                EXPECT_GE(shown.remain + 1, (shown.total - shown.done) / shown.speed) << "less time than is left";
            }
        }
        for (const int phase : {0, 2}) {
            EXPECT_FALSE(percents[phase].empty()) << mPhases[static_cast<size_t>(phase)] << " never showed";
            EXPECT_TRUE(leftShown[phase]) << mPhases[static_cast<size_t>(phase)] << " never showed the time left";
        }
        for (const auto& [phase, shown] : percents)
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << phase << ": " << testing::PrintToString(shown);

        // Every sample given: the phases in their order, each ending at 100 % before the next.
        int phase = -1;
        int percent = 0;
        for (const QVariantMap& sample : given) {
            const int next = sample["phase"].toInt();
            if (next < 0) continue;
            ASSERT_GE(next, phase) << "a phase came back";
            if (next != phase && phase >= 0) { EXPECT_EQ(percent, 100) << "phase " << phase << " ended short of 100 %"; }
            if (next == phase) { EXPECT_GE(sample["percent"].toInt(), percent) << "phase " << phase << " went back"; }
            phase = next;
            percent = sample["percent"].toInt();
            const double total = sample["total"].toDouble();
            if (total > 0) { EXPECT_EQ(percent, static_cast<int>(std::floor(100.0 * sample["done"].toDouble() / total))); }
        }
        EXPECT_EQ(phase, 2);
        EXPECT_EQ(percent, 100);
    }

    std::string mPaused;
    QString mMinutes;
    std::vector<std::string> mPhases;
};

TEST_F(ProgramRoadFiguresTest, FiguresOfAWholeRunInEnglish)
{
    wholeRun("en_US", "road_figures_en");
}

TEST_F(ProgramRoadFiguresTest, FiguresOfAWholeRunInKorean)
{
    wholeRun("ko_KR", "road_figures_ko");
}

// The pages as a user meets them off the main road: what the terms record, the drive page after
// another vehicle, the languages a region keeps, Open files, a file as the download folder and
// what Escape does.
class ProgramRoadPagesTest : public ProgramRoadWindowTest {
protected:
    // Folders and web pages handed to the desktop are recorded and answered as on a computer with
    // a file browser and a web browser (`programThere`) or without.
    void recordOpening(bool programThere)
    {
        mProgramThere = programThere;
        SceneController::getInstance()->setUrlOpener([this](QUrl const& url) {
            mOpened.push_back(url.toString().toStdString());
            return mProgramThere;
        });
    }
    // The entries of the settings' list `name`.
    std::vector<std::string> entries(const std::string& name) const
    {
        std::vector<std::string> texts;
        QQuickItem* box = mView->find(name);
        for (int i = 0; box && i < box->property("count").toInt(); ++i) {
            QString text;
            QMetaObject::invokeMethod(box, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
            texts.push_back(text.toStdString());
        }
        return texts;
    }
    std::string textOf(const std::string& path) const
    {
        QQuickItem* item = mView->find(path);
        return item ? item->property("text").toString().toStdString() : std::string();
    }
    bool isShown(const std::string& path) const
    {
        QQuickItem* item = mView->find(path);
        return item && item->isVisible();
    }
    static std::string wording(const char* id) { return DefLanguages::tr(id).toStdString(); }
    // The platform name the pages give the demo's vehicle `name`, from the car list.
    static std::string platformOf(const std::string& name)
    {
        SceneController* scenes = SceneController::getInstance();
        for (const VehicleInfo& vehicle : scenes->getLoginVehicleList())
            if (vehicle.deviceName == name) return platformDisplayName(*scenes, vehicle).toStdString();
        ADD_FAILURE() << name << " is not on the car list";
        return std::string();
    }
    // The drive page names Demo Unit `unit` in its title and on its card, with its platform.
    void expectDrivePageOf(int unit)
    {
        const std::string name = "Demo Unit " + std::to_string(unit);
        EXPECT_EQ(pageTitle(), name);
        EXPECT_EQ(textOf("vehicleName"), name);
        EXPECT_EQ(textOf("vehiclePlatform"), platformOf(name));
    }
    // The run page names Demo Unit `unit`, with its platform first under the title.
    void expectRunPageOf(int unit)
    {
        const std::string name = "Demo Unit " + std::to_string(unit);
        EXPECT_EQ(pageTitle(), name);
        const std::string message = textOf("pageMessage");
        EXPECT_EQ(message.rfind(platformOf(name), 0), 0u) << message;
    }
    // On as a guest from the sign-in page, as a user does after the settings.
    void continueAsGuest()
    {
        ASSERT_TRUE(waitFor("page1"));
        ASSERT_TRUE(click("secondaryButton"));
        ASSERT_TRUE(waitFor("page2"));
        QTest::qWait(200);
    }
    // Neither the settings nor the region's file count terms as accepted that were not: the terms
    // of use and the consignment, on the page and in the file; the licence accepted is recorded.
    void expectTermsNotAccepted(E_REGION_ID region)
    {
        SceneController* scenes = SceneController::getInstance();
        EXPECT_FALSE(scenes->property("nTermsAgreeCheck").toBool());
        EXPECT_FALSE(scenes->property("nConsignmentAgreeCheck").toBool());
        INI file(region);
        EXPECT_NE(file.getValue(inihelper::KEY_TERMS_AGREE_CHECK, inihelper::SECTION_COMMON), "1");
        EXPECT_NE(file.getValue(inihelper::KEY_CONSIGNMENT_AGREE_CHECK, inihelper::SECTION_COMMON), "1");
        EXPECT_EQ(file.getValue(inihelper::KEY_NAVI_SOFTWARE_LICENSE_CHECK, inihelper::SECTION_COMMON), "1");
        ASSERT_NO_FATAL_FAILURE(openSettings());
        QTest::qWait(200);
        mView->grab(mShot + "_settings");
        EXPECT_EQ(textOf("termsState"), wording("LID_PC_50100_02"));
    }
    // A run of the demo's vehicle onto the drive in `region` and `language`, Escape on the way and
    // on the completion page, then Open files.
    void openFilesAfterADriveRun(const char* region, const char* language);
    // Open files on the completion page opens `folder`, or says why it cannot.
    void expectOpenFiles(const std::string& folder);

    std::vector<std::string> mOpened;
    bool mProgramThere = true;
};

// Korea's languages offered, English (US) chosen and saved, then the program ended: the next
// start (the case below) is in English.
TEST_F(ProgramRoadPagesTest, LanguageAcrossAStart1_ChosenInKorea)
{
    if (qEnvironmentVariable(kKeptHome).isEmpty()) GTEST_SKIP() << "a step of the restart test";
    mShot = "road_language";
    ASSERT_NO_FATAL_FAILURE(startProgram("KR", "ko_KR"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest(0));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    QTest::qWait(200);
    // The list offers the languages the region keeps, and follows the region chosen on the page.
    EXPECT_EQ(entries("languageChoice"), (std::vector<std::string>{"English (US)", "한국어"}));
    const std::vector<std::string> korea = entries("regionChoice");
    ASSERT_NO_FATAL_FAILURE(chooseRegion(QString::fromStdString(wording("LID_PI_10101_04"))));
    const std::vector<std::string> european = entries("languageChoice");
    EXPECT_EQ(european.size(), 27u) << testing::PrintToString(european);
    EXPECT_NE(std::find(european.begin(), european.end(), "Deutsch"), european.end());
    mView->grab(mShot + "_europe");
    ASSERT_NO_FATAL_FAILURE(chooseRegion(QString::fromStdString(wording("LID_PI_10101_07"))));
    ASSERT_EQ(entries("regionChoice"), korea);
    // The offered language other than the one on show, the last such in the list.
    const std::vector<std::string> offered = entries("languageChoice");
    std::string chosen;
    for (const std::string& entry : offered)
        if (entry != "한국어") chosen = entry;
    ASSERT_FALSE(chosen.empty()) << testing::PrintToString(offered);
    ASSERT_NO_FATAL_FAILURE(choose("languageChoice", QString::fromStdString(chosen)));
    mView->grab(mShot + "_settings");
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mView->shown() == "page2"; }));
    const std::string locale = SceneController::getInstance()->getCurrentLanguage().toStdString();
    EXPECT_NE(locale, "ko_KR");
    EXPECT_EQ(INI().getValue(inihelper::KEY_CURRENT_LANGUAGE, inihelper::SECTION_COMMON), locale);
    // The language the second start must find.
    testsupport::writeFile(QDir::homePath().toStdString() + "/chosen-language", locale);
    EXPECT_TRUE(closeWindow());
}

TEST_F(ProgramRoadPagesTest, LanguageAcrossAStart2_KeptAtTheNextStart)
{
    if (qEnvironmentVariable(kKeptHome).isEmpty()) GTEST_SKIP() << "a step of the restart test";
    mShot = "road_language_again";
    const std::string chosen = testsupport::readFile(QDir::homePath().toStdString() + "/chosen-language");
    ASSERT_FALSE(chosen.empty());
    ASSERT_NO_FATAL_FAILURE(startProgram(nullptr));
    ASSERT_TRUE(waitFor("home"));
    mView->grab(mShot + "_home");
    EXPECT_EQ(SceneController::getInstance()->getCurrentLanguage().toStdString(), chosen);
    EXPECT_EQ(INI().getValue(inihelper::KEY_CURRENT_LANGUAGE, inihelper::SECTION_COMMON), chosen);
    EXPECT_EQ(log().find("matched Language not found"), std::string::npos);
}

// Demo Vehicle 2 updated onto the drive and Done, which ends the program; the next start (the case
// below) picks Demo Vehicle 3.
TEST_F(ProgramRoadPagesTest, CardAcrossAStart1_UpdateOfDemoVehicle2EndsWithDone)
{
    if (qEnvironmentVariable(kKeptHome).isEmpty()) GTEST_SKIP() << "a step of the restart test";
    mShot = "road_card";
    ASSERT_NO_FATAL_FAILURE(startProgram("EU", "de_DE"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(pickVehicle());
    ASSERT_TRUE(waitFor("page3"));
    QTest::qWait(200);
    expectDrivePageOf(2);
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), "DEST2.ver");
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mView->window()->isVisible(); }, 5000));
}

// The start after it: Demo Vehicle 3 picked, then "Change vehicle" and Demo Vehicle 1; each drive
// page and the run page show the vehicle picked.
TEST_F(ProgramRoadPagesTest, CardAcrossAStart2_DemoVehicle3PickedAfterTheStart)
{
    if (qEnvironmentVariable(kKeptHome).isEmpty()) GTEST_SKIP() << "a step of the restart test";
    mShot = "road_card_again";
    ASSERT_NO_FATAL_FAILURE(startProgram("EU", "de_DE"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    QTest::qWait(200);
    ASSERT_TRUE(click("vehicleList/searchRow2"));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("page3"));
    QTest::qWait(200);
    mView->grab(mShot + "_selected");
    expectDrivePageOf(3);
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_TRUE(waitFor("page2"));
    QTest::qWait(200);
    ASSERT_TRUE(click("vehicleList/searchRow0"));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("page3"));
    QTest::qWait(200);
    expectDrivePageOf(1);
    ASSERT_TRUE(click("drive1"));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("page7"));
    QTest::qWait(200);
    mView->grab(mShot + "_running");
    expectRunPageOf(1);
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), "DEST1.ver");
}

// A fresh home: Lumeris, the settings, the United States saved, the new region's terms cancelled
// without the box ticked; then on as a guest through the download folder and the licence.
TEST_F(ProgramRoadPagesTest, TermsCancelledForANewRegionAreNotRecordedAsAccepted)
{
    mShot = "road_terms_cancelled";
    ASSERT_NO_FATAL_FAILURE(startProgram("KR"));
    ASSERT_TRUE(waitFor("home"));
    ASSERT_TRUE(click("homeBrandButton0"));
    ASSERT_TRUE(waitFor("page1"));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(chooseRegion(QString::fromStdString(wording("LID_PI_10101_02"))));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("popup37"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor("popup32"));
    QTest::qWait(200);
    ASSERT_TRUE(mView->find("termsCheck"));
    EXPECT_FALSE(mView->find("termsCheck")->property("checked").toBool());
    ASSERT_TRUE(click("popupReject"));
    ASSERT_NO_FATAL_FAILURE(continueAsGuest());
    expectRoadThrough({"popup32", "page1", "popup11", "page42", "popup43"});
    expectTermsNotAccepted(REGION_US);
}

// Korea: the settings saved on the sign-in page, then on as a guest: the licence taken does not
// accept the terms of use.
TEST_F(ProgramRoadPagesTest, TermsNotAnsweredAfterASettingsSaveAreNotRecordedAsAccepted)
{
    mShot = "road_terms_unanswered";
    ASSERT_NO_FATAL_FAILURE(startProgram("KR"));
    ASSERT_TRUE(waitFor("home"));
    ASSERT_TRUE(click("homeBrandButton0"));
    ASSERT_TRUE(waitFor("page1"));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(click("autoLoginCheck"));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_NO_FATAL_FAILURE(continueAsGuest());
    expectRoadThrough({"page1", "popup11", "page42", "popup43"});
    expectTermsNotAccepted(REGION_KR);
}

void ProgramRoadPagesTest::openFilesAfterADriveRun(const char* region, const char* language)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(region, language));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(pickVehicle());
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 1));
    ASSERT_TRUE(waitFor("page7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return updateStatus() >= 2; }));
    // The run page's Escape asks whether to stop; the question's Escape keeps the run.
    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        note();
        return mView->shown() == "page25" || mView->shown() == "page70" || mView->shown() == "page8";
    }));
    if (mView->shown() != "page8") {
        mView->grab(mShot + "_stop_question");
        key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            note();
            return mView->shown() == "page7" || mView->shown() == "page8";
        })) << testing::PrintToString(mRoad);
    }
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    expectPackageIn(drive(), kVehicleFolder + ".ver");
    expectOpenFiles(drive());
}

void ProgramRoadPagesTest::expectOpenFiles(const std::string& folder)
{
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(folder)).toString().toStdString();
    EXPECT_EQ(mView->topPage()->property("filesFolder").toString().toStdString(), folder);
    // Escape starts nothing.
    recordOpening(true);
    key(Qt::Key_Escape);
    QTest::qWait(300);
    note();
    EXPECT_EQ(mView->shown(), "page8");
    EXPECT_TRUE(mOpened.empty()) << testing::PrintToString(mOpened);
    ASSERT_TRUE(click("secondaryButton"));
    QTest::qWait(300);
    note();
    EXPECT_EQ(mView->shown(), "page8");
    EXPECT_EQ(mOpened, std::vector<std::string>{url});
    EXPECT_FALSE(isShown("openFilesNote"));
    // No file browser: the folder is there, and the page says what is missing.
    recordOpening(false);
    mOpened.clear();
    ASSERT_TRUE(click("secondaryButton"));
    QTest::qWait(300);
    note();
    EXPECT_EQ(mView->shown(), "page8") << testing::PrintToString(mRoad);
    EXPECT_EQ(mOpened, std::vector<std::string>{url});
    EXPECT_TRUE(isShown("openFilesNote"));
    EXPECT_EQ(textOf("openFilesNote"), wording("LID_PC_40100_06"));
    mView->grab(mShot + "_no_file_browser");
    // The folder gone: its popup, and nothing handed to the desktop.
    mOpened.clear();
    ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively());
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_TRUE(waitFor("popup40106", 5000));
    EXPECT_TRUE(mOpened.empty()) << testing::PrintToString(mOpened);
    mView->grab(mShot + "_folder_gone");
    QDir().mkpath(QString::fromStdString(folder));
}

TEST_F(ProgramRoadPagesTest, OpenFilesAfterADriveRun)
{
    mShot = "road_open_us";
    openFilesAfterADriveRun("US", "en_US");
}

TEST_F(ProgramRoadPagesTest, OpenFilesAfterADriveRunInKorean)
{
    mShot = "road_open_kr";
    openFilesAfterADriveRun("KR", "ko_KR");
}

// A run into a download folder in Arabic: Open files opens the vehicle's folder in it; then the
// notice's page without a web browser says that, and not that the connection failed.
TEST_F(ProgramRoadPagesTest, OpenFilesAfterADownloadFolderRunInArabic)
{
    mShot = "road_open_me";
    ASSERT_NO_FATAL_FAILURE(startProgram("ME", "ar_ME"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    ASSERT_NO_FATAL_FAILURE(pickVehicle());
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 0));
    ASSERT_TRUE(waitFor("page6"));
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_NO_FATAL_FAILURE(waitForCompletion());
    const std::string folder = QDir::homePath().toStdString() + "/Downloads/Vtl/" + kVehicleFolder;
    expectPackageIn(folder, kVehicleFolder + ".ver");
    expectOpenFiles(folder);
    // The popup's OK opens the download folder (nothing does here); Escape does not.
    key(Qt::Key_Escape);
    QTest::qWait(200);
    EXPECT_EQ(mView->shown(), "popup40106");
    ASSERT_TRUE(click("popupAccept"));
    ASSERT_TRUE(waitFor("page8", 5000));
    mOpened.clear();
    // The notice bar runs above every page.
    auto* details = mView->window()->findChild<QQuickItem*>("noticeDetails");
    ASSERT_TRUE(details && details->isVisible()) << "no notice on show";
    mView->click(details);
    ASSERT_TRUE(waitFor("popup103", 5000));
    EXPECT_EQ(mOpened.size(), 1u);
    EXPECT_EQ(textOf("popupMessage"), wording("LID_PC_70002_09"));
    mView->grab(mShot + "_no_browser");
}

// A file typed as the download folder is refused with its reason: at Save in the settings, and
// on the save-folder page of a plain region (the Middle East, in Arabic); the saved folder stays
// and nothing is downloaded.
TEST_F(ProgramRoadPagesTest, AFileIsRefusedAsTheDownloadFolder)
{
    mShot = "road_folder_file";
    const std::string file = QDir::homePath().toStdString() + "/notes.txt";
    testsupport::writeFile(file, "not a folder\n");
    ASSERT_NO_FATAL_FAILURE(startProgram("ME", "ar_ME"));
    ASSERT_NO_FATAL_FAILURE(signInAsGuest());
    const std::string saved = INI().getValue(inihelper::KEY_STORAGE_FOLDER, inihelper::SECTION_COMMON);
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(click("storageFolderField"));
    QTest::keyClick(mView->window(), Qt::Key_A, Qt::ControlModifier);
    for (const char letter : file)
        QTest::keyClick(mView->window(), letter);
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(waitFor("popup72", 5000));
    EXPECT_EQ(textOf("popupMessage"), wording("LID_PC_20601_06"));
    mView->grab(mShot + "_settings");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor("settings", 5000));
    EXPECT_EQ(INI().getValue(inihelper::KEY_STORAGE_FOLDER, inihelper::SECTION_COMMON), saved);
    ASSERT_TRUE(click("secondaryButton"));
    ASSERT_NO_FATAL_FAILURE(takeVehicle());
    ASSERT_NO_FATAL_FAILURE(pickTarget("page3", 0));
    ASSERT_TRUE(waitFor("page6"));
    ASSERT_TRUE(click("folderField"));
    QTest::keyClick(mView->window(), Qt::Key_A, Qt::ControlModifier);
    for (const char letter : file)
        QTest::keyClick(mView->window(), letter);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor("popup54", 5000));
    EXPECT_EQ(textOf("popupMessage"), wording("LID_PC_20601_05"));
    mView->grab(mShot + "_save_folder");
    key(Qt::Key_Return);
    QTest::qWait(500);
    note();
    EXPECT_EQ(mView->shown(), "page6") << testing::PrintToString(mRoad);
    EXPECT_EQ(INI().getValue(inihelper::KEY_STORAGE_FOLDER, inihelper::SECTION_COMMON), saved);
    EXPECT_EQ(updateStatus(), 0);
}

} // namespace
