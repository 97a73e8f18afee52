// The unattended download: its switch, the walk over region and brand pairs, the result files, a
// whole run over two regions and two brands against the fake update server, and a run driven by
// its start and run pages.
#include "ScreensSupport.h"
#include "app/UnattendedDownloadWalk.h"
#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "qa/AutoDownload.h"
#include "server/ApiSession.h"
#include "server/IServerListener.h"
#include "server/ReplyJson.h"
#include "server/ServerResponse.h"
#include "server/requests/InfoRequest.h"
#include "support/FakeServerTest.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using json = nlohmann::json;

namespace {

std::string resultsFolder()
{
    return FileUtils::homePath() + "/Applications/Vantello/auto_dn";
}

void writeConfig(std::string const& text)
{
    const std::string folder = FileUtils::homePath() + "/Applications/Vantello";
    QDir().mkpath(QString::fromStdString(folder));
    QFile file(QString::fromStdString(folder + "/configInfo.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.c_str());
}

// The engine's brand as the screens show it, and its run state, reset for each test.
class UnattendedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.setBrandSource([this] { return Brand(brand); });
        engine.m_enabled = true;
        engine.m_autoDnStarted = false;
        engine.m_retryWhenLoginErr = false;
        engine.m_totCarCount = 0;
        engine.m_selectedRegionIdx = 0;
        engine.setDealerIdentity({});
        QDir(QString::fromStdString(resultsFolder())).removeRecursively();
    }
    void TearDown() override
    {
        engine.setBrandSource({});
        engine.m_enabled = false;
        engine.m_autoDnStarted = false;
    }

    AutoDownload& engine = *AutoDownload::getInstance();
    int brand = 0;
};

TEST_F(UnattendedTest, TheSwitchIsOnOnlyForTrueInAnyCase)
{
    struct Case {
        const char* xml;
        bool on;
    };
    const Case cases[] = {
        {"<config><AutoDownload><AutoDownloadEnable>True</AutoDownloadEnable></AutoDownload></config>", true},
        {"<c><AutoDownload><AutoDownloadEnable>TRUE</AutoDownloadEnable></AutoDownload></c>", true},
        {"<c><AutoDownload><AutoDownloadEnable>yes</AutoDownloadEnable></AutoDownload></c>", false},
        {"<c><AutoDownload><AutoDownloadEnable> true</AutoDownloadEnable></AutoDownload></c>", false},
        {"<c><AutoDownload><AutoDownloadEnable>1</AutoDownloadEnable></AutoDownload></c>", false},
        {"<c><AutoDownload><AutoDownloadEnable/></AutoDownload></c>", false},
        {"<c/>", false},
        {"<c><AutoDownload>", false},
    };
    for (const Case& c : cases) {
        engine.m_enabled = !c.on;
        writeConfig(c.xml);
        engine.verifyConfigInfo_AutoDownload();
        EXPECT_EQ(engine.m_enabled, c.on) << c.xml;
    }
    // Without the file the switch keeps its value.
    QFile::remove(QString::fromStdString(engine.m_configFile));
    engine.m_enabled = true;
    engine.verifyConfigInfo_AutoDownload();
    EXPECT_TRUE(engine.m_enabled);
}

TEST_F(UnattendedTest, BrandStepsFollowTheRegionsBrands)
{
    UnattendedDownloadWalk walk;
    struct Case {
        int position;
        std::vector<int> brands;
    };
    const Case cases[] = {{0, {0, 1, 2, -1}}, {7, {0, 1, 2, -1}},   {8, {2, -1}},  {9, {1, 2, -1}},
                          {10, {1, 2, -1}},   {13, {2, -1, -1}},    {14, {-1}},    {-1, {-1}}};
    for (const Case& c : cases) {
        walk.setStartCurrIdx_RegionBrand();
        engine.m_totCarCount = 1;
        for (int brandNumber : c.brands) {
            EXPECT_EQ(walk.getNowValRegionBrand(c.position), brandNumber) << c.position;
            engine.m_retryWhenLoginErr = true;
            walk.setNextIdx_RegionBrand();
        }
    }
    EXPECT_EQ(UnattendedDownloadWalk::regionCode(9), "TR");
    EXPECT_EQ(UnattendedDownloadWalk::regionCode(14), "");
}

TEST_F(UnattendedTest, APairWithoutVehiclesIsTriedOnceMore)
{
    UnattendedDownloadWalk walk;
    walk.setStartCurrIdx_RegionBrand();
    engine.m_totCarCount = 0;
    walk.setNextIdx_RegionBrand();
    EXPECT_TRUE(engine.m_retryWhenLoginErr);
    EXPECT_EQ(walk.getNowValRegionBrand(0), 0);
    walk.setNextIdx_RegionBrand();
    EXPECT_EQ(walk.getNowValRegionBrand(0), 1);

    walk.setStartCurrIdx_RegionBrand();
    engine.m_retryWhenLoginErr = false;
    engine.m_totCarCount = 5;
    walk.setNextIdx_RegionBrand();
    EXPECT_TRUE(engine.m_retryWhenLoginErr);
    EXPECT_EQ(walk.getNowValRegionBrand(0), 1);
}

TEST_F(UnattendedTest, LoginKindClearsTheModelListRequest)
{
    UnattendedDownloadWalk walk;
    for (int kind : {0, 1, 0}) {
        engine.m_skipDescriptorFailure = true;
        walk.setAutoDnLoginKind(kind);
        EXPECT_FALSE(engine.m_skipDescriptorFailure);
        EXPECT_EQ(walk.getAutoDnLoginKind(), kind);
    }
    engine.m_skipDescriptorFailure = true;
    EXPECT_TRUE(engine.takeSkipFlag());
    EXPECT_FALSE(engine.takeSkipFlag());
}

TEST_F(UnattendedTest, RowsQuoteEveryFieldUnderTheIdentityLine)
{
    ApplicationContext::getInstance()->setRegion("US");
    brand = 1;
    engine.m_totCarCount = 12;
    engine.setDealerIdentity("dealer01");
    engine.removeOldAutoDownInfoFile();
    engine.m_startTime = "2026/12/18-10:00";
    engine.startRow("11", "US", "Unit, \"One\"", "1.0", "MC1");
    engine.setRunFigures(2, 2048, "https://dl.test/root/");
    engine.writeAutoDownInfo();
    engine.startRow("12", "US", "Unit 2", "2.0", "MC2");
    recordUnattendedFailure(engine, "a.bin", "Download Error", "404, not found", "");

    const std::string base = resultsFolder() + "/US_TV_DN_INFO";
    const std::string working = testsupport::readFile(base + ".cmp");
    EXPECT_EQ(working, testsupport::readFile(base + ".csv"));
    EXPECT_EQ(working,
              "ID :,dealer01,ListCnt:,12\n"
              "Start Time,Region,Platform,ModelName,version,mCode,Files Count,Total Size,Download(Root) URL,Download "
              "Succ,File Name,Error Kind,Reason\n"
              "\"2026/12/18-10:00\",\"US\",\"11\",\"Unit, \"\"One\"\"\",\"1.0\",\"MC1\",\"2\",\"2048\","
              "\"https://dl.test/root/\",\"pass\",\"\",\"\",\"\"\n"
              "\"2026/12/18-10:00\",\"US\",\"12\",\"Unit 2\",\"2.0\",\"MC2\",\"0\",\"0\",\"\",\"fail\",\"a.bin\","
              "\"Download Error\",\"404, not found\"\n");

    // A guest run names the region's GUID; the old files of the pair are gone first.
    engine.setDealerIdentity({});
    engine.removeOldAutoDownInfoFile();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(base + ".csv")));
    engine.startRow("11", "US", "Unit 1", "1.0", "MC1");
    engine.writeAutoDownInfo();
    EXPECT_EQ(testsupport::readFile(base + ".cmp")
                  .rfind("ID :," + ApplicationContext::getInstance()->getGUID() + ",ListCnt:,12\n", 0),
              0u);
}

// A whole unattended run, dealer sign-in, over TR and IN with their two brands each (TV, CV): the
// walk switches region and brand and signs in; the car list of the pair comes from the fake
// server; each model's package is downloaded from its download host (a small stand-in for the
// engine: the descriptor, then every file it lists) and its row written as the download screen
// does. The first pair gives no vehicles at first and is tried once more.
class UnattendedRunTest : public testsupport::FakeServerTest<false, UnattendedTest> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        UnattendedTest::SetUp();
        // TR is served by the Europe host.
        useAsEveryApiServer();
        checkAuthorization();
        testsupport::clearLog();
    }

    // Scripts one model of a region and brand: its car, descriptor and files.
    void addModel(std::string const& regionCode, std::string const& brandCode, std::string const& code)
    {
        const std::string root = sServer->httpUrl() + "/dl/" + code + "/";
        json files = json::array();
        for (const char* name : {"sw.img", "map.bin"}) {
            sServer->addDownloadFile({{"path", "/dl/" + code + "/files/" + name}, {"size", 300}, {"seed", code}});
            files.push_back({{"filePath", "files"}, {"fileName", name}, {"fileSize", std::to_string(300)}});
        }
        sServer->setDescriptor(
            {{"code", code},
             {"data", {{"environment", {{"downloadRootPath", root}, {"downloadCode", code}}}, {"files", files}}}});
        sServer->setCarList({{"brand", brandCode},
                             {"region", regionCode},
                             {"cars", {{{"downloadCode", code}, {"dvcName", "Unit " + code}, {"mcode", "M" + code}}}}});
        expectedFiles.push_back("/dl/" + code + "/files/sw.img");
        expectedFiles.push_back("/dl/" + code + "/files/map.bin");
    }

    // The pair's sign-in: the car list of the current region and brand.
    std::vector<VehicleInfo> signIn(bool dealer, QString const& id, QString const& password)
    {
        InfoRequest request(AuthenticationConstants::login);
        request.mUserId = id.toStdString();
        request.mUserPw = password.toStdString();
        request.mBrand = engine.getNowBrand();
        request.mRegion = region;
        request.mUserType = dealer ? "D" : "U";
        const auto reply = std::dynamic_pointer_cast<ServerResponse>(request.doPostRequest());
        signIns.push_back(region + "_" + request.mBrand);
        if (!reply) return {};
        std::vector<VehicleInfo> cars;
        const json data = json::parse(reply->body)["data"];
        for (const json& car : data["cars"]) {
            VehicleInfo vehicle;
            vehicle.platformCode = car["platformCode"];
            vehicle.deviceName = car["dvcName"];
            vehicle.swVersion = car["swVers"][0];
            vehicle.mcode = car["mcode"];
            vehicle.infDownloadPath = car["downloadCode"];
            cars.push_back(vehicle);
        }
        return cars;
    }

    // One model's package: its descriptor, then each file it lists; the row's figures as the
    // engine sets them.
    void download(VehicleInfo const& vehicle)
    {
        engine.startItem(vehicle);
        const http::Response reply =
            apiSession(sServer->httpUrl() + "/api/v3/car/download/" + vehicle.infDownloadPath, kApiTimeout, true).get();
        const json data = json::parse(reply.text)["data"];
        const std::string root = data["environment"]["downloadRootPath"];
        long long total = 0;
        for (const json& file : data["files"]) {
            const std::string url = root + file["filePath"].get<std::string>() + "/" + file["fileName"].get<std::string>();
            total += static_cast<long long>(apiSession(url).get().text.size());
        }
        engine.setRunFigures(static_cast<int>(data["files"].size()), total, root);
        engine.writeAutoDownInfo();
    }

    std::string region;
    std::vector<std::string> signIns;
    std::vector<std::string> expectedFiles;
};

TEST_F(UnattendedRunTest, TwoRegionsAndTwoBrandsWriteTheirRowsAndDownloadTheirPackages)
{
    addModel("TR", "TV", "TRTV1");
    addModel("TR", "CV", "TRCV1");
    addModel("IN", "TV", "INTV1");
    addModel("IN", "CV", "INCV1");

    UnattendedDownloadWalk walk;
    std::vector<VehicleInfo> pending;
    bool signedIn = false;
    UnattendedDownloadWalk::Steps steps;
    steps.changeRegion = [this](QString const& code) {
        region = code.toStdString();
        ApplicationContext::getInstance()->setRegion(region);
    };
    steps.changeBrand = [this](int number) { brand = number; };
    steps.signIn = [&](bool dealer, QString const& id, QString const& password) {
        // TR's first pair is empty on its first sign-in.
        if (signIns.empty())
            sServer->addFault("/api/v3/car/list",
                              {{"status", 200},
                               {"body", R"({"respCode": "0000", "data": {"userAuth": "D", "cars": []}})"},
                               {"times", 1}});
        pending = signIn(dealer, id, password);
        signedIn = true;
    };
    walk.setSteps(steps);
    walk.setAutoDnLoginKind(0);
    walk.setAutoDnDealerId("dealer01");
    walk.setAutoDnDealerPass("pw-Dealer-7");

    for (int position : {9, 10}) {
        engine.m_selectedRegionIdx = position;
        signedIn = false;
        bool running = walk.start();
        while (running) {
            ASSERT_TRUE(signedIn);
            engine.m_totCarCount = static_cast<int>(pending.size());
            for (const VehicleInfo& vehicle : pending) download(vehicle);
            signedIn = false;
            running = walk.pairFinished();
        }
        EXPECT_FALSE(engine.m_autoDnStarted);
    }

    EXPECT_EQ(signIns, (std::vector<std::string>{"TR_TV", "TR_TV", "TR_CV", "IN_TV", "IN_CV"}));
    for (const char* pair : {"TR_TV", "TR_CV", "IN_TV", "IN_CV"}) {
        SCOPED_TRACE(pair);
        const std::string base = resultsFolder() + "/" + pair + "_DN_INFO";
        const std::string text = testsupport::readFile(base + ".cmp");
        EXPECT_EQ(text, testsupport::readFile(base + ".csv"));
        const std::string code = std::string(pair).substr(0, 2) + std::string(pair).substr(3, 2) + "1";
        EXPECT_EQ(text.rfind("ID :,dealer01,ListCnt:,1\n", 0), 0u) << text;
        EXPECT_NE(text.find(",\"Unit " + code + "\",\"1.0.1\",\"M" + code + "\",\"2\",\"600\",\"" + sServer->httpUrl() +
                            "/dl/" + code + "/\",\"pass\",\"\",\"\",\"\"\n"),
                  std::string::npos)
            << text;
    }
    // Each listed file was fetched once from the download host, nothing else.
    std::vector<std::string> fetched;
    for (const json& request : sServer->downloadRequests()) fetched.push_back(request["path"]);
    std::sort(fetched.begin(), fetched.end());
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(fetched, expectedFiles);
    // The dealer's password went to the server protected and nowhere else.
    const std::string log = testsupport::readLog();
    EXPECT_EQ(log.find("pw-Dealer-7"), std::string::npos);
    for (const char* pair : {"TR_TV", "IN_CV"})
        EXPECT_EQ(testsupport::readFile(resultsFolder() + "/" + pair + "_DN_INFO.cmp").find("pw-Dealer-7"),
                  std::string::npos);
}

// The run as its pages drive it: the start page (dealer id, password) starts the walk at the
// current region, TR; each pair's vehicle list (the fake server's car list of the pair, as the
// sign-in delivers it) makes the run page report the count and start the models one after
// another. A model the engine finishes gets its row from the page; one whose descriptor is refused
// ends early with its failure row. After the last model the page moves the walk on: TR_TV, TR_CV,
// then the end.
TEST_F(UnattendedRunTest, ThePagesDriveTheWalkAndEachModelsRow)
{
    struct Models {
        const char* brand;
        std::vector<std::string> codes;
    };
    const std::vector<Models> pairs = {{"TV", {"TRTV1", "TRTV2"}}, {"CV", {"TRCV1"}}};
    for (const Models& pair : pairs) {
        json cars = json::array();
        for (const std::string& code : pair.codes) {
            cars.push_back({{"downloadCode", code}, {"dvcName", "Unit " + code}, {"mcode", "M" + code}});
            sServer->setDescriptor({{"code", code}});
        }
        sServer->setCarList({{"brand", pair.brand}, {"region", "TR"}, {"cars", cars}});
    }
    sServer->setDescriptor({{"code", "TRTV1"}, {"respCode", "9003"}});

    screenstest::ProfileEngine program("TR");
    SceneController& scenes = *SceneController::getInstance();
    scenes.setPlatform(&program.facade());
    UpdateSceneController::getInstance()->setPlatform(&program.facade());
    PlatformCollaborators collaborators;
    collaborators.autoDownloadItem = &engine;
    program.facade().setCollaborators(collaborators);
    engine.setBrandSource([&scenes] { return scenes.getBrandType(); });
    struct Unwire {
        SceneController& scenes;
        HPlatformInterface& facade;
        ~Unwire()
        {
            facade.setCollaborators(PlatformCollaborators());
            scenes.setPlatform(nullptr);
            UpdateSceneController::getInstance()->setPlatform(nullptr);
            scenes.setLoginVehicleList({});
        }
    } unwire{scenes, program.facade()};
    ApplicationContext::getInstance()->setRegion("TR");

    QQuickWindow window;
    std::vector<std::unique_ptr<QObject>> pages;
    for (const char* url : {"qrc:/qml/scene/AutoDownloadLogin.qml", "qrc:/qml/scene/AutoDownload.qml"}) {
        QQmlComponent component(program.engine().engine(), QUrl(url));
        pages.emplace_back(component.create());
        ASSERT_TRUE(pages.back()) << component.errorString().toStdString();
        qobject_cast<QQuickItem*>(pages.back().get())->setParentItem(window.contentItem());
    }
    QObject& startPage = *pages.front();
    startPage.findChild<QObject*>("dealerIdField")->setProperty("text", "dealer01");
    startPage.findChild<QObject*>("dealerPasswordField")->setProperty("text", "pw-Dealer-7");
    ASSERT_TRUE(QMetaObject::invokeMethod(&startPage, "start"));
    EXPECT_TRUE(engine.m_autoDnStarted);
    EXPECT_EQ(engine.m_selectedRegionIdx, 9);

    for (const Models& pair : pairs) {
        SCOPED_TRACE(pair.brand);
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine.getNowBrand() == pair.brand; })) << engine.getNowBrand();
        // The pair's sign-in: its car list, each car with the dealer descriptor it keeps.
        region = static_cast<std::string>(ApplicationContext::getInstance()->getRegion());
        std::vector<VehicleInfo> cars = signIn(true, scenes.getAutoDnDealerId(), scenes.getAutoDnDealerPass());
        for (VehicleInfo& car : cars) {
            car.deviceNameEng = car.deviceName;
            car.commonInfoName = car.infDownloadPath + ".inf";
        }
        scenes.setVehicleInfoList(cars);
        EXPECT_EQ(engine.m_totCarCount, static_cast<int>(pair.codes.size()));
        for (const std::string& code : pair.codes) {
            const std::string descriptor = "/api/v3/car/download/" + code;
            ASSERT_TRUE(QTest::qWaitFor([&] { return sServer->requestCount(descriptor) == 1; })) << code;
            // The download engine's end of a model it completed.
            if (code != "TRTV1") scenes.emitDealerDownLoadProgressBar(2, 0, 0, 0, 100);
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scenes.isAutoDnStarted(); }));
    EXPECT_EQ(signIns, (std::vector<std::string>{"TR_TV", "TR_CV"}));

    const std::string header = "Start Time,Region,Platform,ModelName,version,mCode,Files Count,Total Size,"
                               "Download(Root) URL,Download Succ,File Name,Error Kind,Reason\n";
    struct Expected {
        const char* pair;
        int models;
        std::vector<std::string> rows;
    };
    const Expected expected[] = {
        {"TR_TV", 2, {"\"TR\",\"11\",\"Unit TRTV1\",", "\"TR\",\"12\",\"Unit TRTV2\","}},
        {"TR_CV", 1, {"\"TR\",\"11\",\"Unit TRCV1\","}}};
    for (const Expected& file : expected) {
        SCOPED_TRACE(file.pair);
        const std::string base = resultsFolder() + "/" + file.pair + "_DN_INFO";
        const std::string text = testsupport::readFile(base + ".cmp");
        EXPECT_EQ(text, testsupport::readFile(base + ".csv"));
        const std::string head = "ID :,dealer01,ListCnt:," + std::to_string(file.models) + "\n" + header;
        ASSERT_EQ(text.rfind(head, 0), 0u) << text;
        const std::string rows = text.substr(head.size());
        EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), static_cast<long>(file.rows.size())) << text;
        for (const std::string& row : file.rows) EXPECT_NE(rows.find(row), std::string::npos) << row << "\n" << text;
        EXPECT_EQ(text.find("pw-Dealer-7"), std::string::npos);
    }
    // The refused model's row is its failure; the completed ones pass.
    const std::string tv = testsupport::readFile(resultsFolder() + "/TR_TV_DN_INFO.cmp");
    EXPECT_NE(tv.find("\"MTRTV1\",\"0\",\"0\",\"\",\"fail\",\"\",\"INF_Error: 9003\","), std::string::npos) << tv;
    EXPECT_NE(tv.find("\"MTRTV2\",\"0\",\"0\",\"\",\"pass\",\"\",\"\",\"\"\n"), std::string::npos) << tv;
    EXPECT_EQ(testsupport::readLog().find("pw-Dealer-7"), std::string::npos);
}

} // namespace
