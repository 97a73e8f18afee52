// Own program: the open-failure switch stays on for the rest of the process.
#include "core/log/Log.h"
#include "support/LogReader.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(LogOpenFailure, LaterLinesGoToTheAlternativeName)
{
    const QDateTime time = QDateTime::fromString("2024-05-01 13:20:05.007", "yyyy-MM-dd hh:mm:ss.zzz");
    setLogClock([time] { return time; });
    initLogger();
    // A folder under the exact name of the hour's log file makes opening that file fail, and the
    // clock fixed at 13:20 is what makes the name known in advance.
    ASSERT_TRUE(QDir().mkpath(gLogPath + "/Vantello 2024_05_01-13.log"));

    // This line meets the failure and is itself lost; the next ones go to the name with a second
    // ".log".
    __brdebug(LOG_ERROR, "f", "lost");
    __brdebug(LOG_ERROR, "f", "kept");
    __qbrdebug(LOG_ERROR, "qml-kept");

    QFile file(gLogPath + "/Vantello 2024_05_01-13.log.log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    EXPECT_EQ(text.find("lost"), std::string::npos);
    EXPECT_NE(text.find("[LOG_ERROR]f kept\n"), std::string::npos);
    EXPECT_NE(text.find("[LOG_ERROR]qml-kept\n"), std::string::npos);
}
