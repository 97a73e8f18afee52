/*
 * Counts the user's own copies and looks for installer names in a given process list, then picks
 * one of three actions from the two findings and the lock's state.
 */
#include "program/StartupGate.h"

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
                                QString const& programPath, QString const& applicationName, long long user,
                                bool otherInstance)
{
    StartupGate gate;
    const QStringList installers = installerNames(applicationName, arguments);
    for (const ProcessEntry& process : processes) {
        // Another user's processes, whatever they are named, say nothing of this user's program.
        if (process.user != user) continue;
        if (!process.path.isEmpty() && process.path == programPath) ++gate.copyCount;
        if (installers.contains(process.name)) gate.installerRunning = true;
    }
    // copyCount includes this process: while another instance holds the lock, a count of 2 shows
    // the duplicate page and a count of 3 quits. Without another instance, copies alone do not
    // stop the start.
    if (gate.installerRunning || (otherInstance && gate.copyCount > 2))
        gate.action = Quit;
    else if (otherInstance)
        gate.action = DuplicatePage;
    return gate;
}
