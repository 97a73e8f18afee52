#pragma once

#include "program/RunningProcesses.h"

#include <QList>
#include <QString>
#include <QStringList>

// Whether the program may run beside the processes that run now: other copies of itself and its
// installer or uninstaller. Only the user's own processes count; between copies, the
// single-instance lock decides (it has one winner also when copies start at the same moment).
struct StartupGate {
    enum Action {
        Run,           // this start holds the single-instance lock
        DuplicatePage, // another instance holds it: only the duplicate-start page is shown
        Quit,          // another holds it and two or more other copies run, or the installer or
                       // uninstaller runs: end at once
    };

    // The user's processes that run the program's executable (this one among them).
    int copyCount = 0;
    // A process of the user named exactly like one of the installer names runs.
    bool installerRunning = false;
    Action action = Run;

    // "Uninstall <application>", and "<application without blanks>Installer" unless the program
    // was started by the installer (first argument "Installer").
    static QStringList installerNames(QString const& applicationName, QStringList const& arguments);
    // The gate for `processes` and the command-line `arguments` (after the program's path), for
    // the user `user`: copies run `programPath` (the program's executable), installers are named
    // after `applicationName`; `otherInstance`: another instance holds the single-instance lock.
    static StartupGate decide(QList<ProcessEntry> const& processes, QStringList const& arguments,
                              QString const& programPath, QString const& applicationName, long long user,
                              bool otherInstance);
};
