/*
 * Checks how the comparison files of a scenario run are named, where they are put and what they
 * contain after each row. A fake source supplies region, brand and locale, from which
 * scenarioTestCompare builds a path without extension; the tests then read the .cmp working file
 * and the .csv beside it. A row is written by calling startCompare(), filling the m_ fields and
 * calling writeCompare(). A small CSV reader takes the files apart again, so quoting is tested by
 * reading back as well as by exact bytes.
 */
#include "qa/ScenarioTestCompare.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// The defaults lead to the name EU_CV_F2_scenario, which the tests below that do not change them
// rely on.
class FakeSource : public ICompareSource {
public:
    std::string savedRegion() override { return region; }
    int brandType() override { return brand; }
    std::string currentLanguage() override { return locale; }
    // French is "F2" in the European regions' links; other codes stay.
    std::string getChangedCountryLang(std::string const& language, std::string const& inRegion) override
    {
        // The language arrives here as an upper-case code such as "FR", not as the locale "fr_FR";
        // the answer "F2" is what ends up in the file name.
        return language == "FR" && inRegion == "EU" ? "F2" : language;
    }

    std::string region = "EU";
    int brand = 2;
    std::string locale = "fr_FR";
};

QString compareFolder()
{
    return QDir::homePath() + "/Applications/Vantello/test_compare";
}

// The records of a CSV text: fields split at commas outside double quotes, "" inside them a quote.
std::vector<Fields> readCsv(QByteArray const& text)
{
    std::vector<Fields> records;
    // A record starts with one empty field, so fields.back() is valid from the first character on,
    // and an empty line reads as one empty field.
    Fields fields(1);
    bool inQuotes = false;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            // A doubled quote is tested before a closing one, and the extra step skips its second
            // half. The text a,"b,""c""" and a line end gives the fields a and b,"c".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            // Only a line end outside quotes finishes a record; text after the last line end is
            // not returned, so a row without its line end shows up as a missing record.
            records.push_back(fields);
            fields = Fields(1);
        } else {
            fields.back() += c;
        }
    }
    return records;
}

struct NameCase {
    const char* region;
    int brand;
    const char* locale;
    const char* name;
};

TEST(ScenarioCompareTest, FileNamesJoinRegionBrandAndLinkLanguage)
{
    // Parts that are empty or have no short form leave no underscore behind: brand 7 in KR gives
    // KR_KO_scenario, and an empty region and locale with brand 3 give just "scenario".
    const NameCase cases[] = {
        {"EU", 2, "fr_FR", "EU_CV_F2_scenario"}, {"KR", 0, "ko_KR", "KR_LM_KO_scenario"},
        {"US", 1, "en", "US_TV_EN_scenario"},    {"", 3, "", "scenario"},
        {"KR", 7, "ko_KR", "KR_KO_scenario"},
    };
    FakeSource source;
    scenarioTestCompare compare;
    compare.setSource(&source);
    compare.setStartUp(true);
    // One source and one compare object serve all cases, so a name kept from an earlier case would
    // fail the next.
    for (const NameCase& c : cases) {
        source.region = c.region;
        source.brand = c.brand;
        source.locale = c.locale;
        std::string region, brand, language, name;
        compare.getRegionBrandLangFileName(region, brand, language, name);
        EXPECT_EQ(name, (compareFolder() + "/" + c.name).toStdString()) << c.name;
        EXPECT_EQ(region, c.region);
    }
    EXPECT_TRUE(QDir(compareFolder()).exists());
}

TEST(ScenarioCompareTest, EveryRowIsQuotedAndTheCsvEqualsTheWorkingFileAfterEveryRow)
{
    FakeSource source;
    scenarioTestCompare compare;
    compare.setSource(&source);
    compare.setStartUp(true);
    const QString base = compareFolder() + "/EU_CV_F2_scenario";
    // Opening a file for writing does not create its folder, so the folder must exist before the
    // stale files are made.
    QDir().mkpath(compareFolder());
    for (const char* extension : {".cmp", ".csv"}) {
        QFile stale(base + extension);
        stale.open(QIODevice::WriteOnly);
        stale.write("stale\n");
    }
    // Both leftovers must go, or rows of an earlier run would stand before the new ones.
    compare.initCompare();
    EXPECT_FALSE(QFile::exists(base + ".cmp"));
    EXPECT_FALSE(QFile::exists(base + ".csv"));

    // The rows hold what could break the format: commas, double quotes, a row of nothing but empty
    // fields, and links with commas in them.
    const std::vector<Fields> rows = {
        {"Car, the first", "Model \"X\"", "Gen5", "USB", "exFAT", "https://guide.test/a?x=1,2", "https://guide.test/p"},
        {"", "", "", "", "", "", ""},
        {"Car 3", "M3", "Gen6", "SD", "FAT32", "https://guide.test/b", "https://guide.test/q,r"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        compare.startCompare();
        const Fields& row = rows[i];
        compare.m_carName = row[0];
        compare.m_modelName = row[1];
        compare.m_platform = row[2];
        compare.m_mediaType = row[3];
        compare.m_formatType = row[4];
        compare.m_systemGuide = row[5];
        compare.m_platformGuide = row[6];
        compare.writeCompare();
        const QByteArray working = testsupport::readBytes(base + ".cmp", "<missing>");
        // Two files with the same wrong content would pass this line; the record checks below rule
        // that out.
        EXPECT_EQ(testsupport::readBytes(base + ".csv", "<missing>"), working) << "after row " << i;
        const std::vector<Fields> records = readCsv(working);
        // The header and rows 0 to i make i + 2 records, so two after the first row. It is an
        // assertion because the lines below index into the records.
        ASSERT_EQ(records.size(), i + 2);
        EXPECT_EQ(records[0], (Fields{"CarName", "ModelName", "Platform", "MediaType", "FormatType", "SystemGuide",
                                      "PlatformGuide"}));
        // Earlier rows are compared again after each write, so a write that damages or replaces
        // them is noticed.
        for (size_t r = 0; r <= i; ++r)
            EXPECT_EQ(records[r + 1], rows[r]) << "row " << r << " read back as seven fields";
    }
    // The reader treats quoted and bare fields alike, so only the raw bytes show that every field
    // is quoted, even an empty one, and that the last row ends with a line end.
    EXPECT_TRUE(testsupport::readBytes(base + ".cmp", "<missing>")
                    .endsWith("\n\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n\"Car 3\",\"M3\",\"Gen6\","
                              "\"SD\",\"FAT32\",\"https://guide.test/b\",\"https://guide.test/q,"
                              "r\"\n"));
}

TEST(ScenarioCompareTest, WithoutTheScenarioModeTheFilesGoToTheCurrentFolder)
{
    const QString folder = QDir::homePath() + "/work";
    QDir().mkpath(folder);
    // The current folder belongs to the whole process, so it is put back before the results are
    // checked; a failed expectation then cannot leave later tests in the wrong place.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    FakeSource source;
    scenarioTestCompare compare;
    compare.setSource(&source);
    compare.setStartUp(false);
    compare.startCompare();
    compare.writeCompare();
    QDir::setCurrent(before);
    EXPECT_EQ(testsupport::readBytes(folder + "/EU_CV_F2_scenario.csv", "<missing>"),
              testsupport::readBytes(folder + "/EU_CV_F2_scenario.cmp", "<missing>"));
    // Guards against two equal files with wrong content; the header's names, unlike the row
    // fields, stand without quotes.
    EXPECT_TRUE(testsupport::readBytes(folder + "/EU_CV_F2_scenario.csv", "<missing>").startsWith("CarName,"));
}

} // namespace
