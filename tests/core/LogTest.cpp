/*
 * Checks the logger by writing lines under a fixed clock and reading the log back as text. The
 * fixture empties the log and sets the time before a test, then resets the global switches and the
 * clock, which would otherwise carry over into the next one. The level cases call the resolver
 * directly with flag masks, while the writing tests send such masks through the real writer. The
 * rest covers file names, the change of hour, the length limit, removal by age, and the helpers
 * for error names and time stamps.
 */
#include "core/log/Log.h"
#include "core/log/QmlLogger.h"
#include "support/LogReader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <regex>

namespace {

// Text that does not fit the format, such as one without milliseconds, yields an invalid QDateTime
// and no error.
QDateTime at(const char* text)
{
    return QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss.zzz");
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearLog();
        setClock("2024-05-01 13:20:05.007");
    }
    void TearDown() override
    {
        gLogInfoEnable = true;
        gDebugLogEnable = gDebugLogEnableQE = gDebugLogEnableQE_Detail = gDebugInfFolder = false;
        setLogClock({});
    }
    void setClock(const char* text)
    {
        // The time is parsed once and captured by value, so every line up to the next call gets
        // the same stamp and belongs to the same hour's file.
        const QDateTime time = at(text);
        setLogClock([time] { return time; });
    }
    // Sorting by name puts the hours of a day in order, which lets a test compare the whole list.
    static QStringList logFiles() { return QDir(gLogPath).entryList({"*.log"}, QDir::Files, QDir::Name); }
};

TEST_F(LogTest, LineHasTimeThreadTagFunctionAndMessage)
{
    // The setter writes a log line of its own, so this call also produces the text matched below.
    setLogInfoEnable(true);
    const std::string log = testsupport::readLog();
    // The digits right after the milliseconds are the thread's number, which varies between runs.
    // regex_match must cover the entire log, so a second line would fail the test too.
    const std::regex line(
        R"(2024/05/01 13:20:05\.007\d+\[LOG_INFO\]setLogInfoEnable \[SYSTEM\] gLogInfoEnable true\n)");
    EXPECT_TRUE(std::regex_match(log, line)) << log;
    EXPECT_EQ(logFiles(), QStringList{"Vantello 2024_05_01-13.log"});
}

// One mask of level bits, the four switches it is resolved under, and the single level that must
// come out.
struct LevelCase {
    int flags;
    bool info, debug, qe, qeDetail;
    int expected;
};

class LogLevelTest : public LogTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LogLevelTest, ResolvesFlagsToOneLevel)
{
    const LevelCase& c = GetParam();
    gLogInfoEnable = c.info;
    gDebugLogEnable = c.debug;
    gDebugLogEnableQE = c.qe;
    gDebugLogEnableQE_Detail = c.qeDetail;
    EXPECT_EQ(getLogLevel(c.flags), c.expected);
}

// A mask of two bits picks the higher one only if its switch is on. 48 is 32 + 16 and gives 32
// with the QE switch, otherwise 16; 72 is 64 + 8 and gives 64 or 8; 258 is 256 + 2 and needs the
// detail switch for 256. Zero or a single bit comes back unchanged. Resolving does not drop a
// line: 48 gives 16 even while debug is off.
INSTANTIATE_TEST_SUITE_P(
    Combinations, LogLevelTest,
    ::testing::Values(LevelCase{48, true, false, false, false, 16}, LevelCase{48, true, true, false, false, 16},
                      LevelCase{48, true, false, true, false, 32}, LevelCase{72, true, false, false, false, 8},
                      LevelCase{72, true, false, true, false, 64}, LevelCase{72, false, false, false, false, 8},
                      LevelCase{130, true, false, false, false, 2}, LevelCase{130, true, false, true, false, 128},
                      LevelCase{136, true, false, false, false, 8}, LevelCase{258, true, false, false, true, 256},
                      LevelCase{258, true, false, false, false, 2}, LevelCase{264, false, false, false, false, 8},
                      LevelCase{272, true, true, false, false, 16}, LevelCase{1, true, false, false, false, 1},
                      LevelCase{4, true, false, false, false, 4}, LevelCase{0, true, false, false, false, 0},
                      LevelCase{512, true, false, false, false, 512}),
    [](const ::testing::TestParamInfo<LevelCase>& param) {
        // gtest needs unique names, and the same flags occur in several cases; the index keeps
        // them apart, as in flags48_0 and flags48_1.
        return "flags" + std::to_string(param.param.flags) + "_" + std::to_string(param.index);
    });

TEST_F(LogTest, WritesOnlyWhatTheSwitchesAllow)
{
    __brdebug(LOG_DEBUG, "f", "debug-line");
    __brdebug(LOG_INFO, "f", "info-line");
    // With the QE switch off, 72 falls back to its info bit, so the line is still written, under
    // the info tag.
    __brdebug(72, "f", "rs-off");
    gDebugLogEnableQE = true;
    __brdebug(72, "f", "rs-on");
    __brdebug(48, "f", "rq-on");
    gDebugLogEnableQE = false;
    // 48 falls back to the debug bit instead, and debug is off here, so the line is dropped. The
    // same mask is written two lines further down, once debug is on.
    __brdebug(48, "f", "rq-dropped");
    gDebugLogEnable = true;
    __brdebug(48, "f", "rq-as-debug");
    // Without any level bit the line counts as debug, whereas 512 matches no level and is not
    // written even with debug on.
    __brdebug(0, "f", "zero-flags");
    __brdebug(512, "f", "unknown-bit");

    const std::string log = testsupport::readLog();
    EXPECT_EQ(log.find("debug-line"), std::string::npos);
    EXPECT_NE(log.find("[LOG_INFO]f info-line"), std::string::npos);
    EXPECT_NE(log.find("[LOG_INFO]f rs-off"), std::string::npos);
    EXPECT_NE(log.find("[LOG_QE_RS]f rs-on"), std::string::npos);
    EXPECT_NE(log.find("[LOG_QE_RQ]f rq-on"), std::string::npos);
    EXPECT_EQ(log.find("rq-dropped"), std::string::npos);
    EXPECT_NE(log.find("[LOG_DEBUG]f rq-as-debug"), std::string::npos);
    EXPECT_NE(log.find("[LOG_DEBUG]f zero-flags"), std::string::npos);
    EXPECT_EQ(log.find("unknown-bit"), std::string::npos);
}

TEST_F(LogTest, NewHourStartsNewFile)
{
    // The two times are one millisecond apart but on either side of the hour, and the hour is part
    // of the file name.
    setClock("2024-05-01 13:59:59.999");
    __brdebug(LOG_ERROR, "f", "before");
    setClock("2024-05-01 14:00:00.000");
    __brdebug(LOG_ERROR, "f", "after");
    EXPECT_EQ(logFiles(), (QStringList{"Vantello 2024_05_01-13.log", "Vantello 2024_05_01-14.log"}));
}

TEST_F(LogTest, LongMessageIsCutAt4095Bytes)
{
    const std::string message(5000, 'x');
    __brdebug(LOG_ERROR, "f", "%s", message.c_str());
    const std::string log = testsupport::readLog();
    // "f x" is the function name, a blank and the first byte of the message, so the message starts
    // at start + 2. From there the log holds 4095 of the 5000 bytes plus a newline, which the cut
    // does not remove.
    const size_t start = log.find("f x");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(log.size() - (start + 2), 4095u + 1u); // the message and the newline
}

TEST_F(LogTest, QmlLinesHaveNoThreadOrFunction)
{
    __qbrdebug(LOG_WARN, "qml %d", 7);
    // The whole log can be compared here because this kind of line has no thread number that
    // changes between runs.
    EXPECT_EQ(testsupport::readLog(), "2024/05/01 13:20:05.007[LOG_WARN]qml 7\n");
}

TEST_F(LogTest, QmlLoggerWritesInfoLines)
{
    QmlLogger::getInstance()->printQmlLog(0, "[QML]x", "y");
    QmlLogger::getInstance()->printMessage("hello");
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LOG_INFO]printQmlLog file:[QML]x , data:y\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[LOG_INFO]printMessage hello\n"), std::string::npos) << log;
}

TEST_F(LogTest, RetentionRemovesFilesOlderThanTheDays)
{
    const QString folder = gLogPath + "/retention";
    QDir().mkpath(folder);
    // All three files are created at the moment of the run, so only the date and hour in their
    // names can make one old. "notes.log" has no date and must stay.
    for (const char* name : {"Vantello 2024_05_01-13.log", "notes.log", "Vantello 2024_05_03-10.log"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Three days after 1 May, hour 13, is 4 May 13:00: at 12:59 the file is kept, at 13:01 it is
    // removed.
    setClock("2024-05-04 12:59:00.000");
    removeOverdueLogs(folder, 3);
    EXPECT_TRUE(QFile::exists(folder + "/Vantello 2024_05_01-13.log"));

    setClock("2024-05-04 13:01:00.000");
    removeOverdueLogs(folder, 3);
    EXPECT_FALSE(QFile::exists(folder + "/Vantello 2024_05_01-13.log"));
    EXPECT_TRUE(QFile::exists(folder + "/notes.log"));
    EXPECT_TRUE(QFile::exists(folder + "/Vantello 2024_05_03-10.log"));
}

TEST(LogCodes, ErrorCodeNames)
{
    EXPECT_STREQ(getErrCode(http::ErrorCode::OK), "[OK]");
    EXPECT_STREQ(getErrCode(http::ErrorCode::OPERATION_TIMEDOUT), "[OPERATION_TIMEDOUT]");
    EXPECT_STREQ(getErrCode(http::ErrorCode::REQUEST_CANCELLED), "[REQUEST_CANCELLED]");
    // 17 serves as a code without a name of its own; it gets the same text, without brackets, as
    // UNKNOWN_ERROR.
    EXPECT_STREQ(getErrCode(static_cast<http::ErrorCode>(17)), "UNKNOWN_ERROR");
    EXPECT_STREQ(getErrCode(http::ErrorCode::UNKNOWN_ERROR), "UNKNOWN_ERROR");
}

TEST(LogTime, FormatCurrentTime)
{
    // The real time is used here, so only the shape can be checked: four digits for the year and
    // five fields of two make 14.
    const std::string stamp = formatCurrentTime("%Y%m%d%H%M%S");
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{14})"))) << stamp;
    // The result would have 50 + 4 + 50 = 104 characters; it comes back empty, not cut short.
    EXPECT_EQ(formatCurrentTime(std::string(50, 'x') + "%Y" + std::string(50, 'y')), "");

    const QDateTime time = QDateTime::fromString("1999-12-31 23:59:58", "yyyy-MM-dd hh:mm:ss");
    setLogClock([time] { return time; });
    EXPECT_EQ(formatCurrentTime("%Y%m%d%H%M%S"), "19991231235958");
    // This test has no fixture to reset the clock, so it must do so itself or later tests would
    // run in 1999.
    setLogClock({});
}

} // namespace
