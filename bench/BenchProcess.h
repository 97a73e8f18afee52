#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

// Runs a tool to its end in `folder` (the current one when empty), its errors shown and its
// output kept in `output` when given; false when it could not run or failed.
inline bool runTool(const QString& program, const QStringList& arguments, const QString& folder = {},
                    QByteArray* output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return false;
    }
    if (output) *output = process.readAllStandardOutput();
    return true;
}
