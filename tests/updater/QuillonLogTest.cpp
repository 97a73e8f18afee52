// Quillon's log: its files of the hour in the main program's log folder, its levels and its cut.
#include "updater/QuillonLog.h"
#include "core/log/Log.h"
#include "core/log/QmlLogger.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillon;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs the log under Quillon's application name and a clock the test sets, with an empty log
// folder for each test.
class QuillonLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName("Quillon");
        // The clock reads the member at every call, so a test moves time by assigning mNow.
        setLogClock([this] { return mNow; });
        testsupport::clearLog();
    }
    void TearDown() override
    {
        // The clock holds a pointer to this fixture and must be dropped before the fixture is
        // destroyed.
        setLogClock({});
        QCoreApplication::setApplicationName(mName);
    }

    std::string file(QString const& name) { return testsupport::readFile(QDir(gLogPath).filePath(name).toStdString()); }

    QDateTime mNow{QDate(2022, 3, 28), QTime(7, 37, 58)};
    // Initialised when the fixture is built, before SetUp() changes the name, so it holds the name
    // to put back.
    const QString mName = QCoreApplication::applicationName();
};

} // namespace

TEST_F(QuillonLogTest, EveryHourHasAFileOfItsOwnInTheMainProgramsLogFolder)
{
    // The last second of hour 7; the next line is written one second later and belongs to hour 8.
    mNow = QDateTime(QDate(2022, 3, 28), QTime(7, 59, 59));
    writeLog(3, "main", "arg count: %d", 4);
    mNow = QDateTime(QDate(2022, 3, 28), QTime(8, 0, 0));
    writeLog(3, "main", "the next hour");

    EXPECT_TRUE(gLogPath.endsWith("/Applications/Vantello/log"));
    // ElementsAre allows no further file, so the folder has to be empty beforehand.
    EXPECT_THAT(QDir(gLogPath).entryList({"*.log"}, QDir::Files, QDir::Name),
                ::testing::ElementsAre("Quillon 2022_03_28-07.log", "Quillon 2022_03_28-08.log"));
    EXPECT_THAT(file("Quillon 2022_03_28-07.log"), HasSubstr("[LOG_INFO]main arg count: 4\n"));
    EXPECT_THAT(file("Quillon 2022_03_28-07.log"), Not(HasSubstr("the next hour")));
    EXPECT_THAT(file("Quillon 2022_03_28-08.log"), HasSubstr("[LOG_INFO]main the next hour\n"));
}

TEST_F(QuillonLogTest, LevelsAndTheirTags)
{
    struct Case {
        int level;
        const char* tag; // empty: the line is not written
    };
    // Levels 0 to 3 are written; higher ones and a negative one are dropped.
    const Case cases[] = {{0, "[LOG_FATAL]"},
                          {1, "[LOG_ERROR]"},
                          {2, "[LOG_WARN]"},
                          {3, "[LOG_INFO]"},
                          {4, ""},
                          {5, ""},
                          {7, ""},
                          {-1, ""}};
    for (const Case& c : cases) {
        // Keeps each case apart from the lines of the one before.
        testsupport::clearLog();
        writeLog(c.level, "f", "level %d", c.level);
        const std::string log = testsupport::readLog();
        if (*c.tag)
            EXPECT_THAT(log, HasSubstr(std::string(c.tag) + "f level " + std::to_string(c.level) + "\n"));
        else
            EXPECT_THAT(log, Not(HasSubstr("level " + std::to_string(c.level)))) << c.level;
    }
}

TEST_F(QuillonLogTest, LongMessagesAreCutAtTheBuffer)
{
    // Has to be longer than LOG_MESSAGE_SIZE, or nothing would be cut.
    const std::string message(2000, 'x');
    writeLog(1, "f", "%s", message.c_str());
    writeQmlLog(1, "%s", message.c_str());
    const std::string log = testsupport::readLog();
    // One character less than the buffer, which leaves room for the closing zero.
    const std::string kept(LOG_MESSAGE_SIZE - 1, 'x');
    // The "f " in front is not counted: the message keeps its full length in both kinds of line.
    EXPECT_THAT(log, HasSubstr("[LOG_ERROR]f " + kept + "\n"));
    EXPECT_THAT(log, HasSubstr("[LOG_ERROR]" + kept + "\n"));
    // One more x in either line would show that the limit had moved.
    EXPECT_THAT(log, Not(HasSubstr(kept + "x")));
}

TEST_F(QuillonLogTest, TheScreensWriteThroughTheQmlLogger)
{
    // The logger is shared code; the function passed here sends its lines to Quillon's log.
    QmlLogger logger{nullptr, writeScreenLog};
    logger.printQmlLog(3, "[qml]Key PageUp pressed", "");
    logger.printQmlLog(1, "[qml]Noti", "idText.text.length(1) is small");
    const std::string log = testsupport::readLog();
    // The two texts are joined by a space, which stays at the end when the second one is empty.
    EXPECT_THAT(log, HasSubstr("[LOG_INFO][qml]Key PageUp pressed \n"));
    EXPECT_THAT(log, HasSubstr("[LOG_ERROR][qml]Noti idText.text.length(1) is small\n"));
}
