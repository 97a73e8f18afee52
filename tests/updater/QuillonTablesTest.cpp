// The tables of the self-update program: its arguments, the profile's region, brand and font
// tables, the web links, the state machine and its result lines.
#include "core/fonts/FontFaces.h"
#include "support/Files.h"
#include "support/LogReader.h"
#include "updater/ProfileTables.h"
#include "updater/QuillonArguments.h"
#include "updater/QuillonFakes.h"
#include "updater/QuillonManager.h"
#include "updater/WebLinks.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <vector>

using namespace quillon;
using quillontest::FakeWork;
using quillontest::RecordingScreen;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

} // namespace

TEST(QuillonArgumentsTest, OnlyTheMainProgramsCommandLineStartsQuillon)
{
    // Acceptance needs at least five arguments, with the second exactly "Vantello" in case and
    // spacing. Further arguments are ignored. Tuning is on for the exact text "1"; "01", "1 " and
    // "true" don't reject the command line but leave tuning off.
    struct Case {
        std::vector<const char*> argv;
        bool accepted;
        bool tuning;
    };
    const Case cases[] = {
        {{"Quillon", "Vantello", "1.0.0", "0", "/work"}, true, false},
        {{"Quillon", "Vantello", "1.0.0", "1", "/work"}, true, true},
        {{"Quillon", "Vantello", "1.0.0", "0", "/work", "extra"}, true, false},
        {{"Quillon", "Vantello", "1.0.0", "01", "/work"}, true, false},
        {{"Quillon", "Vantello", "1.0.0", "1 ", "/work"}, true, false},
        {{"Quillon", "Vantello", "1.0.0", "true", "/work"}, true, false},
        {{"Quillon", "Vantello", "1.0.0", "", "/work"}, true, false},
        // The work folder is part of the command line.
        {{"Quillon", "Vantello", "1.0.0", "0"}, false, false},
        {{"Quillon", "Vantello", "1.0.0"}, false, false},
        {{"Quillon"}, false, false},
        {{"Quillon", "vantello", "1.0.0", "0", "/work"}, false, false},
        {{"Quillon", "Vantello ", "1.0.0", "0", "/work"}, false, false},
    };
    for (const Case& c : cases) {
        // The count comes from the vector, because the array has no null pointer at its end as a
        // real argv would.
        const auto parsed = QuillonArguments::parse(static_cast<int>(c.argv.size()), c.argv.data());
        SCOPED_TRACE(testing::PrintToString(c.argv));
        ASSERT_EQ(parsed.has_value(), c.accepted);
        // A rejected command line gives an empty optional, which must not be dereferenced below.
        if (!parsed) continue;
        EXPECT_EQ(parsed->version, "1.0.0");
        EXPECT_EQ(parsed->tuning, c.tuning);
        EXPECT_EQ(parsed->workFolder, "/work");
    }
}

TEST(QuillonProfileTest, RegionBrandAndFontTables)
{
    // Codes are compared with their case, so "kr" is as unknown as "XX". Unknown and empty codes
    // give -1, which is no valid region; JP, SG, ID and MX are among them.
    const std::pair<const char*, int> regions[] = {
        {"KR", 0}, {"US", 1},  {"CA", 2},  {"EU", 3},  {"RU", 4},  {"TR", 5},  {"AU", 6},  {"NZ", 7}, {"BR", 8},
        {"ME", 9}, {"IN", 10}, {"JP", -1}, {"SG", -1}, {"ID", -1}, {"MX", -1}, {"kr", -1}, {"", -1},  {"XX", -1}};
    for (const auto& [code, number] : regions)
        EXPECT_EQ(regionNumber(code), number) << code;

    // Unlike regions, an unknown brand has no number of its own: "NA", "" and "cv" fall back to 0,
    // the number of LM.
    const std::pair<const char*, int> brands[] = {{"LM", 0}, {"TV", 1}, {"CV", 2}, {"NA", 0}, {"", 0}, {"cv", 0}};
    for (const auto& [code, number] : brands)
        EXPECT_EQ(brandNumber(code), number) << code;

    struct Font {
        int brand;
        const char* language;
        const char* font;
    };
    // The brand is decided first, then the language within it. Brand 2 has a separate font for
    // exactly "ko_KR", so "ko_kr" gets its general one, and brand 1 switches font for "ar_ME". A
    // brand outside 0 to 2 takes brand 0's font whatever the language, as 3 with ko_KR and -1 with
    // ar_ME show.
    const Font fonts[] = {
        {0, "ko_KR", "qrc:/Resource/fonts/LumerisSansTextGlobal-Regular.otf"},
        {1, "ar_ME", "qrc:/Resource/fonts/NotoSans-Regular.ttf"},
        {1, "en_US", "qrc:/Resource/fonts/TevSignatureRegular.ttf"},
        {2, "ko_KR", "qrc:/Resource/fonts/CorvaneSansHeadKROTFRegular.otf"},
        {2, "ar_ME", "qrc:/Resource/fonts/CorvaneSansHead-Regular.otf"},
        {2, "ko_kr", "qrc:/Resource/fonts/CorvaneSansHead-Regular.otf"},
        {3, "ko_KR", "qrc:/Resource/fonts/LumerisSansTextGlobal-Regular.otf"},
        {-1, "ar_ME", "qrc:/Resource/fonts/LumerisSansTextGlobal-Regular.otf"},
    };
    for (const Font& f : fonts)
        EXPECT_EQ(brandFont(f.brand, f.language), f.font) << f.brand << " " << f.language;
}

TEST(QuillonProfileTest, EveryFontResourceStandsForAnInstalledFamily)
{
    struct Row {
        const char* resource;
        const char* family;
        const char* language;
        int weight;
    };
    // Each family appears with two weights, so a resource name determines the weight as well as
    // the family. NotoSans-Regular.ttf stands for the Arabic family, not the plain "Noto Sans" its
    // name suggests.
    const Row rows[] = {
        {"qrc:/Resource/fonts/LumerisSansTextGlobal-Regular.otf", "Noto Sans", "en", fonts::WEIGHT_NORMAL},
        {"qrc:/Resource/fonts/LumerisSansTextGlobal-Medium.otf", "Noto Sans", "en", fonts::WEIGHT_MEDIUM},
        {"qrc:/Resource/fonts/TevSignatureRegular.ttf", "DejaVu Sans", "en", fonts::WEIGHT_NORMAL},
        {"qrc:/Resource/fonts/TevSignatureBold.ttf", "DejaVu Sans", "en", fonts::WEIGHT_BOLD},
        {"qrc:/Resource/fonts/CorvaneSansHead-Regular.otf", "Noto Sans Display", "en", fonts::WEIGHT_NORMAL},
        {"qrc:/Resource/fonts/CorvaneSansHead-Medium.otf", "Noto Sans Display", "en", fonts::WEIGHT_MEDIUM},
        {"qrc:/Resource/fonts/CorvaneSansHeadKROTFRegular.otf", "Noto Sans CJK KR", "ko", fonts::WEIGHT_NORMAL},
        {"qrc:/Resource/fonts/CorvaneSansHeadKROTFMedium.otf", "Noto Sans CJK KR", "ko", fonts::WEIGHT_MEDIUM},
        {"qrc:/Resource/fonts/New_PX2.1-Regular_JPN.ttf", "Noto Sans CJK JP", "ja", fonts::WEIGHT_NORMAL},
        {"qrc:/Resource/fonts/New_PX2.1-Medium_JPN.ttf", "Noto Sans CJK JP", "ja", fonts::WEIGHT_MEDIUM},
        {"qrc:/Resource/fonts/NotoSans-Regular.ttf", "Noto Sans Arabic", "ar", fonts::WEIGHT_NORMAL},
        {"qrc:/Resource/fonts/NotoSans-Bold.ttf", "Noto Sans Arabic", "ar", fonts::WEIGHT_BOLD},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.resource);
        // faceRule() gives the family, language and weight wanted for a resource, while
        // installedFace() gives the face found on the machine. The second half of the loop
        // therefore fails on a machine that lacks one of these fonts, even if the table is right.
        const fonts::FaceRule rule = fonts::faceRule(row.resource);
        EXPECT_EQ(rule.family, row.family);
        EXPECT_EQ(rule.language, row.language);
        EXPECT_EQ(rule.weight, row.weight);
        // scripts/deps.sh installs every family of the table.
        const fonts::FontFace face = fonts::installedFace(row.resource);
        EXPECT_EQ(face.family, row.family);
        EXPECT_EQ(face.weight, row.weight);
    }
    // An unknown resource yields an empty family and no substitute font, so callers can tell that
    // nothing matched.
    EXPECT_TRUE(fonts::installedFace("qrc:/Resource/fonts/Unknown.ttf").family.empty());
    EXPECT_TRUE(fonts::faceRule("").family.empty());
}

TEST(QuillonLinksTest, LinksByTypeBrandRegionAndLanguage)
{
    // Runs opposite to regionNumber(): 0 gives back KR and 10 gives back IN. 11 and -1 are the
    // nearest values outside the table and give an empty segment.
    EXPECT_EQ(regionSegment(0), "KR");
    EXPECT_EQ(regionSegment(10), "IN");
    EXPECT_EQ(regionSegment(11), "");
    EXPECT_EQ(regionSegment(-1), "");
    // Different values may share a segment, as 6 and 7 do with "pt". A value without a segment
    // gives the word "nil", not an empty string, and that word goes into the link as it is.
    const std::pair<int, const char*> languages[] = {
        {0, "en"}, {1, "e1"},   {2, "ko"},   {3, "ar"},  {4, "es"},  {5, "e2"},  {6, "pt"},  {7, "pt"},   {8, "f1"},
        {9, "fr"}, {10, "nil"}, {11, "nil"}, {12, "de"}, {13, "it"}, {17, "ru"}, {21, "tr"}, {22, "nil"}, {-1, "nil"}};
    for (const auto& [value, segment] : languages)
        EXPECT_EQ(languageSegment(value), segment) << value;

    struct Case {
        int type, brand, region, language;
        const char* host;
        const char* link;
    };
    const Case cases[] = {
        {1, 1, 3, 9, "tev.example", "http://tev.example/EU/fr/csCenter"},
        {0, 0, 0, 0, "lumeris.example", "http://lumeris.example/KR/en/updateGuide/01"},
        {0, 2, -1, 0, "corvane.example", "http://corvane.example//en/updateGuide/01"},
        {1, 2, 10, 10, "corvane.example", "http://corvane.example/IN/nil/csCenter"},
        {0, 3, 0, 0, "lumeris.example", ""},
        {1, 1, 0, 0, "", ""},
        {2, 1, 0, 0, "tev.example", "http://"},
        {-1, 7, 0, 0, "", "http://"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(webLink(c.type, c.brand, c.region, c.language, c.host), c.link)
            << c.type << " " << c.brand << " " << c.region << " " << c.language;
}

// ---- The state machine

class QuillonStateTest : public ::testing::Test {
protected:
    // The temporary folder must exist before a manager writes its result lines there. The program
    // log is shared between tests, so it is cleared to keep earlier lines from satisfying a
    // HasSubstr check.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        testsupport::clearLog();
    }

    // Reads the result lines back from disk. Where nothing was written, the tests expect an empty
    // string.
    std::string errorLog() { return testsupport::readFile(errorLogPath.toStdString()); }

    // Has to be declared before errorLogPath, whose initialiser asks it for a path. The folder and
    // its files are removed when the fixture is destroyed.
    QTemporaryDir folder;
    QString errorLogPath = folder.filePath("error_log1.log");
    FakeWork work;
    RecordingScreen screen;
};

TEST_F(QuillonStateTest, EachStateDoesItsStepAndLeadsOn)
{
    // One row is one call of onStateMachine(): what goes in, how the fake work is prepared, and
    // what must come out in calls, screen changes, result line and final state.
    struct Case {
        const char* name;
        int state;
        double progress;
        std::function<void(FakeWork&)> setUp;
        std::vector<std::string> calls;
        std::vector<std::string> changes;
        const char* line; // the result line's pattern; empty for none
        int lastState;
    };
    // One call may run through several states: state 2 finds the package, checks the folder,
    // starts the download and ends in 3. Where a check fails, the later calls don't happen, so a
    // missing package leaves just "findPackage" and ends in 11. Progress is cut off, not rounded:
    // 57.8 shows as 57 and 12.5 as 12. States without a step, such as 1, 14 and -3, come out
    // unchanged.
    const Case cases[] = {
        {"start", 2, 0, {}, {"findPackage", "folderReady", "download"}, {"download:0"}, "", 3},
        {"start without a package",
         2,
         0,
         [](FakeWork& w) {
             // With the release version emptied too, the expected line ends its LNV field right
             // after the colon.
             w.hasPackage = false;
             w.releaseVersion = "";
         },
         {"findPackage"},
         {"scene:Noti_NoUpdateFile.qml"},
         R"(\[E:2,T:\d\d:\d\d:\d\d,LOV:1\.0\.0,LNV:,ED:404,FP:\]\n)",
         11},
        {"start without a work folder",
         2,
         0,
         [](FakeWork& w) { w.folderReady = false; },
         {"findPackage", "folderReady"},
         {"scene:Noti_UpdateFailRetry.qml"},
         "",
         13},
        {"start while an update runs", 2, 0, [](FakeWork& w) { w.busy = true; }, {}, {}, "", 2},
        {"download progress", 3, 57.8, {}, {}, {"download:57"}, "", 3},
        {"download finished",
         4,
         100,
         {},
         {"findFile", "install"},
         {"download:100", "scene:Proc_Installing.qml", "install:0"},
         "",
         6},
        {"download finished without an install entry",
         4,
         100,
         [](FakeWork& w) { w.hasFile = false; },
         {"findFile"},
         {"download:100", "scene:Noti_NoUpdateFile.qml"},
         R"(\[E:2,T:\d\d:\d\d:\d\d,LOV:1\.0\.0,LNV:1\.0\.1,ED:404,FP:http://127\.0\.0\.1/dl/pkg\.zip\]\n)",
         11},
        {"install progress", 6, 12.5, {}, {}, {"install:12"}, "", 6},
        {"install finished",
         7,
         100,
         {},
         {"removeTempFiles", "restart"},
         {"install:100", "finish"},
         R"(\[D:1,T:\d\d:\d\d:\d\d,LOV:1\.0\.0,LNV:1\.0\.1\]\[QL-SUCCESS\]\n)",
         10},
        {"download failed",
         12,
         42,
         {},
         {},
         {"scene:Noti_NoNetworkConnection.qml"},
         R"(\[E:1,T:\d\d:\d\d:\d\d,PS:99,ED:1000\]\n)",
         12},
        {"update failed", 13, 0, {}, {}, {"scene:Noti_UpdateFailRetry.qml"}, "", 13},
        {"nothing to do", 1, 0, {}, {}, {}, "", 1},
        {"unknown state", 14, 0, {}, {}, {}, "", 14},
        {"negative state", -3, 0, {}, {}, {}, "", -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows write to the same path and result lines are appended, so a line left by an
        // earlier row would break the whole-file match below.
        QFile::remove(errorLogPath);
        testsupport::clearLog();
        // Each row uses its own fakes and not the fixture's, because they record calls and
        // changes, which would otherwise pile up from row to row.
        FakeWork caseWork;
        // Rows without preparation leave the function empty, and calling an empty std::function
        // throws.
        if (c.setUp) c.setUp(caseWork);
        RecordingScreen caseScreen;
        QuillonManager manager(caseWork, caseScreen, errorLogPath.toStdString());
        // Supplies the 1.0.0 that the result lines carry as LOV, so it has to be set before the
        // state machine runs.
        manager.setCurrentVersionVantello("1.0.0");
        manager.onStateMachine(c.state, c.progress);
        // Compares the whole list in order, so an extra, missing or swapped call fails the row.
        EXPECT_THAT(caseWork.calls, ElementsAreArray(c.calls));
        EXPECT_THAT(caseScreen.changes(), ElementsAreArray(c.changes));
        // Tests the first character: an empty pattern means that no result line may be written at
        // all. Otherwise regex_match() must cover the full content, which also rules out a second
        // line.
        if (*c.line)
            EXPECT_TRUE(std::regex_match(errorLog(), std::regex(c.line))) << errorLog();
        else
            EXPECT_EQ(errorLog(), "");
        const std::string log = testsupport::readLog();
        // The closing bracket belongs to the search text; without it, state 1 would also be found
        // in a line for state 12.
        EXPECT_THAT(log, HasSubstr("run onStateMachine (state:" + std::to_string(c.state) + ")"));
        // The exit line names the state reached, not the one passed in: a start with 2 that gets
        // the download going exits with 3.
        EXPECT_THAT(log, HasSubstr("exit onStateMachine (state:" + std::to_string(c.lastState) + ")"));
    }
}

// State 0 is treated apart even from states without a step: those still log a run line, while this
// one logs its exit alone.
TEST_F(QuillonStateTest, StateZeroOnlyWritesTheExitLine)
{
    QuillonManager manager(work, screen, errorLogPath.toStdString());
    manager.onStateMachine(0, 0);
    const std::string log = testsupport::readLog();
    EXPECT_THAT(log, HasSubstr("exit onStateMachine (state:0)"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr("run onStateMachine")));
    EXPECT_TRUE(work.calls.empty());
}

TEST_F(QuillonStateTest, OnlyTheSuccessCodeGetsTheMarker)
{
    QuillonManager manager(work, screen, errorLogPath.toStdString());
    // The code is compared as a whole and not by its beginning, so "D:10" gets no marker although
    // it starts with "D:1".
    manager.writeErrorLog("D:1", "a");
    manager.writeErrorLog("D:10", "b");
    manager.writeErrorLog("E:2", "c");
    // The adjacent raw strings form one pattern for the complete file, so the check also proves
    // that the lines are appended in the order of the calls. The eight characters after T: are a
    // time such as 12:34:56, of which only the character set and length are checked.
    EXPECT_TRUE(std::regex_match(errorLog(), std::regex(R"(\[D:1,T:[0-9:]{8},a\]\[QL-SUCCESS\]\n)"
                                                        R"(\[D:10,T:[0-9:]{8},b\]\n)"
                                                        R"(\[E:2,T:[0-9:]{8},c\]\n)")))
        << errorLog();
}

TEST_F(QuillonStateTest, AnErrorLogThatCannotBeWrittenDoesNotStopTheRun)
{
    // The folder "missing" is never created, so opening the log file fails.
    QuillonManager manager(work, screen, folder.filePath("missing/error_log1.log").toStdString());
    manager.setCurrentVersionVantello("1.0.0");
    // State 7 is chosen because it both writes a result line and has work to do: the clean-up, the
    // restart and the finish must still take place.
    manager.onStateMachine(7, 100);
    EXPECT_THAT(screen.changes(), ElementsAreArray({"install:100", "finish"}));
    EXPECT_THAT(work.calls, ElementsAreArray({"removeTempFiles", "restart"}));
    // The failure is not silent: it ends up in the program log, which is a separate file from the
    // one that couldn't be opened.
    EXPECT_THAT(testsupport::readLog(), HasSubstr("writeFile open Exception: "));
}
