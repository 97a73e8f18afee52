#include "server/LogReport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <iterator>

namespace {

QList<QByteArray> reportLines()
{
    QFile file(QDir::homePath() + "/Applications/Vantello/logReport/API_Report.log");
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

struct ResultCase {
    const char* status;
    const char* respCode;
    const char* result;
};

TEST(LogReportTest, RecordsShareOneFileUnderOneHeaderWithTheirResult)
{
    QDir(QDir::homePath() + "/Applications/Vantello/logReport").removeRecursively();
    const ResultCase cases[] = {
        {"200", "0", "Y"},    {"200", "0000", "Y"}, {"200", "3", "E"},
        {"499", "9999", "N"}, {"", "", "E"},        {"500", "0", "E"},
    };
    logBrand = "TV";
    for (const ResultCase& c : cases) {
        logReportA10 record;
        record.resStatus = c.status;
        record.RespCode = c.respCode;
        record.inputUrl = "https://host.test/api?a=1,b=2\tc";
        sendLogReport(record);
        EXPECT_EQ(record.getResultYn(), c.result);
    }

    const QList<QByteArray> lines = reportLines();
    ASSERT_EQ(lines.size(), 1 + static_cast<int>(std::size(cases)));
    EXPECT_EQ(lines[0],
              "Date, LogKind, Region, Brand, UserType, Scene, Before, respectYn, resultYn, headAuth, userAuth, "
              "inputUrl, resStatus, RespCode, respMsg, serviceYn, engDvcName, Sums, mCode, downloadCode, ext1, "
              "ext2, ext3, comment");
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> columns = lines[i].split(',');
        ASSERT_EQ(columns.size(), 24);
        EXPECT_EQ(columns[1], " VTL_010");
        EXPECT_EQ(columns[3], " TV");
        EXPECT_EQ(columns[8].trimmed(), cases[i - 1].result);
        EXPECT_EQ(columns[11], " https://host.test/api?a=1 b=2 c");
    }
}

} // namespace
