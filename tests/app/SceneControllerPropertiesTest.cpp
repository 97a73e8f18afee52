// The scene controller's QML property writes as QML makes them (through the property system):
// which writes announce, which only on a change, which stay silent, the notification properties
// that read 0, and the log lines of the logged setters.
#include "app/scenecontroller/SceneController.h"
#include "app/scenecontroller/SceneControllerQmlTable.h"
#include "core/region/Region.h"
#include "support/LogReader.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// All tests here share this one instance, so values written by one test are still there in the
// next.
SceneController& controller()
{
    return *SceneController::getInstance();
}

// Every signal the controller raises while it lives, by name.
class SignalCounter {
public:
    SignalCounter()
    {
        // Starting at methodOffset() leaves out the signals inherited from the base classes, so
        // the counts cover only those the controller declares itself.
        const QMetaObject& meta = SceneController::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() != QMetaMethod::Signal) continue;
            // The "2" is the prefix that Qt's SIGNAL macro puts before a signature. Adding it by
            // hand lets a spy be attached to a signal known only at run time. Each spy counts from
            // its creation, so earlier signals do not show.
            mSpies.emplace_back(method.name().toStdString(),
                                std::make_unique<QSignalSpy>(&controller(), "2" + method.methodSignature()));
        }
    }
    // Adds up all signals with this name, since overloads share one name and have a spy each. A
    // name that matches no signal gives 0.
    int count(const std::string& name) const
    {
        int total = 0;
        for (const auto& [signal, spy] : mSpies)
            if (signal == name) total += spy->count();
        return total;
    }
    // Compared with the count of a single signal, this shows whether a write raised anything else
    // as well.
    int total() const
    {
        int total = 0;
        for (const auto& entry : mSpies)
            total += entry.second->count();
        return total;
    }

private:
    std::vector<std::pair<std::string, std::unique_ptr<QSignalSpy>>> mSpies;
};

// Picks a value by the type name as the table or the meta-object spells it. A type not listed here
// gets the string, so a property of a new type needs its own line.
QVariant sampleOf(const std::string& type)
{
    if (type == "int" || type == "LoginConstants::eLoginType") return 3;
    if (type == "bool") return true;
    if (type == "QStringList") return QStringList{"Thin", "Bold"};
    if (type == "QList<QString>") return QVariant::fromValue(QList<QString>{"Alpha", "Beta"});
    return QStringLiteral("folder/value");
}

// The writes that do something else than store and announce.
const std::set<std::string> kSilent = {"nSceneID", "nAppVersion", "nStoragePath", "nPreviousLoginBrand",
                                       "nSameSoftwareVehicles", "nSameSoftwareVehiclesEnglish", "nDiskIndex",
                                       "nSelectedDiskIndex"};
// These read 0 whatever was written, so the read-back check of the general test would fail for
// them. The logged-setter test covers them instead.
const std::set<std::string> kNotification = {"nSelectedVehicleinfo", "nLoginVehicleInfoList", "nOtherBrandVehicleinfo",
                                             "nNewMap", "nSearchVersion", "nTopVehicleInfo", "nqNetworkInfo",
                                             "nqDownloadInfo", "nUpdatePreparation"};
// The region announces only a change and the brand raises two signals, so neither fits the rule of
// one signal per write; they have tests of their own below.
const std::set<std::string> kOwnRule = {"nRegionType", "nBrandType", "nSettingBrandType",
                                        // Delegated to operations of their own.
                                        "nNaviSoftwareLicenseCheck", "nVehicleInfoChangeMode"};

// Runs first: nothing has set a region yet.
TEST(SceneControllerProperties, RegionReadsMinusOneBeforeAnyRegionIsSet)
{
    // gtest runs the tests of a suite in the order they are defined unless told to shuffle. A
    // region set by an earlier test would show here, because the instance is shared.
    EXPECT_EQ(controller().property("nRegionType").toInt(), -1);
}

TEST(SceneControllerProperties, EveryOtherWritablePropertyStoresAndAnnouncesEachWrite)
{
    int checked = 0;
    for (const QmlProperty& entry : kQmlProperties) {
        const std::string name = entry.name;
        // Read-only rows and the names in the three sets are skipped; any new writable row is
        // tested without further work here.
        if (std::string(entry.access) != "rw" || kSilent.count(name) || kNotification.count(name) ||
            kOwnRule.count(name)) {
            continue;
        }
        SCOPED_TRACE(name);
        const QVariant value = sampleOf(entry.type);
        // New spies for each property, so the counts start at 0 and hold nothing from the previous
        // row.
        SignalCounter signals_;
        // The same value twice: each write announces, also without a change.
        ASSERT_TRUE(controller().setProperty(entry.name, value));
        ASSERT_TRUE(controller().setProperty(entry.name, value));
        EXPECT_EQ(signals_.count(entry.notify), 2);
        // With the line above this means that both signals were the property's own notify signal
        // and no other was raised.
        EXPECT_EQ(signals_.total(), 2);
        const QVariant read = controller().property(entry.name);
        // The sample is a plain int while the property reads back as its enum type, so the two are
        // compared as numbers.
        if (std::string(entry.type) == "LoginConstants::eLoginType") {
            EXPECT_EQ(read.toInt(), value.toInt());
        } else {
            EXPECT_EQ(read, value);
        }
        ++checked;
    }
    // Comes to 68. The fixed number catches a misspelled name in one of the sets, which would skip
    // nothing, and a row added to the table, which has to be counted here.
    EXPECT_EQ(checked, 104 - 14 - 8 - 9 - 5); // all but the 14 read-only and the special ones
}

TEST(SceneControllerProperties, SilentWritesStoreWithoutAnySignal)
{
    for (const std::string& name : kSilent) {
        SCOPED_TRACE(name);
        const int index = SceneController::staticMetaObject.indexOfProperty(name.c_str());
        // indexOfProperty() gives -1 for an unknown name. Stopping here keeps a misspelled entry
        // from going on with an invalid property.
        ASSERT_GE(index, 0);
        const QMetaProperty property = SceneController::staticMetaObject.property(index);
        const QVariant value = sampleOf(property.typeName());
        SignalCounter signals_;
        ASSERT_TRUE(controller().setProperty(name.c_str(), value));
        EXPECT_EQ(signals_.total(), 0);
        // Reading the value back shows that the write was stored and is silent by rule, not
        // ignored.
        EXPECT_EQ(controller().property(name.c_str()), value);
    }
}

TEST(SceneControllerProperties, RegionWriteAnnouncesOnlyAChange)
{
    const int us = static_cast<int>(Region("US"));
    const int eu = static_cast<int>(Region("EU"));
    SignalCounter signals_;
    // This first write counts as a change because the region is not US yet; the second repeats the
    // value and adds no signal. A test placed earlier that sets US would break the count of 1.
    controller().setProperty("nRegionType", us);
    controller().setProperty("nRegionType", us);
    EXPECT_EQ(signals_.count("regionChanged"), 1);
    EXPECT_EQ(controller().property("nRegionType").toInt(), us);
    controller().setProperty("nRegionType", eu);
    EXPECT_EQ(signals_.count("regionChanged"), 2);
    EXPECT_EQ(signals_.total(), 2);
}

TEST(SceneControllerProperties, BrandWriteSetsBothBrandsSettingsSignalFirst)
{
    std::vector<std::string> order;
    // Spies count signals but do not tell the order between two of them, so both handlers append
    // to one list.
    auto setting = QObject::connect(&controller(), &SceneController::settingBrandChanged,
                                    [&] { order.push_back("settingBrandChanged"); });
    auto brand = QObject::connect(&controller(), &SceneController::brandChanged, [&] { order.push_back("brandChanged"); });

    controller().setProperty("nBrandType", 1);
    EXPECT_EQ(order, (std::vector<std::string>{"settingBrandChanged", "brandChanged"}));
    EXPECT_EQ(controller().property("nBrandType").toInt(), 1);
    EXPECT_EQ(controller().property("nSettingBrandType").toInt(), 1);

    // The settings brand alone.
    order.clear();
    // Uses 2 where the brand holds 1, so that a write reaching both values would show in the last
    // check.
    controller().setProperty("nSettingBrandType", 2);
    EXPECT_EQ(order, (std::vector<std::string>{"settingBrandChanged"}));
    EXPECT_EQ(controller().property("nSettingBrandType").toInt(), 2);
    EXPECT_EQ(controller().property("nBrandType").toInt(), 1);

    // The handlers hold references to the local list, while the controller outlives this test.
    // Left connected, the next brand write would use a list that no longer exists.
    QObject::disconnect(setting);
    QObject::disconnect(brand);
}

// One expected log line: the setter name that opens it and the text that follows. The setter is
// kept apart from the property because the two differ, as in nqNetworkInfo and setQNetworkInfo.
struct LoggedWrite {
    const char* property;
    const char* setter;
    QVariant value;
    const char* text;
};

TEST(SceneControllerProperties, LoggedSettersWriteTheirLineAndNotificationsReadZero)
{
    // The texts are compared letter for letter, so changing a message in a setter means changing
    // it here. Of the folder path only the last part, "Downloads", is logged, and the debug time
    // line ends without its value.
    const std::vector<LoggedWrite> cases = {
        {"nSelectedVehicleinfo", "setSelectedVehicleinfo", 5, "[SCENECONTROL][VEHICLE][INFO][SELECT][OWNER] owner: 5"},
        {"nLoginVehicleInfoList", "setLoginVehicleInfoList", 5,
         "[SCENECONTROL][VEHICLE][INFO][SELECT][LIST][OWNER] owner: 5"},
        {"nOtherBrandVehicleinfo", "setOtherBrandVehicleinfo", 5,
         "[SCENECONTROL][VEHICLE][OTHER][BRAND] OtherBrandVehicleinfo: 5"},
        {"nNewMap", "setNewMap", 5, "[SCENECONTROL][NEW][MAP] netmap: 5"},
        {"nSearchVersion", "setSearchVersion", 5, "[SCENECONTROL][SEATCH][VERSION] netmap: 5"},
        {"nTopVehicleInfo", "setTopVehicleInfo", 5, "[SCENECONTROL][TOP][VEHICLE] vehicle: 5"},
        {"nqNetworkInfo", "setQNetworkInfo", 5, "[SCENECONTROL][NETWORK][INFO] 5"},
        {"nqDownloadInfo", "setQDownloadInfo", 5, "[SCENECONTROL][DOWNLOAD][INFO] 5"},
        {"nUpdatePreparation", "setUpdatePreparation", 5, "[SCENECONTROL][UPDATE][PREPARATION] 5"},
        {"nTempStorageFolder", "setTempStorageFolder", QStringLiteral("/home/user/Downloads"),
         "[SCENECONTROL][STORAGE][FOLDER] Folder: Downloads"},
        {"nNetworkState", "setNetworkState", -1, "[SCENECONTROL][NETWORK][STATE] state: -1"},
        {"nVtlGlobalOn", "setVtlGlobalOn", true, "[SYSTEM] global state:"},
        {"nVtlDebugTime", "setVtlDebugTime", QStringLiteral("12:00"), "[SYSTEM][DEBUG][TIME][SET]"},
    };
    for (const LoggedWrite& write : cases) {
        SCOPED_TRACE(write.property);
        testsupport::clearLog();
        ASSERT_TRUE(controller().setProperty(write.property, write.value));
        // For nNewMap this gives "[LOG_INFO]setNewMap [SCENECONTROL][NEW][MAP] netmap: 5" and a
        // line end. Including the line end makes sure that nothing follows the expected text, so a
        // logged 50 would not pass for 5.
        const std::string line = std::string("[LOG_INFO]") + write.setter + " " + write.text + "\n";
        EXPECT_NE(testsupport::readLog().find(line), std::string::npos) << testsupport::readLog();
        // The table also holds properties that keep their value, such as nNetworkState; the zero
        // is expected only of the notification ones, although 5 was written.
        if (kNotification.count(write.property)) {
            EXPECT_EQ(controller().property(write.property).toInt(), 0);
        }
    }
}

TEST(SceneControllerProperties, TheTwoNotificationOperationsLogAndAnnounce)
{
    SignalCounter signals_;
    testsupport::clearLog();
    // Called directly and not through the property system, because the log line belongs to the
    // operation.
    controller().setOtherBrandVehicleUpdate(4);
    controller().setNotificationAuthenticatedVehicle(2);
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LOG_INFO]setOtherBrandVehicleUpdate [SCENECONTROL][OTHER][BRAND][UPDATE] type: 4\n"),
              std::string::npos);
    EXPECT_NE(log.find("[LOG_INFO]setNotificationAuthenticatedVehicle [SCENECONTROL][NOTI][AUTH] brand (2)\n"),
              std::string::npos);
    EXPECT_EQ(signals_.count("otherBrandVehicleUpdateChanged"), 1);
    EXPECT_EQ(signals_.count("authenticatedVehicleChanged"), 1);
    EXPECT_EQ(controller().property("nAuthenticatedVehicle").toInt(), 2);

    // A property write stores and announces without the line.
    testsupport::clearLog();
    // The new value 1 differs from the 2 stored above. The signal count rises from 1 to 2, while
    // the cleared log stays without the line.
    controller().setProperty("nAuthenticatedVehicle", 1);
    EXPECT_EQ(testsupport::readLog().find("[NOTI][AUTH]"), std::string::npos);
    EXPECT_EQ(signals_.count("authenticatedVehicleChanged"), 2);
}

TEST(SceneControllerProperties, NoWriteLogsAPasswordOrAnId)
{
    testsupport::clearLog();
    for (const char* name : {"nUserPW", "nDealerUserPW", "nDeeplinkPassword", "nUserID", "nDealerUserID"})
        controller().setProperty(name, QStringLiteral("Secret-%1").arg(name));
    EXPECT_EQ(testsupport::readLog().find("Secret-"), std::string::npos);
}

TEST(SceneControllerProperties, APropertyWithoutAccessorsIgnoresWrites)
{
    SignalCounter signals_;
    // setProperty() returns false for a declared property that has no way to be written. The
    // signal seen in the test above comes from the operation setOtherBrandVehicleUpdate(), not
    // from a property write.
    EXPECT_FALSE(controller().setProperty("nOtherBrandVehicleUpdate", 3));
    EXPECT_EQ(signals_.total(), 0);
    EXPECT_EQ(controller().property("strError").toString(), QString());
}

TEST(SceneControllerProperties, NoticesReadAsFourStringListsInStoredOrder)
{
    // Each notice becomes one inner list of four strings in the order given here. The titles
    // differ, so checking the first and the last entry shows that the stored order is kept.
    controller().setNotices({{"First", "2026-01-01", "https://n/1", "https://n/list"},
                             {"Second", "2026-01-02", "https://n/2", "https://n/list"},
                             {"Third", "2026-01-03", "https://n/3", "https://n/list"}});
    const QVariantList notices = controller().property("notices").toList();
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0].toStringList(),
              (QStringList{"First", "2026-01-01", "https://n/1", "https://n/list"}));
    EXPECT_EQ(notices[2].toStringList().front(), "Third");

    // An empty list replaces the earlier notices instead of adding to them, and it leaves none
    // behind in the shared controller.
    controller().setNotices({});
    EXPECT_TRUE(controller().property("notices").toList().isEmpty());
}

} // namespace
