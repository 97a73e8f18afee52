#include "program/StartupGate.h"

#include <QFileInfo>
#include <QRegularExpression>

QStringList StartupGate::installerNames(QString const& applicationName, QStringList const& arguments)
{
    QStringList names{QStringLiteral("Uninstall ") + applicationName};
    if (arguments.value(0) != QStringLiteral("Installer")) {
        QString compact = applicationName;
        compact.remove(QRegularExpression(QStringLiteral("\\s+")));
        names.append(compact + QStringLiteral("Installer"));
    }
    return names;
}

StartupGate StartupGate::decide(QList<ProcessEntry> const& processes, QStringList const& arguments,
                                QString const& programPath, QString const& applicationName)
{
    StartupGate gate;
    const QStringList installers = installerNames(applicationName, arguments);
    const QString programName = QFileInfo(programPath).fileName();
    for (const ProcessEntry& process : processes) {
        if (process.name == programName && (process.path.isEmpty() || process.path == programPath)) ++gate.copyCount;
        if (installers.contains(process.name)) gate.installerRunning = true;
    }
    if (gate.copyCount > 2 || gate.installerRunning)
        gate.action = Quit;
    else if (gate.copyCount == 2)
        gate.action = DuplicatePage;
    return gate;
}
