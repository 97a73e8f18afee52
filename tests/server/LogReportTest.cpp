/*
 * Checks what a log report leaves on disk: a record is made, its texts are filled in,
 * sendLogReport writes it, and the test reads the file back and compares it column by column. The
 * report folder and the report context outlive a single record, so the fixture resets both before
 * a test runs. The context also carries the path of the last file written, which the closing
 * conversion to .csv works from. That is why the order of calls matters: set the context, send the
 * records, then convert.
 */
#include "server/LogReport.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// The fixture deletes this folder with all its contents, so the home directory the tests run under
// must hold no reports worth keeping.
QString reportFolder()
{
    return QDir::homePath() + "/Applications/Vantello/logReport";
}

// A file that cannot be opened gives an empty list, so a missing report shows up as a wrong line
// count in the caller.
QList<QByteArray> fileLines(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // Text ending in a line break splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". Just that last piece goes; an empty line in the middle still counts.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

QList<QByteArray> reportLines(QString const& name = "API_Report.log")
{
    return fileLines(reportFolder() + "/" + name);
}

// The 24 columns of a line, each without the blank after its comma.
QList<QByteArray> columnsOf(QByteArray const& line)
{
    QList<QByteArray> columns = line.split(',');
    // The first column follows no comma, so the loop starts at 1. A single blank is removed, which
    // keeps the blanks that belong to the value, such as the one at the end of a comment fragment.
    for (int i = 1; i < columns.size(); ++i)
        if (columns[i].startsWith(' ')) columns[i] = columns[i].mid(1);
    return columns;
}

// The order must follow the header line, because the values index the list from columnsOf
// directly. A column added in the middle of the header moves all those after it.
enum Column {
    Date,
    LogKind,
    Region,
    Brand,
    UserType,
    Scene,
    Before,
    RespectYn,
    ResultYn,
    HeadAuth,
    UserAuth,
    InputUrl,
    ResStatus,
    RespCodeColumn,
    RespMsg,
    ServiceYn,
    EngDvcName,
    SumsColumn,
    MCode,
    DownloadCode,
    Ext1,
    Ext2,
    Ext3,
    Comment
};

// The scene controller's side: current scene 7 "HOME", previous 3 "LOGIN"; records where it ran.
class FakeScenes : public IReportScenes {
public:
    int currentSceneId() override { return note(7); }
    int previousSceneId() override { return note(3); }
    std::string sceneName(int sceneId) override
    {
        // Called for its thread check alone; the returned value is not used.
        note(0);
        return sceneId == 7 ? "HOME" : sceneId == 3 ? "LOGIN" : "?";
    }
    // Atomic because a record made on a worker thread could reach these methods while the GUI
    // thread is in them too.
    std::atomic<int> callsOffGui{0};

private:
    // Passes the value through, so a getter can check its thread and answer in one expression. It
    // needs a living QCoreApplication, whose thread counts as the GUI thread.
    int note(int value)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++callsOffGui;
        return value;
    }
};

class LogReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(reportFolder()).removeRecursively();
        // The context is shared by the whole process. Without this reset, a test name or output
        // path from an earlier test would decide where the next one writes.
        changeReportContext([](ReportContext& context) { context = ReportContext(); });
    }

    FakeScenes mScenes;
};

struct ResultCase {
    const char* status;
    const char* respCode;
    const char* result;
};

TEST_F(LogReportTest, RecordsShareOneFileUnderOneHeaderWithTheirResult)
{
    // Status 200 with a code that is zero as a number gives Y, and with another code E. Status 499
    // gives N even with code 0, and the remaining statuses give E even with code 0.
    const ResultCase cases[] = {
        {"200", "0", "Y"}, {"200", "0000", "Y"}, {"200", "3", "E"}, {"499", "9999", "N"},
        {"499", "0", "N"}, {"", "", "E"},        {"500", "0", "E"}, {"abc", "0", "E"},
        // No code, or one that is not a number, is no success.
        {"200", "", "E"},  {"200", "0x", "E"},   {"200", "null", "E"},
    };
    for (const ResultCase& c : cases) {
        logReportA10 record(&mScenes);
        record.resStatus = c.status;
        record.RespCode = c.respCode;
        // The comma and the tab would break the column layout, so each is expected back as a
        // blank. In the message below, "\r\n" is two characters and therefore becomes two blanks.
        record.inputUrl = "https://host.test/api?a=1,b=2\tc";
        record.respMsg = "first line\r\nsecond\nthird\rend";
        sendLogReport(record);
        EXPECT_EQ(record.getResultYn(), c.result) << c.status << "/" << c.respCode;
    }

    const QList<QByteArray> lines = reportLines();
    // One header and eleven rows: the header is not repeated when a later record is added to an
    // existing file.
    ASSERT_EQ(lines.size(), 1 + static_cast<int>(std::size(cases)));
    EXPECT_EQ(lines[0],
              "Date, LogKind, Region, Brand, UserType, Scene, Before, respectYn, resultYn, headAuth, userAuth, "
              "inputUrl, resStatus, RespCode, respMsg, serviceYn, engDvcName, Sums, mCode, downloadCode, ext1, "
              "ext2, ext3, comment");
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> columns = columnsOf(lines[i]);
        ASSERT_EQ(columns.size(), 24);
        EXPECT_TRUE(QDateTime::fromString(columns[Date], "yyyy/MM/dd_HH:mm:ss.zzz").isValid()) << columns[Date].data();
        EXPECT_EQ(columns[LogKind], "VTL_010");
        EXPECT_EQ(columns[ResultYn], cases[i - 1].result);
        EXPECT_EQ(columns[InputUrl], "https://host.test/api?a=1 b=2 c");
        EXPECT_EQ(columns[RespMsg], "first line  second third end") << "a line break would start a new row";
        EXPECT_EQ(columns[Scene], "7(HOME)") << "the id at the write, the name at the making";
        EXPECT_EQ(columns[Before], "3(LOGIN)");
    }
    // Sending a record leaves the path of its file in the context.
    EXPECT_EQ(reportContext().logOutputPath, (reportFolder() + "/API_Report.log").toStdString());
}

TEST_F(LogReportTest, MakingARecordTakesTheRegionAndClearsTheContextsBrandAndUserType)
{
    std::string region = "EU", brand = "CV", language = "fr_FR";
    setCurrentRegionBrandLanguage(region, brand, language);
    logReportA1 record(&mScenes);
    EXPECT_EQ(record.strRegion, "EU");
    EXPECT_EQ(record.strBrand, "");
    EXPECT_EQ(record.strUserType, "");
    EXPECT_EQ(record.strScene, "HOME");
    EXPECT_EQ(record.strBefore, "LOGIN");
    // Read after the record is made, so it shows what the making left behind: the region stays,
    // while the brand "CV" set above is gone.
    const ReportContext context = reportContext();
    EXPECT_EQ(context.logRegion, "EU");
    EXPECT_EQ(context.logBrand, "");
    EXPECT_EQ(context.logUserType, "");
}

// What a record kind puts into the columns from its own texts.
struct KindCase {
    const char* name;
    // A function and not a finished record, so that a case's record is made inside the loop, after
    // the folder has been cleared.
    std::function<std::unique_ptr<logReport>()> make;
    // Columns that are not listed are not checked.
    std::vector<std::pair<Column, const char*>> expected;
};

TEST_F(LogReportTest, EachKindFillsItsColumnsAndCommentFragments)
{
    const KindCase cases[] = {
        {"A2",
         [this] {
             auto r = std::make_unique<logReportA2>(&mScenes);
             r->vehicle.serviceYn = "Y";
             // The comma becomes a blank beside the blank already there, hence the two blanks in
             // the expected text. The "|" in the version texts below stays as it is.
             r->vehicle.deviceNameEng = "Navi, 10";
             r->vehicle.mcode = "M1";
             r->vehicle.infDownloadPath = "DL7";
             r->vehicle.swVersion = "1.0|2.0";
             r->vehicle.swVersionIndex = "0|1";
             return r;
         },
         {{LogKind, "VTL_002"},
          {ServiceYn, "Y"},
          {EngDvcName, "Navi  10"},
          {MCode, "M1"},
          {DownloadCode, "DL7"},
          {Ext1, "1.0|2.0"},
          {Ext2, "0|1"},
          {Comment, ""}}},
        {"A3",
         [this] {
             auto r = std::make_unique<logReportA3>(&mScenes);
             r->dvcName = "Dev";
             r->sums = "42";
             r->modelCode = "MC";
             r->updateVersion = "2024.1";
             r->extra = "x";
             return r;
         },
         {{LogKind, "VTL_003"}, {EngDvcName, "Dev"}, {SumsColumn, "42"}, {MCode, "MC"}, {Ext1, "2024.1"}, {Ext2, "x"}}},
        {"A4",
         [this] {
             auto r = std::make_unique<logReportA4>(&mScenes);
             r->noticeCode = "N1";
             r->noticeUrl = "https://n.test/1";
             // The record's own comment comes first, and the name(value) fragments are added
             // behind it, each with a closing blank.
             r->comment = "c ";
             return r;
         },
         {{LogKind, "VTL_004"}, {ServiceYn, "Y"}, {Comment, "c noticeCode(N1) noticeUrl(https://n.test/1) "}}},
        {"A6",
         [this] {
             // The language goes into both ext1 and the comment, the title into ext2 alone.
             auto r = std::make_unique<logReportA6>(&mScenes);
             r->language = "en";
             r->title = "Title";
             r->pubDate = "2024";
             r->noticeListUrl = "https://l.test";
             return r;
         },
         {{LogKind, "VTL_006"},
          {Ext1, "en"},
          {Ext2, "Title"},
          {Comment, "language(en) pubDate(2024) noticeListUrl(https://l.test) "}}},
        {"A7 with a region",
         [this] {
             // The region fragment depends on the text being set: the next case leaves it out and
             // expects an empty comment, not "region() ".
             auto r = std::make_unique<logReportA7>(&mScenes);
             r->region = "KR";
             r->serviceYn = "N";
             return r;
         },
         {{LogKind, "VTL_007"}, {ServiceYn, "N"}, {Comment, "region(KR) "}}},
        {"A7 without a region", [this] { return std::make_unique<logReportA7>(&mScenes); }, {{Comment, ""}}},
        {"A11",
         [this] {
             // The expected comment has its own fragment order, which is not the order of these
             // assignments, and it spells the language fragment "lanCode".
             auto r = std::make_unique<logReportA11>(&mScenes);
             r->plfCode = "31";
             r->plfFmt = "FAT32";
             r->plfImgUrl = "p.png";
             r->mapImgUrl = "m.png";
             r->langCode = "ko";
             r->plfName = "Gen5";
             r->plfGuidUrl = "https://g.test/p";
             r->sysGuidUrl = "https://g.test/s";
             return r;
         },
         {{LogKind, "VTL_011"},
          {Ext1, "31"},
          {Ext2, "https://g.test/p"},
          {Ext3, "https://g.test/s"},
          {Comment, "plfImgUrl(p.png) mapImgUrl(m.png) plfFmt(FAT32) lanCode(ko) plfName(Gen5) "}}},
    };
    for (const KindCase& c : cases) {
        // Starting without a file gives one header and one row per case. It also means that the
        // writer has to create the folder and the header again within one process.
        QDir(reportFolder()).removeRecursively();
        std::unique_ptr<logReport> record = c.make();
        sendLogReport(*record);
        const QList<QByteArray> lines = reportLines();
        ASSERT_EQ(lines.size(), 2) << c.name;
        const QList<QByteArray> columns = columnsOf(lines[1]);
        ASSERT_EQ(columns.size(), 24) << c.name;
        for (const auto& [column, text] : c.expected)
            EXPECT_EQ(columns[column].toStdString(), text) << c.name << " column " << column;
    }
}

TEST_F(LogReportTest, ScenarioAndOtherRecordsGoToTheirOwnFiles)
{
    // Both values become part of the scenario's file name, so they are set before the record is
    // sent.
    changeReportContext([](ReportContext& context) {
        context.testName = "Login/Logout";
        context.startTimeDate = "20240102-0304";
    });
    logReportScene scene(&mScenes);
    scene.respMsg = "Start Scenario: Login/Logout";
    sendLogReport(scene);
    // The slash of the title turns into "_" here, while the message column keeps it.
    const QString scenarioFile = "Scenario_Report_Login_Logout_20240102-0304.log";
    ASSERT_EQ(reportLines(scenarioFile).size(), 2) << "a title's slash stays in the file name";
    EXPECT_EQ(columnsOf(reportLines(scenarioFile)[1])[RespMsg], "Start Scenario: Login/Logout");
    EXPECT_EQ(columnsOf(reportLines(scenarioFile)[1])[LogKind], "SCENE");

    const auto hourly = [] {
        return (reportFolder() + "/logReport_" + QDateTime::currentDateTime().toString("yyyy.MM.dd_HH") + ".log")
            .toStdString();
    };
    // The hour may change around the write. A record sent at 14:59:59 lands in the file of hour 14
    // although a later call names hour 15, so the name from before and the one from after are both
    // accepted.
    const std::string before = hourly();
    logReport other("OTHER", &mScenes);
    sendLogReport(other);
    const std::string output = reportContext().logOutputPath;
    EXPECT_TRUE(output == before || output == hourly()) << output;
    EXPECT_EQ(fileLines(QString::fromStdString(output)).size(), 2);
    EXPECT_FALSE(QFile::exists(reportFolder() + "/API_Report.log"));
}

TEST_F(LogReportTest, FinalConversionPicksTheNextFreeCsvName)
{
    changeReportContext([](ReportContext& context) {
        context.testName = "T";
        context.startTimeDate = "20240102-0304";
    });
    const QString base = reportFolder() + "/Scenario_Report_T_20240102-0304";
    // The context stays the same, so each round writes the same .log name again and finds the .csv
    // names of the earlier rounds taken.
    for (const char* expected : {".csv", " (2).csv", " (3).csv"}) {
        // Two runs in the same minute write one file.
        for (int i = 0; i < 2; ++i) {
            logReportScene record(&mScenes);
            sendLogReport(record);
        }
        // Read before the conversion, which removes the .log file.
        const QList<QByteArray> written = fileLines(base + ".log");
        sendLogScenarioFinal();
        EXPECT_FALSE(QFile::exists(base + ".log"));
        EXPECT_EQ(reportContext().logOutputPath, "");
        EXPECT_EQ(fileLines(base + expected), written) << expected;
        EXPECT_EQ(written.size(), 3);
    }
    // The last conversion emptied the output path, so this call has no file to work on.
    sendLogScenarioFinal();
    EXPECT_FALSE(QFile::exists(base + " (4).csv")) << "nothing written since: nothing to convert";
}

TEST_F(LogReportTest, AFailedCopyKeepsTheOutputPath)
{
    changeReportContext([](ReportContext& context) { context.testName = "T"; });
    logReportScene record(&mScenes);
    sendLogReport(record);
    const std::string output = reportContext().logOutputPath;
    // Takes the source away behind the context's back, so the path still names a file but the copy
    // must fail.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(output)));
    sendLogScenarioFinal();
    EXPECT_EQ(reportContext().logOutputPath, output);
    EXPECT_TRUE(QDir(reportFolder()).entryList({"*.csv"}).isEmpty());
}

TEST_F(LogReportTest, RecordsFromTwoThreadsKeepWholeLinesAndReadTheScenesOnTheGuiThread)
{
    constexpr int kEach = 40;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kEach; ++i) {
            // Changes the shared context while the GUI thread is making records of its own.
            changeReportContext([](ReportContext& context) { context.logRegion = "KR"; });
            logReportA1 record(&mScenes);
            // Long runs of one letter make a mixed line visible: a "g" among the "w" would fail
            // the comparison below.
            record.respMsg = std::string(300, 'w');
            sendLogReport(record);
        }
        done = true;
    });
    for (int i = 0; i < kEach; ++i) {
        logReportA5 record(&mScenes);
        record.respMsg = std::string(300, 'g');
        sendLogReport(record);
        // Scene questions from the worker have to be answered on this thread, so its events must
        // keep running during the loop.
        QCoreApplication::processEvents();
    }
    // Joining straight away would stop the events here, and a worker waiting for a scene answer
    // would never finish. The join therefore comes after the flag is set.
    ASSERT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return done.load();
    }));
    worker.join();
    EXPECT_EQ(mScenes.callsOffGui, 0);
    const QList<QByteArray> lines = reportLines();
    // One header and 2 * 40 records, 81 lines: no record is lost and the header is written once,
    // whichever thread comes first.
    ASSERT_EQ(lines.size(), 1 + 2 * kEach);
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> columns = columnsOf(lines[i]);
        ASSERT_EQ(columns.size(), 24) << i;
        EXPECT_TRUE(columns[RespMsg] == QByteArray(300, 'w') || columns[RespMsg] == QByteArray(300, 'g'));
        EXPECT_EQ(columns[Scene], "7(HOME)");
    }
}

} // namespace
