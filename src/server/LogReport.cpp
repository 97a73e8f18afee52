#include "server/LogReport.h"

#include "core/file/FileUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdlib>

std::string logBrand;

namespace {

constexpr char kHeader[] = "Date, LogKind, Region, Brand, UserType, Scene, Before, respectYn, resultYn, headAuth, "
                           "userAuth, inputUrl, resStatus, RespCode, respMsg, serviceYn, engDvcName, Sums, mCode, "
                           "downloadCode, ext1, ext2, ext3, comment";

// A column value: every comma and tab becomes a blank.
std::string removeCommaAndTabs(std::string const& text)
{
    std::string cleaned = text;
    for (char& c : cleaned)
        if (c == ',' || c == '\t') c = ' ';
    return cleaned;
}

std::string resultOf(logReport const& record)
{
    const long status = std::strtol(record.resStatus.c_str(), nullptr, 10);
    if (status == 200 && std::strtol(record.RespCode.c_str(), nullptr, 10) == 0) return "Y";
    return status == 499 ? "N" : "E";
}

} // namespace

void report::makeHead(std::string const& kind)
{
    strLogKind = kind;
    strBrand = logBrand;
}

void sendLogReport(logReport& record)
{
    record.setResultYn(resultOf(record));
    std::string line = QDateTime::currentDateTime().toString("yyyy/MM/dd_HH:mm:ss.zzz").toStdString();
    for (const std::string* column :
         {&record.strLogKind, &record.strRegion, &record.strBrand, &record.strUserType,  &record.strScene,
          &record.strBefore,  &record.respectYn, &record.resultYn, &record.headAuth,     &record.userAuth,
          &record.inputUrl,   &record.resStatus, &record.RespCode, &record.respMsg,      &record.serviceYn,
          &record.engDvcName, &record.Sums,      &record.mCode,    &record.downloadCode, &record.ext1,
          &record.ext2,       &record.ext3,      &record.comment})
        line += ", " + removeCommaAndTabs(*column);
    line += "\n";

    const QString folder = QString::fromStdString(FileUtils::homePath() + "/Applications/Vantello/logReport");
    QDir().mkpath(folder);
    QFile file(folder + "/API_Report.log");
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    if (isNew) file.write(QByteArray(kHeader) + "\n");
    file.write(line.data(), static_cast<qint64>(line.size()));
}
