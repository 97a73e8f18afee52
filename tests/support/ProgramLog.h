#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <string>

namespace testsupport {

// Everything a program started with this home folder logged so far, all its log files in name order.
inline std::string programLog(QString const& home)
{
    std::string all;
    const QDir folder(home + "/Applications/Vantello/log");
    for (const QString& name : folder.entryList({"*.log"}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) all += file.readAll().toStdString();
    }
    return all;
}

} // namespace testsupport
