/*
 * Checks the three guide tables that GuideURL hands out (SD/USB, platform and system) against
 * fixed totals, sample rows and rules for links and keys. rowsOf copies a table into plain string
 * vectors, which countsOf, find and distinct then query. A row starts with region and brand digit;
 * the SD/USB table goes on with language, http link and https link, the other two with name,
 * platform number and key. The link hosts come from shared deployment settings, so the fixture
 * loads these before each test. The totals depend on one another: adding a row changes several of
 * them.
 */
#include "guidetables/GuideURL.h"

#include "core/settings/DeploymentSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// The rows are copied value by value, so the result stays valid when `table` is a temporary, as in
// rowsOf(GuideURL().getPlatformGuideListURL()), and a row can be compared directly with a Row
// literal.
std::vector<Row> rowsOf(const GuideURL::Table& table)
{
    std::vector<Row> rows;
    for (const GuideURL::Row& row : table)
        rows.emplace_back(row.begin(), row.end());
    return rows;
}

// Rows per region, and per region and brand, in "KR" and "KR/2" form.
std::map<std::string, int> countsOf(const std::vector<Row>& rows)
{
    std::map<std::string, int> counts;
    for (const Row& row : rows) {
        // Each row counts twice: {"EU", "0", ...} raises both "EU" and "EU/0". A region without
        // rows gets no entry at all, so tests check its absence with count(), while at() throws
        // for it.
        ++counts[row[0]];
        ++counts[row[0] + "/" + row[1]];
    }
    return counts;
}

// The first row of `region` and `brand` whose third or fourth value is `value`; empty when none is.
Row find(const std::vector<Row>& rows, const std::string& region, const std::string& brand, const std::string& value)
{
    // Looking at both positions lets one helper serve all tables: the SD/USB table has its
    // language in the third value, the others their platform number in the fourth.
    for (const Row& row : rows)
        if (row[0] == region && row[1] == brand && (row[2] == value || row[3] == value)) return row;
    return {};
}

// `position` counts from zero and must lie within every row: 2 gives the names and 4 the keys of
// the platform and system tables.
std::set<std::string> distinct(const std::vector<Row>& rows, size_t position)
{
    std::set<std::string> values;
    for (const Row& row : rows)
        values.insert(row[position]);
    return values;
}

// The languages the self-test checks each platform and system row in, by region.
int languagesOf(const std::string& region)
{
    static const std::map<std::string, int> counts = {{"KR", 2}, {"AU", 2}, {"NZ", 2},  {"US", 4}, {"CA", 4}, {"ME", 4},
                                                      {"BR", 4}, {"MX", 4}, {"EU", 25}, {"TR", 3}, {"RU", 3}};
    // at() throws for a region missing from the map, so a new region fails the test instead of
    // adding nothing to the sum of checks.
    return counts.at(region);
}

// The tables read with the deployment settings the program ships (their guide keys).
class GuideTablesTest : public ::testing::Test {
protected:
    // The settings object is shared by the whole process, and SdUsbLinksCarryTheDeploymentsHosts
    // loads a file of its own into it. Loading here for each test keeps the tests independent of
    // their order; a failed load ends the test before its body runs.
    void SetUp() override { ASSERT_TRUE(DeploymentSettings::getInstance().load(VTL_DEPLOYMENT_INI)); }
};

const std::set<std::string> kRegions = {"KR", "US", "CA", "AU", "NZ", "ME", "BR", "MX", "EU", "TR", "RU"};
// Indexed by the brand digit of a row, so the order matters: "0" is the first word, "2" the third.
// The platform and system names must begin with the word of their brand.
const char* const kBrandWords[] = {"루메리스", "테브", "코르반"};

TEST_F(GuideTablesTest, EveryRowHoldsFiveValuesOfAKnownRegionAndBrand)
{
    GuideURL guides;
    for (const GuideURL::Table& table :
         {guides.getSdUsbGuideListURL(), guides.getPlatformGuideListURL(), guides.getSystemGuideListURL()}) {
        // A fresh set for each table: a key may come back in another table, but not within one.
        std::set<std::tuple<std::string, std::string, std::string>> keys;
        for (const Row& row : rowsOf(table)) {
            // An assertion rather than an expectation, because the lines below index the row up to
            // its fourth value.
            ASSERT_EQ(row.size(), 5u);
            EXPECT_TRUE(kRegions.count(row[0])) << row[0];
            EXPECT_TRUE(row[1] == "0" || row[1] == "1" || row[1] == "2") << row[1];
            // Language for the SD/USB table, platform number for the others.
            const std::string& key = row[3].rfind("http", 0) == 0 ? row[2] : row[3];
            // emplace reports false in `second` when the combination is already there, so a
            // duplicate row fails here and is named in the message.
            EXPECT_TRUE(keys.emplace(row[0], row[1], key).second) << row[0] << " " << row[1] << " " << key;
        }
    }
}

TEST_F(GuideTablesTest, SdUsbTable)
{
    const std::vector<Row> rows = rowsOf(GuideURL().getSdUsbGuideListURL());
    ASSERT_EQ(rows.size(), 165u);
    // Just the first three values are compared, since the two links after them depend on the hosts
    // in the deployment settings.
    EXPECT_EQ(Row(rows.front().begin(), rows.front().begin() + 3), Row({"KR", "2", "KO"}));
    EXPECT_EQ(Row(rows.back().begin(), rows.back().begin() + 3), Row({"RU", "0", "RU"}));
    const std::map<std::string, int> counts = countsOf(rows);
    // 25 languages for each of the three brands, 3 * 25 = 75, as the next three lines confirm.
    EXPECT_EQ(counts.at("EU"), 75);
    EXPECT_EQ(counts.at("EU/0"), 25);
    EXPECT_EQ(counts.at("EU/1"), 25);
    EXPECT_EQ(counts.at("EU/2"), 25);
    EXPECT_EQ(counts.at("TR"), 6);
    EXPECT_EQ(counts.count("TR/0"), 0u);
    for (const char* region : {"IN", "JP", "SG", "ID"})
        EXPECT_EQ(counts.count(region), 0u) << region;

    // Both links end in one path whose first segment is the region.
    for (const Row& row : rows) {
        const std::string path = row[4].substr(row[4].find('/', std::string("https://").size()));
        // The http link has another host, so its tail of the same length is compared with the
        // path.
        EXPECT_EQ(row[3].substr(row[3].size() - path.size()), path);
        // rfind with position 0 can match at the very start alone, which makes it a prefix test.
        // The slash behind the region makes sure that the whole segment matches.
        EXPECT_EQ(path.rfind("/" + row[0] + "/", 0), 0u) << path;
        EXPECT_EQ(row[3].rfind("http://", 0), 0u);
        EXPECT_EQ(row[4].rfind("https://", 0), 0u);
    }

    // The link language and its exceptions.
    const struct {
        const char* region;
        const char* brand;
        // The language as the table's third value has it. The link may spell it differently: US
        // "FR" leads to "/US/F1/" and EU "NB" to "/EU/NO/", whereas ME "FR" stays "/ME/FR/".
        const char* language;
        // Searched for anywhere in the https link, so an entry can give just the region and
        // language segments or the path to its end.
        const char* path;
    } paths[] = {
        {"KR", "2", "KO", "/KR/KO/updateGuide/00#specificationTab"},
        {"US", "1", "FR", "/US/F1/"},
        {"MX", "2", "FR", "/MX/F1/"},
        {"EU", "2", "EN", "/EU/E1/"},
        {"EU", "0", "ES", "/EU/E2/"},
        {"EU", "2", "NB", "/EU/NO/updateGuide/00#specificationTab"},
        {"TR", "1", "EN", "/TR/E1/"},
        {"RU", "0", "EN", "/RU/EN/"},
        {"ME", "2", "FR", "/ME/FR/"},
        {"US", "2", "ES", "/US/ES/"},
    };
    for (const auto& c : paths) {
        const Row row = find(rows, c.region, c.brand, c.language);
        // Stops the test when the row is missing, because the next line reads its fifth value.
        ASSERT_FALSE(row.empty()) << c.region << " " << c.brand << " " << c.language;
        EXPECT_NE(row[4].find(c.path), std::string::npos) << row[4];
    }
    // No row for a region, brand and language the table does not cover.
    EXPECT_TRUE(find(rows, "TR", "0", "TR").empty());
    // KR is covered in "KO", as the first row shows, but brand 2 has no English row there.
    EXPECT_TRUE(find(rows, "KR", "2", "EN").empty());
}

// Loads a small settings file in which each brand has its own hosts, so that a link built from the
// wrong setting shows up by its host.
TEST_F(GuideTablesTest, SdUsbLinksCarryTheDeploymentsHosts)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath("deployment.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[web]\nserverName=www\ndomainLumeris=lumeris.test\ndomainTev=tev.test\ndomainCorvane=corvane.test\n"
               "[guide]\ndevHostLumeris=dev.lumeris.test\ndevHostTev=dev.tev.test\ndevHostCorvane=dev.corvane.test\n"
               "devHostEuropeLumeris=eu.lumeris.test\ndevHostEuropeTev=eu.tev.test\n"
               "devHostEuropeCorvane=eu.corvane.test\n");
    // Closing flushes the buffered text to disk; load() opens the file by name and must find it
    // complete.
    file.close();
    ASSERT_TRUE(DeploymentSettings::getInstance().load(file.fileName()));

    const std::vector<Row> rows = rowsOf(GuideURL().getSdUsbGuideListURL());
    // Brand 2 in KR takes devHostCorvane for the http link, and serverName joined to domainCorvane
    // by a dot for the https link.
    EXPECT_EQ(rows.front()[3], "http://dev.corvane.test/KR/KO/updateGuide/00#specificationTab");
    EXPECT_EQ(rows.front()[4], "https://www.corvane.test/KR/KO/updateGuide/00#specificationTab");
    const char* const brands[] = {"lumeris", "tev", "corvane"};
    for (const Row& row : rows) {
        // The brand digit is the index here too, so this order must match the one in kBrandWords.
        const std::string brand = brands[std::stoi(row[1])];
        const bool europe = row[0] == "EU" || row[0] == "TR" || row[0] == "RU";
        EXPECT_EQ(row[3].rfind("http://" + std::string(europe ? "eu." : "dev.") + brand + ".test/", 0), 0u) << row[3];
        EXPECT_EQ(row[4].rfind("https://www." + brand + ".test/", 0), 0u) << row[4];
    }
}

TEST_F(GuideTablesTest, PlatformTable)
{
    const std::vector<Row> rows = rowsOf(GuideURL().getPlatformGuideListURL());
    ASSERT_EQ(rows.size(), 160u);
    EXPECT_EQ(rows.front(), Row({"KR", "2", "코르반(스탠다드 5세대)", "13", "STD5"}));
    EXPECT_EQ(rows.back(), Row({"RU", "0", "루메리스(프리미엄 3세대)", "7", "PRM3"}));
    const std::map<std::string, int> counts = countsOf(rows);
    // The values add up to the 160 rows asserted above, so together with that total they leave no
    // room for a twelfth region.
    const std::map<std::string, int> regions = {{"KR", 33}, {"US", 16}, {"CA", 16}, {"AU", 9},  {"NZ", 9}, {"ME", 15},
                                                {"BR", 2},  {"MX", 2},  {"EU", 22}, {"TR", 11}, {"RU", 25}};
    for (const auto& region : regions)
        EXPECT_EQ(counts.at(region.first), region.second) << region.first;
    EXPECT_EQ(counts.at("KR/0"), 9);
    EXPECT_EQ(counts.at("TR/1"), 5);

    int checks = 0;
    std::map<std::string, int> brands;
    for (const Row& row : rows) {
        // Every row adds the number of languages of its region. The 22 EU rows alone give 22 * 25
        // = 550 of the 964 checks expected below.
        checks += languagesOf(row[0]);
        ++brands[row[1]];
        // regex_match must cover the whole key: 4 to 12 letters, digits or underscores. A hyphen
        // is allowed in the system table but not here.
        EXPECT_TRUE(std::regex_match(row[4], std::regex("[A-Za-z0-9_]{4,12}"))) << row[4];
        // A number from 1 to 99 without a leading zero.
        EXPECT_TRUE(std::regex_match(row[3], std::regex("[1-9][0-9]?"))) << row[3];
        const std::string word = kBrandWords[std::stoi(row[1])];
        EXPECT_EQ(row[2].rfind(word, 0), 0u) << row[2];
        // Only the second to fourth RU Lumeris rows have a blank before the parenthesis.
        const bool blank = row[0] == "RU" && row[1] == "0" && (row[3] == "15" || row[3] == "13" || row[3] == "8");
        // size() counts bytes, and so does substr, so the offset lands right behind the Korean
        // word. Two characters are compared where a blank is expected, otherwise one.
        EXPECT_EQ(row[2].substr(word.size(), blank ? 2 : 1), blank ? " (" : "(") << row[2];
    }
    EXPECT_EQ(checks, 964);
    // 41 + 59 + 60 = 160, so each row belongs to one of these three brands.
    EXPECT_EQ(brands, (std::map<std::string, int>{{"0", 41}, {"1", 59}, {"2", 60}}));
    EXPECT_EQ(distinct(rows, 2).size(), 53u);
    EXPECT_EQ(distinct(rows, 3).size(), 18u);
    EXPECT_EQ(distinct(rows, 4).size(), 26u);

    // Key rules: KR platform 3 shares the key of EU platform 4, EU platform 3 has another one.
    EXPECT_EQ(find(rows, "KR", "2", "3")[4], find(rows, "EU", "2", "4")[4]);
    EXPECT_NE(find(rows, "EU", "2", "3")[4], find(rows, "EU", "2", "4")[4]);
    // For platform 11 in RU, brands 1 and 2 share a key and brand 0 has its own.
    EXPECT_EQ(find(rows, "RU", "2", "11")[4], find(rows, "RU", "1", "11")[4]);
    EXPECT_NE(find(rows, "RU", "2", "11")[4], find(rows, "RU", "0", "11")[4]);
    EXPECT_NE(find(rows, "RU", "1", "13")[4], find(rows, "RU", "0", "13")[4]);
    // US and CA share the key of platform 15 for brand 0, while KR has a different one.
    EXPECT_EQ(find(rows, "US", "0", "15")[4], find(rows, "CA", "0", "15")[4]);
    EXPECT_NE(find(rows, "US", "0", "15")[4], find(rows, "KR", "0", "15")[4]);
    // Platforms a region and brand do not have.
    EXPECT_TRUE(find(rows, "KR", "0", "6").empty());
    EXPECT_TRUE(find(rows, "TR", "1", "15").empty());
    EXPECT_TRUE(find(rows, "MX", "1", "19").empty());
}

TEST_F(GuideTablesTest, SystemTable)
{
    const std::vector<Row> rows = rowsOf(GuideURL().getSystemGuideListURL());
    ASSERT_EQ(rows.size(), 164u);
    EXPECT_EQ(rows.front(), Row({"KR", "2", "코르반(스탠다드 5세대)", "13", "std5"}));
    EXPECT_EQ(rows.back(), Row({"RU", "0", "루메리스(프리미엄 3세대)", "7", "prm3"}));
    const std::map<std::string, int> counts = countsOf(rows);
    // Four rows more than in the platform table: KR has 36 instead of 33 and TR 12 instead of 11.
    const std::map<std::string, int> regions = {{"KR", 36}, {"US", 16}, {"CA", 16}, {"AU", 9},  {"NZ", 9}, {"ME", 15},
                                                {"BR", 2},  {"MX", 2},  {"EU", 22}, {"TR", 12}, {"RU", 25}};
    for (const auto& region : regions)
        EXPECT_EQ(counts.at(region.first), region.second) << region.first;

    int checks = 0;
    std::map<std::string, int> brands;
    std::map<std::string, int> platforms;
    for (const Row& row : rows) {
        checks += languagesOf(row[0]);
        ++brands[row[1]];
        ++platforms[row[3]];
        EXPECT_TRUE(std::regex_match(row[4], std::regex("[A-Za-z0-9_-]{4,10}"))) << row[4];
        EXPECT_EQ(row[2].rfind(std::string(kBrandWords[std::stoi(row[1])]) + "(", 0), 0u) << row[2];
    }
    // Nine more than for the platform table: three further KR rows with 2 languages each and one
    // further TR row with 3.
    EXPECT_EQ(checks, 973);
    EXPECT_EQ(brands, (std::map<std::string, int>{{"0", 44}, {"1", 60}, {"2", 60}}));
    EXPECT_EQ(platforms.size(), 18u);
    // These platform numbers occur in a single row of the table; at() throws if one disappears.
    EXPECT_EQ(platforms.at("2"), 1);
    EXPECT_EQ(platforms.at("23"), 1);
    EXPECT_EQ(platforms.at("25"), 1);
    EXPECT_EQ(platforms.at("16"), 2);
    EXPECT_EQ(distinct(rows, 2).size(), 44u);
    EXPECT_EQ(distinct(rows, 4).size(), 23u);

    // Key rules: KR platform 3 has a key of its own, EU and RU share the base key.
    EXPECT_NE(find(rows, "KR", "2", "3")[4], find(rows, "EU", "2", "3")[4]);
    EXPECT_EQ(find(rows, "EU", "1", "3")[4], find(rows, "RU", "2", "3")[4]);
    // The key of platform 13 is shared across the regions KR and ME for brand 0, but not between
    // brands 0 and 1 within KR.
    EXPECT_EQ(find(rows, "KR", "0", "13")[4], find(rows, "ME", "0", "13")[4]);
    EXPECT_NE(find(rows, "KR", "0", "13")[4], find(rows, "KR", "1", "13")[4]);
    EXPECT_NE(find(rows, "RU", "0", "16")[4], find(rows, "KR", "0", "16")[4]);
    EXPECT_TRUE(find(rows, "BR", "1", "11").empty());
    EXPECT_TRUE(find(rows, "EU", "0", "13").empty());
}

// Edits returned tables in place and then reads the tables again, from the same object and from
// new ones, to show that a caller cannot change what others get.
TEST_F(GuideTablesTest, GettersHandOutIndependentCopies)
{
    GuideURL guides;
    // The untouched reference for the comparison after the edits.
    const GuideURL::Table platform = guides.getPlatformGuideListURL();
    GuideURL::Table changed = guides.getPlatformGuideListURL();
    EXPECT_EQ(changed, platform);
    // A changed value, a removed row and an emptied table are three different edits, and none may
    // reach the source.
    changed.front().front() = "XX";
    changed.pop_back();
    changed.clear();
    {
        GuideURL other;
        GuideURL::Table system = other.getSystemGuideListURL();
        // Edited through a second object that is gone by the time of the checks, so data shared
        // between GuideURL objects would show up below.
        system.front().back() = "changed";
    }
    EXPECT_EQ(guides.getPlatformGuideListURL(), platform);
    EXPECT_EQ(GuideURL().getSystemGuideListURL().front().back(), rowsOf(guides.getSystemGuideListURL()).front()[4]);
    EXPECT_NE(GuideURL().getSystemGuideListURL().front().back(), "changed");
    EXPECT_EQ(guides.getSdUsbGuideListURL(), guides.getSdUsbGuideListURL());
}

} // namespace
