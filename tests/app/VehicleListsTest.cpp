// The vehicle list page's lists over one small car list: names, search, devices and the
// version and model matches, in English and Korean order and during a deeplink run.
#include "app/ScenarioScreens.h"
#include "app/UpdateSceneController.h"
#include "app/VehicleNames.h"
#include "app/scenecontroller/SceneController.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "qa/AutoDownload.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Car {
    const char* vehicle;
    const char* vehicleLocal;
    const char* device;
    const char* deviceLocal;
    bool registered;
    const char* priority;
    const char* mcode;
    const char* versions;
    const char* patterns;
    const char* models;
};

// Korean local names, devices repeated across vehicles, registered flags, priorities "9", "10" and
// one that is not a number, '?' and '*' patterns and "|" lists; the fourth vehicle's English name is
// lower case, the seventh has no English names.
const std::vector<Car> kCars = {
    {"Sonata", "소나타", "Navi 10", "내비 10", true, "10", "M1", "AB12.01", "AB12*", "SONATA-X"},
    {"Sonata", "소나타", "Navi 9", "내비 9", false, "9", "M2", "AB12.01|AB13.00", "AB1?*", "SONATA-Y"},
    {"avante", "아반떼", "Avante Alpha", "아반떼 알파", false, "x", "M3", "CD5.0", "CD?", "CDLINE|AB"},
    {"avante", "아반떼", "Avante Navi", "아반떼 내비", false, "2", "M4", "CD6.0", "CD?", "XAB|AB"},
    {"Tucson", "투싼", "Navi 9", "내비 9", true, "1", "M5", "AB12.01", "AB12*", "TUCSON"},
    {"Kona", "코나", "Kona Navi", "코나 내비", false, "3", "M6", "EF1.0", "EF?", "KONA|ab"},
    {"", "그랜저", "", "그랜저 내비", false, "5", "M7", "GH2.0", "GH?", "GRAND"},
    {"Bongo", "봉고", "Bongo Navi", "봉고 내비", false, "4", "M8", "IJ3.0", "IJ?", "XAB|ABC"},
    {"Sonata", "소나타", "Navi 9", "내비 9", false, "9", "M9", "AB13.00", "AB13*", "SONATA-Z"},
};

std::vector<VehicleInfo> carList()
{
    std::vector<VehicleInfo> list;
    for (const Car& car : kCars) {
        VehicleInfo v;
        v.vehicleNameEng = car.vehicle;
        v.vehicleName = car.vehicleLocal;
        v.deviceNameEng = car.device;
        v.deviceName = car.deviceLocal;
        v.isRegistered = car.registered;
        v.priority = car.priority;
        v.mcode = car.mcode;
        v.swVersion = car.versions;
        v.swVersionIndex = car.patterns;
        v.modelNames = car.models;
        v.brand = "CV";
        list.push_back(v);
    }
    return list;
}

// "name" for an unregistered entry, "name*" for a registered one.
std::vector<std::string> names(const QVariantList& list, const char* key)
{
    std::vector<std::string> out;
    for (const QVariant& entry : list) {
        const QVariantMap map = entry.toMap();
        out.push_back(map.value(key).toString().toStdString() + (map.value("isRegister").toBool() ? "*" : ""));
    }
    return out;
}

std::vector<std::string> texts(const QVariantList& list)
{
    std::vector<std::string> out;
    for (const QVariant& entry : list)
        out.push_back(entry.toString().toStdString());
    return out;
}

using Names = std::vector<std::string>;

enum class Mode { English, Korean, KoreanRegionEnglish, Deeplink };

class VehicleListsTest : public ::testing::Test {
protected:
    void SetUp() override { use(Mode::English); }
    void TearDown() override
    {
        scenes.setDeeplinkRun(false);
        scenes.setDeeplinkVersions({}, {});
        scenes.setLoginVehicleList({});
    }

    void use(Mode mode, QStringList codes = {"M3", "M1"})
    {
        const bool korea = mode == Mode::Korean || mode == Mode::KoreanRegionEnglish;
        const char* locale = mode == Mode::Korean ? "ko_KR" : "en_US";
        ApplicationContext::getInstance()->setRegion(korea ? "KR" : "US");
        ApplicationContext::getInstance()->setLanguage(locale);
        scenes.setRegionType(Region(korea ? "KR" : "US"));
        scenes.setCurrentLanguage(locale);
        scenes.setDeeplinkRun(mode == Mode::Deeplink);
        scenes.setDeeplinkVersions(mode == Mode::Deeplink ? codes : QStringList(), {});
        scenes.setLoginVehicleList(carList());
    }

    SceneController& scenes = *SceneController::getInstance();
};

TEST(CompareKoreanTest, OrdersBytesUnsignedThenByLength)
{
    EXPECT_TRUE(compareKorean("abc", "abd"));
    EXPECT_TRUE(compareKorean("ab", "abc"));
    EXPECT_FALSE(compareKorean("abd", "abc"));
    EXPECT_FALSE(compareKorean("abc", "abc"));
    EXPECT_TRUE(compareKorean("Z", "a"));
    EXPECT_TRUE(compareKorean("z", "가"));
    EXPECT_TRUE(compareKorean("가", "나"));
}

TEST(VehicleNamesTest, APriorityThatIsNotANumberSortsLast)
{
    EXPECT_EQ(vehiclenames::priorityOf("9"), 9);
    EXPECT_EQ(vehiclenames::priorityOf(" 10"), 10);
    EXPECT_GT(vehiclenames::priorityOf("x"), vehiclenames::priorityOf("2147483646"));
    EXPECT_EQ(vehiclenames::priorityOf(""), vehiclenames::priorityOf("x"));
}

struct NameCase {
    Mode mode;
    const char* search;
    Names expected;
};

TEST_F(VehicleListsTest, VehicleNameList)
{
    const std::vector<NameCase> cases = {
        // Registered first in car-list order, then the rest byte-wise (upper case, lower case, Hangul).
        {Mode::English, "", {"Sonata*", "Tucson*", "Bongo", "Kona", "avante", "그랜저"}},
        {Mode::KoreanRegionEnglish, "", {"Sonata*", "Tucson*", "Bongo", "Kona", "avante", "그랜저"}},
        // In Korean the local names, the rest in car-list order.
        {Mode::Korean, "", {"소나타*", "투싼*", "아반떼", "코나", "그랜저", "봉고"}},
        // The deeplink's codes decide what is registered (Tucson's flag does not count).
        {Mode::Deeplink, "", {"Sonata*", "avante*", "Bongo", "Kona", "Tucson", "그랜저"}},
        // Registered vehicles stay first whether they match or not.
        {Mode::English, "kona", {"Sonata*", "Tucson*", "Kona"}},
        {Mode::English, "navi 9", {"Sonata*", "Tucson*"}},
        {Mode::English, "cd5", {"Sonata*", "Tucson*", "avante"}},
        {Mode::English, "nothing", {"Sonata*", "Tucson*"}},
    };
    for (const NameCase& c : cases) {
        use(c.mode);
        EXPECT_EQ(names(scenes.getVehicleNameList(c.search), "vehicleName"), c.expected)
            << static_cast<int>(c.mode) << " " << c.search;
    }
}

TEST_F(VehicleListsTest, DeviceModelCountsFollowTheVehicleNamesInByteOrder)
{
    // What the scenario presets read: devices per shown vehicle name.
    ScenarioScreens screens(scenes, *UpdateSceneController::getInstance());
    EXPECT_EQ(screens.getDeviceModelCounts(), (std::vector<int>{1, 1, 3, 1, 2, 1}))
        << "Bongo, Kona, Sonata, Tucson, avante, 그랜저";
    use(Mode::Korean);
    EXPECT_EQ(screens.getDeviceModelCounts(), (std::vector<int>{1, 1, 3, 2, 1, 1}))
        << "그랜저, 봉고, 소나타, 아반떼, 코나, 투싼";
    scenes.setLoginVehicleList({});
    EXPECT_TRUE(screens.getDeviceModelCounts().empty());
}

TEST_F(VehicleListsTest, DeeplinkPreselectsTheFirstCodesVehicle)
{
    QSignalSpy vehicleNames(&scenes, &SceneController::deeplinkVehiclenameChanged);
    QSignalSpy deviceNames(&scenes, &SceneController::deeplinkDevicenameChanged);
    use(Mode::Deeplink, {"M9", "M2"});
    scenes.getVehicleNameList("");
    EXPECT_EQ(scenes.getDeeplinkVehiclename(), "소나타");
    EXPECT_EQ(scenes.getDeeplinkDevicename(), "내비 9");
    EXPECT_EQ(vehicleNames.count(), 1);
    EXPECT_EQ(deviceNames.count(), 1);

    // In Korea in another language the English names.
    scenes.setRegionType(Region("KR"));
    scenes.getVehicleNameList("");
    EXPECT_EQ(scenes.getDeeplinkVehiclename(), "Sonata");
    EXPECT_EQ(scenes.getDeeplinkDevicename(), "Navi 9");
}

TEST_F(VehicleListsTest, NameSearchAndDeviceNames)
{
    // Whole pieces, case-sensitive: XAB|AB is found, XAB|ABC and ab are not.
    EXPECT_EQ(names(scenes.getVehicleNameListSearch("AB"), "vehicleName"), (Names{"avante"}));
    EXPECT_EQ(names(scenes.getVehicleNameListSearch("AB12.01"), "vehicleName"), (Names{"Sonata", "Tucson"}));
    EXPECT_TRUE(scenes.getVehicleNameListSearch("AB12").isEmpty());
    // By device name, ignoring case.
    EXPECT_EQ(texts(scenes.getOnlyVehicleNameList("AVANTE NAVI")), (Names{"avante"}));
    EXPECT_EQ(texts(scenes.getOnlyVehicleNameList("navi 10")), (Names{"Sonata"}));
    use(Mode::Korean);
    EXPECT_EQ(texts(scenes.getOnlyVehicleNameList("내비 10")), (Names{"소나타"}));

    scenes.setSelectedListVehicleName("Tucson");
    EXPECT_EQ(scenes.getSelectedListVehicleName(), "Tucson");
}

struct DeviceCase {
    Mode mode;
    const char* vehicle;
    const char* search;
    Names devices;
    Names versions; // getSWVersionList: "device/SWVersion/ModelName", "device*" when registered
};

std::vector<std::string> versionRows(const QVariantList& list)
{
    std::vector<std::string> out;
    for (const QVariant& entry : list) {
        const QVariantMap map = entry.toMap();
        std::string row = map.value("deviceName").toString().toStdString();
        if (map.value("isRegister").toBool())
            row += "*";
        else
            row += "/" + map.value("SWVersion").toString().toStdString() + "/" +
                   map.value("ModelName").toString().toStdString();
        out.push_back(row);
    }
    return out;
}

TEST_F(VehicleListsTest, DeviceLists)
{
    const std::vector<DeviceCase> cases = {
        // Registered first; priority 9 before 10; every vehicle of the name gives a row.
        {Mode::English, "Sonata", "", {"Navi 10*", "Navi 9", "Navi 9"}, {"Navi 10*", "Navi 9//", "Navi 9//"}},
        // A priority that is not a number comes last.
        {Mode::English, "avante", "", {"Avante Navi", "Avante Alpha"}, {"Avante Navi//", "Avante Alpha//"}},
        // A search lists each device once, by its first match, unregistered.
        {Mode::English, "Sonata", "AB1", {"Navi 9", "Navi 10"}, {"Navi 9/AB12.01/", "Navi 10/AB12.01/"}},
        {Mode::English, "Sonata", "A.B_1|2", {"Navi 9", "Navi 10"}, {"Navi 9/AB12.01/", "Navi 10/AB12.01/"}},
        {Mode::English, "Sonata", "SONATA", {"Navi 9", "Navi 10"}, {"Navi 9//SONATA-Y", "Navi 10//SONATA-X"}},
        {Mode::English, "Sonata", "._|", {"Navi 10*", "Navi 9", "Navi 9"}, {"Navi 10*", "Navi 9//", "Navi 9//"}},
        {Mode::English, "Nobody", "", {}, {}},
        {Mode::Korean, "소나타", "", {"내비 10*", "내비 9", "내비 9"}, {"내비 10*", "내비 9//", "내비 9//"}},
        // During a deeplink run the device list takes the codes, the version list the flag.
        {Mode::Deeplink, "Sonata", "", {"Navi 9*", "Navi 9", "Navi 10"}, {"Navi 10*", "Navi 9//", "Navi 9//"}},
    };
    for (const DeviceCase& c : cases) {
        use(c.mode, {"M2"});
        EXPECT_EQ(names(scenes.getDeviceNameList(c.vehicle, c.search), "deviceName"), c.devices)
            << c.vehicle << " " << c.search;
        EXPECT_EQ(versionRows(scenes.getSWVersionList(c.vehicle, c.search)), c.versions)
            << c.vehicle << " " << c.search;
    }
}

struct ModelSwCase {
    Mode mode;
    const char* search;
    Names swModels;
    Names devices;
    Names vehicles;
    Names duplicates; // "SWVersion/vehicleName/device/modelName"
};

TEST_F(VehicleListsTest, VersionAndModelMatches)
{
    const std::vector<ModelSwCase> cases = {
        // Version matches by vehicle, then model matches; repeated versions reported with the
        // vehicle's own names; the vehicles sorted by name.
        {Mode::English,
         "AB",
         {"AB12.01", "AB12.01", "AB12.01", "AB13.00", "AB", "AB", "ab", "ABC"},
         {"Navi 10", "Navi 9", "Navi 9", "Navi 9", "Avante Alpha", "Avante Navi", "Kona Navi", "Bongo Navi"},
         {"Bongo", "Kona", "Sonata", "Sonata", "Sonata", "Tucson", "avante", "avante"},
         {"AB12.01/소나타/내비 9/SONATA-Y", "AB12.01/투싼/내비 9/TUCSON"}},
        {Mode::Korean,
         "AB",
         {"AB12.01", "AB12.01", "AB12.01", "AB13.00", "AB", "AB", "ab", "ABC"},
         {"내비 10", "내비 9", "내비 9", "내비 9", "아반떼 알파", "아반떼 내비", "코나 내비", "봉고 내비"},
         {"소나타", "소나타", "아반떼", "아반떼", "투싼", "코나", "봉고", "소나타"},
         {"AB12.01/소나타/내비 9/SONATA-Y", "AB12.01/투싼/내비 9/TUCSON"}},
        // Each matching pattern takes the vehicle's first version that it matches.
        {Mode::English, "ab1.3", {"AB12.01", "AB13.00"}, {"Navi 9", "Navi 9"}, {"Sonata", "Sonata"}, {}},
        {Mode::English, "cd7", {}, {}, {}, {}},
        {Mode::English, "_.|", {}, {}, {}, {}},
    };
    for (const ModelSwCase& c : cases) {
        use(c.mode);
        QSignalSpy lists(&scenes, &SceneController::vehicleModeSwListChanged);
        scenes.getVehicleModelSWList(c.search);
        ASSERT_EQ(lists.count(), 1) << c.search;
        const QList<QVariant> args = lists.takeFirst();
        EXPECT_EQ(texts(args.at(0).toList()), c.swModels) << c.search;
        EXPECT_EQ(texts(args.at(1).toList()), c.devices) << c.search;
        EXPECT_EQ(names(args.at(2).toList(), "vehicleName"), c.vehicles) << c.search;
        Names duplicates;
        for (const QVariant& entry : args.at(3).toList()) {
            const QVariantMap map = entry.toMap();
            EXPECT_FALSE(map.value("isRegister").toBool());
            EXPECT_FALSE(map.value("isAppend").toBool());
            duplicates.push_back(map.value("SWVersion").toString().toStdString() + "/" +
                                 map.value("vehicleName").toString().toStdString() + "/" +
                                 map.value("device").toString().toStdString() + "/" +
                                 map.value("modelName").toString().toStdString());
        }
        EXPECT_EQ(duplicates, c.duplicates) << c.search;
    }
}

TEST_F(VehicleListsTest, ListSettersShowTheListPageOrTheUnattendedRunsPage)
{
    QSignalSpy listed(&scenes, &SceneController::vehicleInfoSetting);
    VehicleInfo last = carList()[4];
    last.mapImageName = "map.png";
    last.mapImageUrl = "http://host/map.png";
    scenes.setVehicleInfoListLastMode(carList(), last);
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "M5");
    EXPECT_EQ(scenes.getSceneID(), SCENE_VEHICLE_SELECT);
    EXPECT_EQ(listed.count(), 1);

    // Nothing preselected: the selected vehicle is emptied but keeps its map picture.
    scenes.setVehicleInfoList(carList());
    const VehicleInfo selected = scenes.getSelectedVehicle();
    EXPECT_EQ(selected.mcode, "");
    EXPECT_EQ(selected.deviceName, "");
    EXPECT_EQ(selected.mapImageName, "map.png");
    EXPECT_EQ(selected.mapImageUrl, "http://host/map.png");
    EXPECT_EQ(listed.count(), 2);
    EXPECT_EQ(scenes.getLoginVehicleList().size(), kCars.size());

    // In a started unattended run the run's page instead, with the vehicle manager's list (none
    // here: the list given stays).
    AutoDownload::getInstance()->m_enabled = true;
    AutoDownload::getInstance()->m_autoDnStarted = true;
    EXPECT_TRUE(scenes.isAutoDownload());
    scenes.setVehicleInfoListLastMode(carList(), carList()[0]);
    scenes.sendCurrentViewMode(SCENE_VEHICLE_SELECT);
    scenes.setVehicleInfoList(carList());
    EXPECT_EQ(scenes.getSceneID(), SCENE_AUTO_DOWNLOAD);
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "M1");
    EXPECT_EQ(scenes.getLoginVehicleList().size(), kCars.size());
    EXPECT_EQ(listed.count(), 2);
    AutoDownload::getInstance()->m_enabled = false;
    AutoDownload::getInstance()->m_autoDnStarted = false;
    EXPECT_FALSE(scenes.isAutoDownload());
}

TEST_F(VehicleListsTest, SelectedDeviceByVehicleAndDeviceName)
{
    UpdateSceneController& pages = *UpdateSceneController::getInstance();
    // "Navi 9" belongs to Sonata and Tucson: the highlighted vehicle name decides.
    scenes.setSelectedListVehicleName("Tucson");
    scenes.setSelectedDeviceName("Navi 9");
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "M5");
    EXPECT_EQ(scenes.getSelectedDeviceName(), "Navi 9");
    // A name that matches nothing keeps the selection.
    scenes.setSelectedDeviceName("Navi 11");
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "M5");
    // In dealer batch mode the device alone: the first in the list.
    pages.setDealerModeJoin(2);
    scenes.setSelectedDeviceName("Navi 9");
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "M2");
    pages.setDealerModeJoin(0);
    // In Korea in Korean the local names.
    use(Mode::Korean);
    scenes.setSelectedListVehicleName("투싼");
    scenes.setSelectedDeviceName("내비 9");
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "M5");
    EXPECT_EQ(scenes.getSelectedDeviceName(), "내비 9");
    use(Mode::KoreanRegionEnglish);
    scenes.setSelectedListVehicleName("Sonata");
    scenes.setSelectedDeviceName("Navi 10");
    EXPECT_EQ(scenes.getSelectedVehicle().mcode, "M1");
}

TEST_F(VehicleListsTest, OtherBrandVehicleAndTermsDocuments)
{
    VehicleInfo other = carList()[0];
    for (const auto& [code, textId] : std::vector<std::pair<const char*, const char*>>{
             {"LM", "LID_PC_10100_01"}, {"tv", "LID_PC_10100_02"}, {"CV", "LID_PC_10100_03"}, {"", "LID_PC_10100_03"}}) {
        other.brand = code;
        scenes.setNotificationOtherBrandVehicleinfo(other);
        // No translation is installed here: the text id itself shows which text was chosen.
        EXPECT_EQ(scenes.getMatchedBrand(), textId) << code;
    }
    EXPECT_EQ(scenes.getMatchedModel(), "Navi 10");

    struct Terms {
        Mode mode;
        const char* collection;
    };
    for (const Terms& t : {Terms{Mode::English, "qrc:/Resource/doc/License_C/License_C_enUS.html"},
                           Terms{Mode::Korean, "qrc:/Resource/doc/License_C/License_C_koKR.html"},
                           Terms{Mode::KoreanRegionEnglish, "qrc:/Resource/doc/License_C/License_C_enKR.html"}}) {
        use(t.mode);
        EXPECT_EQ(scenes.getCollectionPersonalInformation(), t.collection);
        EXPECT_TRUE(QFile::exists(QString(t.collection).mid(3))) << t.collection;
        EXPECT_EQ(scenes.getProcessingPersonalInformation(), QString(t.collection).replace("License_C", "License_D"));
    }
    // Korean outside Korea: the US documents.
    use(Mode::English);
    scenes.setCurrentLanguage("ko_KR");
    EXPECT_EQ(scenes.getCollectionPersonalInformation(), "qrc:/Resource/doc/License_C/License_C_enUS.html");
}

} // namespace
