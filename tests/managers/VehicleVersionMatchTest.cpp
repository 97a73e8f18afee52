/*
 * Tests the rules that find the vehicle belonging to a version read from a drive, along with their
 * helpers for normalising, splitting and shortening version texts, the firmware comparison and the
 * grouping of vehicles under a top model. Nearly all tests are tables: a loop feeds each row to a
 * function and prints the row's name or input on failure. The functions take their input as
 * arguments, so no fixture is needed. What the tests do share is the log, which some rows read to
 * see whether an error was reported.
 */
#include "managers/vehicle/VehicleVersionMatch.h"
#include "managers/vehicle/TopModelCheck.h"

#include "support/LogReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vehiclematch;

namespace {

// A car-list entry named by its device name, with only the fields a case needs.
struct Car {
    explicit Car(const char* name) { info.deviceName = name; }
    Car& media(const char* type) { return set(info.mediaType, type); }
    Car& index(const char* patterns) { return set(info.swVersionIndex, patterns); }
    Car& versions(const char* joined) { return set(info.swVersion, joined); }
    Car& brand(const char* code) { return set(info.brand, code); }
    Car& codes(const char* joined) { return set(info.mcode, joined); }
    Car& inf(const char* file) { return set(info.commonInfoName, file); }
    Car& english(const char* name) { return set(info.deviceNameEng, name); }
    // Left implicit so that a chain of setters can stand directly inside a braced list of
    // VehicleInfo in the tables.
    operator VehicleInfo() const { return info; }

    VehicleInfo info;

private:
    // Returns the builder itself, which is what lets the setters be chained.
    Car& set(std::string& field, const char* value)
    {
        field = value;
        return *this;
    }
};

// Type 1 carries a version text and nothing else, so neither brand nor model code can help to find
// the vehicle.
DriveVersionRecord swFile(const char* version)
{
    DriveVersionRecord record;
    record.type = 1;
    record.orignalSoftwareVersion = version;
    return record;
}

// Type 2 brings three ways to match: the model code, then the version against the index patterns,
// then its fixed parts. All three also need the brand to agree.
DriveVersionRecord verFile(const char* brand, const char* modelCode, const char* version)
{
    DriveVersionRecord record;
    record.type = 2;
    record.brand = brand;
    record.modelCode = modelCode;
    record.orignalSoftwareVersion = version;
    return record;
}

// Type 3 is matched by name alone; the version stays empty.
DriveVersionRecord infFile(const char* commonInfoName)
{
    DriveVersionRecord record;
    record.type = 3;
    record.commonInfoName = commonInfoName;
    return record;
}

// Starts from a version that matches sd1234, so when a row with an unknown type finds nothing, the
// type is the only possible reason.
DriveVersionRecord ofType(int type)
{
    DriveVersionRecord record = swFile("1234");
    record.type = type;
    return record;
}

// Searches the whole log, including lines from earlier rows and tests. A caller that must prove a
// line absent has to clear the log first.
bool logHas(const std::string& text)
{
    return testsupport::readLog().find(text) != std::string::npos;
}

// Each rule goes through the whole list before the next rule is tried, so a stronger match further
// down beats a weaker one at the top: in "index pass wins over fixed-item pass" the second vehicle
// is returned. Within one rule the first match in list order wins.
TEST(VehicleVersionMatchTest, MatchesTheDriveVersionAgainstTheList)
{
    const Car sd1234 = Car("sd").media("SD").index("1234");
    // Two traces help in reading the rows. A.B.C.D.E.F and A.B.C.X.Y.Z both shorten to A.B.C and
    // so agree, provided the part counts were equal before. ZQ.KR.0000.123 is first normalised to
    // ZQ.KOR.SOP.123, and only then does the pattern ZQ.KOR.SOP.1?3 fit.
    const struct {
        const char* name;
        DriveVersionRecord version;
        std::vector<VehicleInfo> list;
        // Decides whether the fixed-part rule may run: it does for the US and Europe rows, but
        // neither for Korea nor for an unknown region. The index and model-code rules do not
        // depend on it in these rows.
        E_REGION_ID region;
        const char* matched; // device name, "" for no match
    } cases[] = {
        // Software-version file: index patterns on SD vehicles.
        {"12?4* matches 1234", swFile("1234"), {Car("A").media("SD").index("12?4*")}, REGION_US, "A"},
        {"12?4* matches 1294", swFile("1294"), {Car("A").media("SD").index("12?4*")}, REGION_US, "A"},
        {"12?4* matches 1234567", swFile("1234567"), {Car("A").media("SD").index("12?4*")}, REGION_US, "A"},
        {"12?4* rejects 1334", swFile("1334"), {Car("A").media("SD").index("12?4*")}, REGION_US, ""},
        {"1234 rejects 12345", swFile("12345"), {Car("A").media("SD").index("1234")}, REGION_US, ""},
        {"12* matches 12", swFile("12"), {Car("A").media("SD").index("12*")}, REGION_US, "A"},
        {"123* rejects 12", swFile("12"), {Car("A").media("SD").index("123*")}, REGION_US, ""},
        {"? stands for one character", swFile("12"), {Car("A").media("SD").index("12?")}, REGION_US, ""},
        {"second index pattern", swFile("5678"), {Car("A").media("SD").index("1234|56?8")}, REGION_US, "A"},
        {"media type in any case", swFile("1234"), {Car("A").media("sd").index("1234")}, REGION_US, "A"},
        {"non-SD media never matches a software-version file",
         swFile("A.B.C.D.E.F"),
         {Car("A").media("USB").index("A.B.C.D.E.F").versions("A.B.C.D.E.F")},
         REGION_US,
         ""},
        {"empty software version matches nothing", swFile(""), {Car("A").media("SD").index("*")}, REGION_US, ""},
        {"first match in list order", swFile("1234"), {Car("B").media("SD").index("12*"), sd1234}, REGION_US, "B"},
        {"index pass wins over fixed-item pass",
         swFile("A.B.C.D.E.F"),
         {Car("F").media("SD").versions("A.B.C.X.Y.Z"), Car("I").media("SD").index("A.B.C.D.E.F")},
         REGION_US,
         "I"},
        // Fixed items, outside Korea only.
        {"fixed items outside Korea",
         swFile("A.B.C.D.E.F"),
         {Car("F").media("SD").versions("A.B.C.X.Y.Z")},
         REGION_US,
         "F"},
        {"no fixed-item pass in Korea",
         swFile("A.B.C.D.E.F"),
         {Car("F").media("SD").versions("A.B.C.X.Y.Z")},
         REGION_KR,
         ""},
        {"no fixed-item pass in an unknown region",
         swFile("A.B.C.D.E.F"),
         {Car("F").media("SD").versions("A.B.C.X.Y.Z")},
         REGION_NONE,
         ""},
        {"third part is fixed", swFile("A.B.C.D.E.F"), {Car("F").media("SD").versions("A.B.Q.D.E.F")}, REGION_US, ""},
        {"part counts must agree", swFile("A.B.C.D.E.F"), {Car("F").media("SD").versions("A.B.C.D.E")}, REGION_US, ""},
        {"second of two versions",
         swFile("A.B.C.D.E.F"),
         {Car("F").media("SD").versions("Q.B.C.D.E.F|A.B.C.X.Y.Z")},
         REGION_EU,
         "F"},
        {"CP. keeps four parts",
         swFile("CP.B.C.D.E.F"),
         {Car("F").media("SD").versions("CP.B.C.D.X.Y")},
         REGION_US,
         "F"},
        {"CP. compares the fourth part",
         swFile("CP.B.C.D.E.F"),
         {Car("F").media("SD").versions("CP.B.C.X.E.F")},
         REGION_US,
         ""},
        {".STD_1 is kept", swFile("A.B.C.D.STD_1"), {Car("F").media("SD").versions("A.B.C.X.STD_1")}, REGION_US, "F"},
        {".STD_1 differs from .STD_2",
         swFile("A.B.C.D.STD_1"),
         {Car("F").media("SD").versions("A.B.C.D.STD_2")},
         REGION_US,
         ""},
        {".INT_ counts as .STD_",
         swFile("A.B.C.D.INT_1"),
         {Car("F").media("SD").versions("A.B.C.X.STD_1")},
         REGION_US,
         "F"},
        // Korean versions are normalised before either rule.
        {".KR. in the drive's version",
         swFile("ZQ.KR.0000.123"),
         {Car("K").media("SD").index("ZQ.KOR.SOP.1?3")},
         REGION_KR,
         "K"},
        {".KR. in the vehicle's pattern", swFile("NX.KOR.1"), {Car("K").media("SD").index("NX.KR.*")}, REGION_KR, "K"},
        // Version file with brand and model code.
        {"brand and model code",
         verFile("CV", "B2", ""),
         {Car("M").media("USB").brand("CV").codes("A1|B2")},
         REGION_US,
         "M"},
        {"model code needs the brand", verFile("CV", "B2", ""), {Car("M").brand("TV").codes("B2")}, REGION_US, ""},
        {"model code is a whole entry", verFile("CV", "B", ""), {Car("M").brand("CV").codes("A1|B2")}, REGION_US, ""},
        {"then index and brand on any media",
         verFile("CV", "ZZ", "1234"),
         {Car("P").media("USB").brand("CV").index("12*")},
         REGION_KR,
         "P"},
        {"index pass needs the brand",
         verFile("CV", "ZZ", "1234"),
         {Car("P").media("USB").brand("TV").index("12*")},
         REGION_US,
         ""},
        {"then fixed items and brand",
         verFile("CV", "ZZ", "A.B.C.D.E.F"),
         {Car("Q").media("USB").brand("CV").versions("A.B.C.X.Y.Z")},
         REGION_US,
         "Q"},
        {"fixed items and brand not in Korea",
         verFile("CV", "ZZ", "A.B.C.D.E.F"),
         {Car("Q").media("USB").brand("CV").versions("A.B.C.X.Y.Z")},
         REGION_KR,
         ""},
        {"model code wins over an earlier index match",
         verFile("CV", "B2", "1234"),
         {Car("P").brand("CV").index("1234"), Car("M").brand("CV").codes("B2")},
         REGION_US,
         "M"},
        // Version file with the common info name.
        {"common info name before the first dot", infFile("ABC"), {Car("N").inf("ABC.inf")}, REGION_US, "N"},
        {"common info name is whole", infFile("ABC"), {Car("N").inf("ABCD.inf")}, REGION_US, ""},
        {"empty common info name matches nothing", infFile(""), {Car("N").inf("")}, REGION_US, ""},
        // No list entry, no known type.
        {"empty list, software-version file", swFile("1234"), {}, REGION_US, ""},
        {"empty list, model code", verFile("CV", "B2", "1234"), {}, REGION_US, ""},
        {"empty list, common info name", infFile("ABC"), {}, REGION_US, ""},
        {"type 0", ofType(0), {sd1234}, REGION_US, ""},
        {"type 4", ofType(4), {sd1234}, REGION_US, ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand to prove that a failed search empties the result and does not leave
        // the caller with an old vehicle.
        VehicleInfo out = Car("left over").codes("999");
        const bool matched = getMatchingVehicleInfoWithVersion(out, c.version, c.list, c.region);
        EXPECT_EQ(matched, *c.matched != '\0') << c.name;
        EXPECT_EQ(out.deviceName, c.matched) << c.name;
        if (!matched) {
            // The model code is checked besides the name, since clearing the name alone would
            // satisfy the line above.
            EXPECT_TRUE(out.mcode.empty()) << c.name;
        }
    }
}

TEST(VehicleVersionMatchTest, ItemSetsChooseTheComparisons)
{
    // The index rule fails for this vehicle, the fixed-item rule holds.
    const VehicleInfo car = Car("F").media("SD").index("9*").versions("A.B.C.X.Y.Z");
    const DriveVersionRecord version = swFile("A.B.C.D.E.F");
    const struct {
        // A set of flags choosing which comparisons are made. The empty set matches nothing, where
        // one might expect it to match everything. In these rows 0x004 asks for the index rule and
        // 0x008 for the fixed-part rule, so 0x00C fails here although 0x008 alone succeeds.
        unsigned items;
        bool matched;
    } cases[] = {
        {0x000, false}, {0x400, false}, {0x100, true},  {0x001 | 0x002 | 0x200, true},
        {0x008, true},  {0x004, false}, {0x00C, false}, // with both, only the index rule counts
        {0x018, false},                                 // every asked-for item must hold
    };
    for (const auto& c : cases)
        EXPECT_EQ(isMatchingVersionWithVehicleInfo(car, version, c.items, false), c.matched) << std::hex << c.items;
}

// Normally the first three parts stay. Four stay if the first is CP in any letter case and there
// are at least six parts, so CP.B.C.D.E keeps only three. A last part STD_1 is kept behind them,
// while STD_12 is dropped like any variable part. Lists of four parts or none are left as they
// are.
TEST(VehicleVersionMatchTest, VariablePartsAreRemoved)
{
    const struct {
        std::vector<std::string> parts;
        std::vector<std::string> fixed;
    } cases[] = {
        {{"A", "B", "C", "D", "E", "F"}, {"A", "B", "C"}},
        {{"CP", "B", "C", "D", "E", "F"}, {"CP", "B", "C", "D"}},
        {{"cp", "B", "C", "D", "E", "F"}, {"cp", "B", "C", "D"}},
        {{"CP", "B", "C", "D", "E"}, {"CP", "B", "C"}},
        {{"A", "B", "C", "D", "STD_1"}, {"A", "B", "C", "STD_1"}},
        {{"CP", "B", "C", "D", "E", "STD_1"}, {"CP", "B", "C", "D", "STD_1"}},
        {{"A", "B", "C", "D", "STD_12"}, {"A", "B", "C"}},
        {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        // A copy, because the function shortens the list in place and the row is still needed for
        // the message.
        std::vector<std::string> parts = c.parts;
        removeVariableItemOnSwVersion(parts);
        EXPECT_EQ(parts, c.fixed) << c.parts.size();
    }
    // Written for the row with four parts, which is too short to be shortened. Its list stays
    // unchanged and the log is the only sign of it.
    EXPECT_TRUE(logHas("[VEHICLE][MANAGER][SW][VERSION][INVALID] vectorSplitedSwVersion.size: 4"));
}

TEST(VehicleVersionMatchTest, ExceptionsNormaliseVersionTexts)
{
    const struct {
        const char* version;
        const char* normalised;
    } cases[] = {
        {"NX.KR.1", "NX.KOR.1"},
        {"ZQ.KR.0000.1", "ZQ.KOR.SOP.1"}, // later pairs see earlier replacements
        {"A.B.INT_1", "A.B.STD_1"},
        {"A.INT_1.INT_2", "A.STD_1.INT_2"}, // first occurrence only
        {"RWNA.KOR.SOP.05.1", "RWNA.KOR.SOP.00.1"},
        {"1234", "1234"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The function rewrites its argument, so it gets a copy and the row's text stays available
        // for the message.
        std::string version = c.version;
        applyExceptionToSoftwareVersion(version);
        EXPECT_EQ(version, c.normalised) << c.version;
    }
}

// A separator at the end adds no empty entry, but one at the start or two in a row do: "a|b|"
// gives two entries, "a||b" gives three. Code that relies on positions in such a list has to allow
// for these empty entries.
TEST(VehicleVersionMatchTest, JoinedListsSplitLikeStreamLines)
{
    const struct {
        const char* text;
        std::vector<std::string> entries;
    } cases[] = {
        {"", {}}, {"a", {"a"}}, {"a|b|", {"a", "b"}}, {"a||b", {"a", "", "b"}}, {"|a", {"", "a"}},
    };
    for (const auto& c : cases) {
        // Holds an entry beforehand to prove that parsing appends and does not clear the list it
        // is given.
        std::vector<std::string> out{"kept"};
        getDataParsing(out, c.text);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

// The fourth part settles the matter if it differs, and only otherwise is the fifth needed. So 1
// against 2 in two four-part lists is a proper result, whereas equal fourth parts with a fifth
// missing on one side count as too short. Too short is answered with true, the same as a real
// difference.
TEST(VehicleVersionMatchTest, FirmwareVersionsCompareFourthThenFifthPart)
{
    using Parts = std::vector<std::string>;
    const struct {
        Parts local;
        Parts server;
        bool differs;
        // Tells a true that came from a comparison from one given for lack of parts, as only the
        // latter writes the error line.
        bool tooShort;
    } cases[] = {
        {{"A", "B", "C", "1", "5"}, {"A", "B", "C", "2", "5"}, true, false},
        {{"A", "B", "C", "1", "5"}, {"A", "B", "C", "1", "5"}, false, false},
        {{"A", "B", "C", "1", "5"}, {"A", "B", "C", "1", "6"}, true, false},
        {{"A", "B", "C", "1"}, {"A", "B", "C", "2"}, true, false},
        // Too short to compare: differs, never throws.
        {{"A", "B", "C"}, {"A", "B", "C", "1", "5"}, true, true},
        {{"A", "B", "C", "1", "5"}, {}, true, true},
        {{"A", "B", "C", "1"}, {"A", "B", "C", "1", "5"}, true, true},
    };
    for (const auto& c : cases) {
        // Needed for each row, as the error line of an earlier row would still be found and break
        // a row that expects none.
        testsupport::clearLog();
        EXPECT_EQ(isNewVersionFirmware(c.local, c.server), c.differs) << c.local.size() << "/" << c.server.size();
        EXPECT_EQ(logHas("[VEHICLE][MANAGER][VERSION][CHECK][ERROR] too few version parts to compare"), c.tooShort)
            << c.local.size() << "/" << c.server.size();
    }
}

TEST(VehicleVersionMatchTest, TopModelGroups)
{
    // The first code of a group is its top model. C stands in two groups, and the second group,
    // being the first to hold it, is the one used; the third never decides a row here.
    const ModelCodeGroups groups = {{"D", "E"}, {"A", "B", "C"}, {"C", "F"}};
    // Has no English name, so the expected English lists show its device name "a" instead.
    const VehicleInfo a = Car("a").codes("A");
    const VehicleInfo b = Car("b").codes("B").english("b-en");
    const VehicleInfo c = Car("c").codes("C").english("c-en");
    using Names = std::vector<std::string>;
    const struct {
        const char* name;
        std::vector<VehicleInfo> list;
        // Looked up as one whole text and not split: "A|B" is in no group, although A and B each
        // are.
        const char* matchedCode;
        TopModelCheckResult::eAction action;
        const char* topModel;
        // Follows the order of the group and not that of the vehicle list. A member missing from
        // the list keeps its place as an empty text, so {c, a} gives "a", "", "c" and both name
        // lists stay in step.
        Names names;
        Names english;
    } cases[] = {
        {"group in group order, first group holding the code",
         {c, a, b},
         "C",
         TopModelCheckResult::ShowTopModelNotice,
         "a",
         {"a", "b", "c"},
         {"a", "b-en", "c-en"}},
        {"the top model itself",
         {a, b, c},
         "A",
         TopModelCheckResult::ShowTopModelNotice,
         "a",
         {"a", "b", "c"},
         {"a", "b-en", "c-en"}},
        {"member missing from the list",
         {c, a},
         "A",
         TopModelCheckResult::ShowTopModelNotice,
         "a",
         {"a", "", "c"},
         {"a", "", "c-en"}},
        {"code in no group", {a, b, c}, "X", TopModelCheckResult::SelectMatched, "", {}, {}},
        {"whole code text", {a, b, c}, "A|B", TopModelCheckResult::SelectMatched, "", {}, {}},
        {"top model not in the list", {b, c}, "B", TopModelCheckResult::SelectMatched, "", {}, {}},
        {"empty list", {}, "B", TopModelCheckResult::SelectMatched, "", {}, {}},
    };
    for (const auto& t : cases) {
        // The matched vehicle has a name that appears in no expected result, which shows that only
        // its code is used and the names come from the list.
        const TopModelCheckResult result = checkTopModelVehicle(t.list, Car("matched").codes(t.matchedCode), groups);
        EXPECT_EQ(result.action, t.action) << t.name;
        EXPECT_EQ(result.topModelVehicle.deviceName, t.topModel) << t.name;
        EXPECT_EQ(result.sameSoftwareVehicles, t.names) << t.name;
        EXPECT_EQ(result.sameSoftwareVehiclesEnglish, t.english) << t.name;
    }
    // A code whose group has its top model missing from the list, such as B with {b, c}, falls
    // back to the matched vehicle. The log line names the missing top model A, not the code that
    // was searched for.
    EXPECT_TRUE(logHas("[VEHICLE][MANAGER][TOP][MODEL][ERROR] top model code [A] is not in the vehicle list"));
}

} // namespace
