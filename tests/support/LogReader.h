#pragma once

#include "core/log/Log.h"

#include <QDir>
#include <QFile>

#include <string>

namespace testsupport {

// Everything the log wrote so far, all files of the log folder in name order.
inline std::string readLog()
{
    initLogger();
    std::string all;
    QDir dir(gLogPath);
    for (const QString& name : dir.entryList({"*.log"}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) all += file.readAll().toStdString();
    }
    return all;
}

// Removes every log file, so a test sees only its own lines.
inline void clearLog()
{
    initLogger();
    QDir dir(gLogPath);
    for (const QString& name : dir.entryList({"*.log"}, QDir::Files))
        dir.remove(name);
}

} // namespace testsupport
