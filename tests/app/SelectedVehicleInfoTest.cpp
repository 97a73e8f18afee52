// The selected vehicle's platform name and format by the platform table and the code rule, and its
// software versions, as the pages read them.
#include "app/scenecontroller/SceneController.h"

#include <gtest/gtest.h>

namespace {

// Gives the SceneController a platform table, deeplink versions or a region, and compares what its
// getters derive from them. select() makes a vehicle from a platform code, software versions and
// an mcode, and the getters then answer for that vehicle until the next select(). The controller
// is a single instance shared by the tests, so TearDown() empties the table and the deeplink
// state; the selected vehicle is left in place.
class SelectedVehicleInfoTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        mScenes.setPlfDataMap({});
        mScenes.setDeeplinkVersions({}, {});
        mScenes.setDeeplinkRun(false);
    }
    void select(std::string const& platformCode, std::string const& swVersions = std::string(),
                std::string const& mcode = std::string())
    {
        VehicleInfo vehicle;
        vehicle.platformCode = platformCode;
        vehicle.swVersion = swVersions;
        vehicle.mcode = mcode;
        mScenes.setSelectedVehicle(vehicle, {}, 0);
    }

    SceneController& mScenes = *SceneController::getInstance();
};

TEST_F(SelectedVehicleInfoTest, FormatByTableThenByCode)
{
    std::map<int, stPlfData> table;
    // The table is keyed by number while a vehicle holds its code as text. The word "null" counts
    // as no format just like an empty one, so 11 still gets FAT32 from the code rule.
    table[11].plfFmt = "null";
    table[12].plfFmt = "";
    table[110].plfFmt = "";
    table[13].plfFmt = "FAT32";
    mScenes.setPlfDataMap(table);
    struct Case {
        const char* code;
        const char* format;
    };
    // A platform without a format, an unknown code and an empty or non-numeric code follow the code
    // rule: never a blanket exFAT.
    for (const Case& c : {Case{"11", "FAT32"}, Case{"12", "FAT32"}, Case{"110", "exFAT"}, Case{"13", "FAT32"},
                          Case{"25", "exFAT"}, Case{"5", "FAT32"}, Case{"", "FAT32"}, Case{"x1", "FAT32"}}) {
        select(c.code);
        EXPECT_EQ(mScenes.getPlatformFormat().toStdString(), c.format) << c.code;
        EXPECT_EQ(mScenes.getPlatformFormatEx().toStdString(), c.format) << c.code;
    }
    // With an empty table too.
    mScenes.setPlfDataMap({});
    select("4");
    EXPECT_EQ(mScenes.getPlatformFormat(), "FAT32");
}

TEST_F(SelectedVehicleInfoTest, NameByTableThenByCode)
{
    std::map<int, stPlfData> table;
    // The only row is for 11, so the codes selected below take their names from the code rule
    // although the table isn't empty.
    table[11].lang = {{"Table Name", "EN", "", ""}};
    mScenes.setPlfDataMap(table);
    // No translations are loaded: a text id reads as itself.
    select("12");
    EXPECT_EQ(mScenes.getPlatformName(), "LID_PC_30000_21");
    select("24");
    EXPECT_EQ(mScenes.getPlatformName(), "LID_PC_30000_39");
    select("");
    EXPECT_EQ(mScenes.getPlatformName(), "LID_PC_30000_39");
    // The leading zero matters: "012" gets the name that 24 and the empty code get, not that of
    // "12".
    select("012");
    EXPECT_EQ(mScenes.getPlatformName(), "LID_PC_30000_39");
    select("98");
    EXPECT_EQ(mScenes.getPlatformName(), "LID_PC_30000_38");
}

TEST_F(SelectedVehicleInfoTest, SoftwareVersions)
{
    // The parts between the bars are reversed and empty ones keep their place: "A||C" becomes
    // "C||A", not "C|A".
    for (auto const& [given, shown] : std::vector<std::pair<std::string, std::string>>{
             {"A|B|C", "C|B|A"}, {"A||C", "C||A"}, {"", ""}}) {
        select("11", given, "M2");
        EXPECT_EQ(mScenes.getCurrSwVersion().toStdString(), shown) << given;
    }
    mScenes.setDeeplinkRun(true);
    // The lists are paired by position. The vehicle of the loop's last round is still selected,
    // and its mcode M2 is the second entry, so 2.0 is shown.
    mScenes.setDeeplinkVersions({"M1", "M2"}, {"1.0", "2.0"});
    EXPECT_EQ(mScenes.getDeeplinkSwVersion(), "2.0");
    EXPECT_EQ(mScenes.getCurrSwVersion(), "2.0");
    // The mcode is matched with its case: "m2" is not "M2", so there is no deeplink version and
    // the vehicle's own versions are shown, reversed.
    select("11", "A|B", "m2");
    EXPECT_EQ(mScenes.getDeeplinkSwVersion(), "");
    EXPECT_EQ(mScenes.getCurrSwVersion(), "B|A");
    // Now "m2" is listed, but two codes stand against three versions, and lists of unequal length
    // give no version at all.
    mScenes.setDeeplinkVersions({"M1", "m2"}, {"1.0", "2.0", "3.0"});
    EXPECT_EQ(mScenes.getDeeplinkSwVersion(), "");
}

TEST_F(SelectedVehicleInfoTest, SubRegionLists)
{
    mScenes.setRegionType(Region("CA"));
    EXPECT_TRUE(mScenes.getSubRegionNameAllList().isEmpty());
    mScenes.setRegionType(Region("US"));
    const QVariantList all = mScenes.getSubRegionNameAllList();
    ASSERT_FALSE(all.isEmpty());
    const QVariantMap first = all.front().toMap();
    EXPECT_FALSE(first["subRegionName"].toString().isEmpty());
    EXPECT_TRUE(first["subRegionNumber"].toString().startsWith("US"));
    // No descriptor has described a map file: no size.
    EXPECT_EQ(first["FileSize"].toString(), " (0GB)");
    // A null filter keeps the whole list.
    EXPECT_EQ(mScenes.getSubRegionNameFilterList(QString()).size(), all.size());
    // TearDown() doesn't touch the region, so it is put back here for the tests that follow.
    mScenes.setRegionType(Region());
}

} // namespace
