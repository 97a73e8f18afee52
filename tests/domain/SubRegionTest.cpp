/*
 * Checks the list of map areas that CSubRegion builds for the US and EU regions: row names,
 * packages, sizes, search and sorting. Init fills the list with names looked up through Qt's
 * translation, so the fixture installs a translator holding known names beforehand. Sizes arrive
 * in two steps, SetFilesSizeList taking descriptor records and SetFileSizeItem writing them to the
 * rows. CreateList searches prepared forms of the names, which ReloadAllList rebuilds along with
 * the rows. The last tests cover the static text helpers and the single DefLanguages instance.
 */
#include "domain/CSubRegion.h"
#include "domain/DefLanguages.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// The order is that of the area codes, not the alphabet: entry 0 is US001 and text id
// LID_PC_20203_06, entry 51 is US052 and LID_PC_20203_57. Moving a name gives it another row's id.
const char* const kUsNames[] = {"Connecticut",    "Delaware",     "District of Columbia",
                                "Maine",          "Maryland",     "Massachusetts",
                                "New Hampshire",  "New Jersey",   "New York",
                                "Pennsylvania",   "Rhode Island", "Vermont",
                                "North Carolina", "Ohio",         "Virginia",
                                "West Virginia",  "Illinois",     "Indiana",
                                "Michigan",       "Wisconsin",    "Kentucky",
                                "Tennessee",      "Alabama",      "Florida",
                                "Georgia",        "Mississippi",  "Puerto Rico",
                                "South Carolina", "Iowa",         "Minnesota",
                                "Nebraska",       "North Dakota", "South Dakota",
                                "Arkansas",       "Kansas",       "Louisiana",
                                "Missouri",       "Oklahoma",     "Texas",
                                "Colorado",       "New Mexico",   "Alaska",
                                "Arizona",        "California",   "Hawaii",
                                "Idaho",          "Montana",      "Nevada",
                                "Oregon",         "Utah",         "Washington",
                                "Wyoming"};

// Entry 0 is EU001 and text id LID_PC_20203_58, entry 55 is EU056 and LID_PC_20203_113. Names are
// UTF-8 bytes, so the u with two dots in row 45 is written as C3 BC.
const char* const kEuNames[] = {"Andorra",         "Portugal",
                                "Spain",           "France",
                                "French Guiana",   "Guadeloupe",
                                "Martinique",      "Mayotte",
                                "Monaco",          "Reunion",
                                "Saint Martin",    "Sint Maarten",
                                "Italy",           "Malta",
                                "San Marino",      "Vatican City",
                                "Austria",         "Belgium",
                                "Czech",           "Germany",
                                "Liechtenstein",   "Luxembourg",
                                "Netherlands",     "Switzerland",
                                "Albania",         "Bosnia and Herzegovina",
                                "Bulgaria",        "Croatia",
                                "Cyprus",          "Greece",
                                "Hungary",         "Montenegro",
                                "North Macedonia", "Romania",
                                "Serbia",          "Slovakia",
                                "Slovenia",        "Belarus",
                                "Estonia",         "Finland",
                                "Latvia",          "Lithuania",
                                "Moldova",         "Poland",
                                "T\xC3\xBCrkiye",  "Georgia",
                                "Russia",          "Ukraine",
                                "Denmark",         "Faroe Islands",
                                "Norway",          "Sweden",
                                "Gibraltar",       "Iceland",
                                "Ireland",         "United Kingdom"};

// A loaded translation of the text-id catalogue: each row's text id maps to its name, optionally
// with a prefix so a change of language shows.
class CatalogueTranslator : public QTranslator {
public:
    explicit CatalogueTranslator(std::string prefix = std::string()) : mPrefix(std::move(prefix))
    {
        char id[32];
        for (int row = 1; row <= 52; ++row) {
            // %02d pads to two digits but does not cut: US row 1 gives LID_PC_20203_06, and from
            // EU row 43 on (43 + 57 = 100) the number has three digits.
            std::snprintf(id, sizeof id, "LID_PC_20203_%02d", row + 5);
            mTexts[id] = kUsNames[row - 1];
        }
        for (int row = 1; row <= 56; ++row) {
            std::snprintf(id, sizeof id, "LID_PC_20203_%02d", row + 57);
            mTexts[id] = kEuNames[row - 1];
        }
    }
    // No message file is loaded, so the base class would report itself empty; this tells Qt that
    // there are texts to look up.
    bool isEmpty() const override { return false; }
    // Answers for the DefLanguages context alone. A null string for another context or an unknown
    // id makes Qt ask the next translator and, when none answers, show the source text, which is
    // the id itself.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (std::string(context) != "DefLanguages") return QString();
        const auto it = mTexts.find(sourceText);
        return it == mTexts.end() ? QString() : QString::fromStdString(mPrefix + it->second);
    }

private:
    std::string mPrefix;
    std::map<std::string, std::string> mTexts;
};

// Gives each test a new CSubRegion and the unprefixed English names. A translator is installed for
// the whole application, so this one is taken off again after the test; taking it off twice, as
// after a test that removed it itself, does no harm.
class SubRegionTest : public ::testing::Test {
protected:
    void SetUp() override { QCoreApplication::installTranslator(&mEnglish); }
    void TearDown() override { QCoreApplication::removeTranslator(&mEnglish); }

    // The item with `code`; an empty item (and a failure) when there is none.
    static SubRegionItem item(std::vector<SubRegionItem> const& items, std::string const& code)
    {
        const auto it =
            std::find_if(items.begin(), items.end(), [&](SubRegionItem const& i) { return i.code == code; });
        if (it != items.end()) return *it;
        ADD_FAILURE() << "no item " << code;
        return SubRegionItem();
    }
    static CSubRegion::Record record(std::string package, std::string bytes)
    {
        return {{"AG_FILENAME", "x.zip"}, {"AG_SUB_REGION", std::move(package)}, {"AG_FILESIZE", std::move(bytes)}};
    }

    CatalogueTranslator mEnglish;
    CSubRegion mList;
};

// Region codes are matched exactly: lower-case us gets no rows, the same as an unsupported region
// or an empty one. Even the empty search, which lists all rows of a filled list, then finds
// nothing.
TEST_F(SubRegionTest, OtherRegionsHaveNoAreas)
{
    for (const char* region : {"KR", "CA", "us", ""}) {
        mList.Clear();
        mList.Init(region);
        EXPECT_TRUE(mList.GetRegion().empty()) << region;
        EXPECT_TRUE(mList.CreateList("a").empty());
        EXPECT_TRUE(mList.CreateList("").empty());
    }
}

struct TableCase {
    const char* region;
    size_t rows;
    const char* firstName;
    const char* lastName;
};
void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.region;
}

class SubRegionTableTest : public SubRegionTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(SubRegionTableTest, RowsAreSortedByName)
{
    const TableCase& c = GetParam();
    mList.Init(c.region);
    const std::vector<SubRegionItem> items = mList.GetRegion();
    ASSERT_EQ(items.size(), c.rows);
    EXPECT_EQ(items.front().name, c.firstName);
    EXPECT_EQ(items.back().name, c.lastName);
    // Names are compared byte by byte. Alabama comes first although it is US023, so the table
    // order has given way to the name order.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                               [](SubRegionItem const& a, SubRegionItem const& b) { return a.name < b.name; }));
    for (const SubRegionItem& i : items)
        EXPECT_EQ(i.fileSize, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Regions, SubRegionTableTest,
                         ::testing::Values(TableCase{"US", 52, "Alabama", "Wyoming"},
                                           TableCase{"EU", 56, "Albania", "Vatican City"}));

// One row of the table: its own area code, its name, and the package it belongs to, which the item
// carries in number.
struct RowCase {
    const char* region;
    const char* code;
    const char* name;
    const char* package;
};
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.code;
}

class SubRegionRowTest : public SubRegionTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(SubRegionRowTest, RowHasItsNameAndPackage)
{
    const RowCase& c = GetParam();
    mList.Init(c.region);
    const SubRegionItem row = item(mList.GetRegion(), c.code);
    EXPECT_EQ(row.name, c.name);
    EXPECT_EQ(row.number, c.package);
}

// Many rows share a package, so the cases include both sides of a package border: US012 is still
// in US001 while US013 is in US002, and US022 is in US004 but US023 in US005.
INSTANTIATE_TEST_SUITE_P(
    Rows, SubRegionRowTest,
    ::testing::Values(RowCase{"US", "US001", "Connecticut", "US001"}, RowCase{"US", "US012", "Vermont", "US001"},
                      RowCase{"US", "US013", "North Carolina", "US002"}, RowCase{"US", "US022", "Tennessee", "US004"},
                      RowCase{"US", "US023", "Alabama", "US005"}, RowCase{"US", "US028", "South Carolina", "US005"},
                      RowCase{"US", "US033", "South Dakota", "US006"}, RowCase{"US", "US039", "Texas", "US007"},
                      RowCase{"US", "US041", "New Mexico", "US008"}, RowCase{"US", "US052", "Wyoming", "US009"},
                      RowCase{"EU", "EU001", "Andorra", "EU001"}, RowCase{"EU", "EU004", "France", "EU002"},
                      RowCase{"EU", "EU016", "Vatican City", "EU003"}, RowCase{"EU", "EU024", "Switzerland", "EU004"},
                      RowCase{"EU", "EU037", "Slovenia", "EU005"}, RowCase{"EU", "EU042", "Lithuania", "EU006"},
                      RowCase{"EU", "EU043", "Moldova", "EU006"}, RowCase{"EU", "EU045", "T\xC3\xBCrkiye", "EU007"},
                      RowCase{"EU", "EU048", "Ukraine", "EU008"}, RowCase{"EU", "EU052", "Sweden", "EU009"},
                      RowCase{"EU", "EU056", "United Kingdom", "EU010"}));

TEST_F(SubRegionTest, UntranslatedRowsShowTheirTextId)
{
    // The translator goes before Init, so the rows are named with nothing installed and show ids:
    // EU043 is 43 + 57 = 100.
    QCoreApplication::removeTranslator(&mEnglish);
    mList.Init("EU");
    EXPECT_EQ(item(mList.GetRegion(), "EU043").name, "LID_PC_20203_100");
    EXPECT_EQ(item(mList.GetRegion(), "EU056").name, "LID_PC_20203_113");
    EXPECT_EQ(item(mList.GetRegion(), "EU001").name, "LID_PC_20203_58");
}

TEST_F(SubRegionTest, SearchIgnoresCaseBlanksAndFullStops)
{
    mList.Init("US");
    // Both the search text and the names lose case, blanks and full stops: this one becomes
    // newyork and matches New York.
    const std::vector<SubRegionItem> newYork = mList.CreateList("nEW .yOrK");
    ASSERT_EQ(newYork.size(), 1u);
    EXPECT_EQ(newYork[0].code, "US009");
    EXPECT_EQ(mList.GetFilterRegion().size(), 1u);
    // Nothing is left of this text once blanks and full stops are gone, and an empty search
    // matches every row.
    EXPECT_EQ(mList.CreateList(" . .").size(), 52u);
    EXPECT_EQ(mList.CreateList("").size(), 52u);
    EXPECT_TRUE(mList.CreateList("xyz").empty());
    EXPECT_TRUE(mList.GetFilterRegion().empty());
    // "Dakota" appears in two names; they come in list order.
    const std::vector<SubRegionItem> dakotas = mList.CreateList("DAKOTA");
    ASSERT_EQ(dakotas.size(), 2u);
    EXPECT_EQ(dakotas[0].name, "North Dakota");
    EXPECT_EQ(dakotas[1].name, "South Dakota");
}

TEST_F(SubRegionTest, SearchStaysInsideTheListWhenSearchFormsRunAhead)
{
    mList.Init("US");
    mList.MakeRegionVector(); // a second set of search forms, longer than the item list
    // New Hampshire, New Jersey, New Mexico and New York match. Their doubles in the second set
    // stand at positions from 52 on, where the list has no item, so they must be left out: 4
    // results, not 8.
    const std::vector<SubRegionItem> found = mList.CreateList("new");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found.front().name, "New Hampshire");
}

TEST_F(SubRegionTest, PackageSizesFollowTheDescriptor)
{
    mList.Init("US");
    // 1073741824 bytes are 1024 * 1024 * 1024, so size 1.0. The other two records lack a size or a
    // package and change no row.
    mList.SetFilesSizeList({record("US005", "1073741824"), {{"AG_SUB_REGION", "US001"}}, {{"AG_FILESIZE", "5"}}});
    mList.SetFileSizeItem();
    for (const SubRegionItem& i : mList.GetRegion())
        EXPECT_EQ(i.fileSize, i.number == "US005" ? 1.0 : 0.0) << i.code;
    // The loop above could also pass if no row had package US005, so its rows are counted: US023
    // to US028 are six.
    int covered = 0;
    for (const SubRegionItem& i : mList.GetRegion())
        covered += i.number == "US005";
    EXPECT_EQ(covered, 6);
}

TEST_F(SubRegionTest, LastRecordOfAPackageWins)
{
    mList.Init("EU");
    // The sizes are 2 and 3 times 1073741824; the later record replaces the earlier one instead of
    // adding to it, and both rows of the package get 3.0.
    mList.SetFilesSizeList({record("EU002", "2147483648"), record("EU002", "3221225472")});
    mList.SetFileSizeItem();
    EXPECT_EQ(item(mList.GetRegion(), "EU004").fileSize, 3.0);
    EXPECT_EQ(item(mList.GetRegion(), "EU012").fileSize, 3.0);
    EXPECT_EQ(item(mList.GetRegion(), "EU001").fileSize, 0.0);
}

TEST_F(SubRegionTest, SizeThatIsNotANumberSkipsItsRecord)
{
    testsupport::clearLog();
    mList.Init("EU");
    // 536870912 bytes are half a gigabyte, and the unreadable big leaves that 0.5 in place. Of
    // 1073741824MB the leading digits count as bytes and the letters are ignored, giving 1.0. The
    // empty size leaves its package at 0.
    mList.SetFilesSizeList(
        {record("EU001", "536870912"), record("EU001", "big"), record("EU003", "1073741824MB"), record("EU004", "")});
    mList.SetFileSizeItem();
    EXPECT_EQ(item(mList.GetRegion(), "EU001").fileSize, 0.5);
    EXPECT_EQ(item(mList.GetRegion(), "EU013").fileSize, 1.0);
    EXPECT_EQ(item(mList.GetRegion(), "EU017").fileSize, 0.0);
    EXPECT_NE(testsupport::readLog().find("[LOG_WARN]SetFilesSizeList"), std::string::npos);
}

TEST_F(SubRegionTest, ReloadKeepsSizesAndTakesTheNewLanguage)
{
    mList.Init("US");
    mList.SetFilesSizeList({record("US009", "1073741824")});
    mList.SetFileSizeItem();
    CatalogueTranslator other("Z-");
    // Qt asks the translator installed last first, so the prefixed names hide those of mEnglish.
    QCoreApplication::installTranslator(&other);
    mList.ReloadAllList("US");
    const std::vector<SubRegionItem> items = mList.GetRegion();
    ASSERT_EQ(items.size(), 52u);
    EXPECT_EQ(item(items, "US052").name, "Z-Wyoming");
    EXPECT_EQ(item(items, "US052").fileSize, 1.0);
    EXPECT_EQ(item(items, "US001").fileSize, 0.0);
    // The search forms were rebuilt with the list.
    EXPECT_EQ(mList.CreateList("z-newyork").size(), 1u);
    QCoreApplication::removeTranslator(&other);
}

TEST_F(SubRegionTest, SortBothWays)
{
    mList.Add("b", "1", "B", 0);
    mList.Add("a", "1", "A", 0);
    mList.Add("ab", "1", "AB", 0);
    mList.Sort(false);
    std::vector<std::string> codes;
    for (const SubRegionItem& i : mList.GetRegion())
        codes.push_back(i.code);
    // ab begins with a and so sorts after it, which in falling order puts it between b and a.
    EXPECT_EQ(codes, (std::vector<std::string>{"B", "AB", "A"}));
    mList.Sort(true);
    EXPECT_EQ(mList.GetRegion().front().code, "A");
}

TEST(SubRegionTextTest, Helpers)
{
    EXPECT_EQ(CSubRegion::GetMapName("New York"), "img_map_new york.png");
    // Only A to Z are lowered, so the two bytes of a letter beyond ASCII (C3 9C) stay as they are.
    EXPECT_EQ(CSubRegion::GetMapName("T\xC3\x9CRKIYE"), "img_map_t\xC3\x9Crkiye.png");
    EXPECT_EQ(CSubRegion::GetMapName(""), "");
    EXPECT_EQ(CSubRegion::RemoveWhitesSpace(" St. Martin "), "StMartin");
    EXPECT_EQ(CSubRegion::ToLower("AbC\xC3\x9C"), "abc\xC3\x9C");
}

TEST(DefLanguagesTest, OneInstanceAnnouncedOnce)
{
    testsupport::clearLog();
    DefLanguages* first = DefLanguages::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DefLanguages::getInstance(), first);
    EXPECT_EQ(first->parent(), nullptr);
    const std::string log = testsupport::readLog();
    const std::string banner = "[LOG_INFO]getInstance " + std::string(69, '*') + "\n";
    const size_t at = log.find(banner);
    EXPECT_NE(at, std::string::npos) << log;
    // Searching again from just behind the first banner's start shows that two getInstance calls
    // wrote only one.
    EXPECT_EQ(log.find(banner, at + 1), std::string::npos);
}

} // namespace
