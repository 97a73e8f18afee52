#pragma once

#include "program/RunningProcesses.h"

#include <QList>
#include <QString>
#include <QStringList>

// Whether the program may run beside the processes that run now: other copies of itself and its
// installer or uninstaller.
struct StartupGate {
    enum Action {
        Run,           // no other copy
        DuplicatePage, // one other copy: only the duplicate-start page is shown
        Quit,          // two or more other copies, or the installer or uninstaller runs: end at once
    };

    // Processes that run the program's executable (this one among them): named exactly like its
    // file, at its path (a process whose path cannot be read counts by its name).
    int copyCount = 0;
    // A process named exactly like one of the installer names runs.
    bool installerRunning = false;
    Action action = Run;

    // "Uninstall <application>", and "<application without blanks>Installer" unless the program
    // was started by the installer (first argument "Installer").
    static QStringList installerNames(QString const& applicationName, QStringList const& arguments);
    // The gate for `processes` and the command-line `arguments` (after the program's path): copies
    // run `programPath` (the program's executable), installers are named after `applicationName`.
    static StartupGate decide(QList<ProcessEntry> const& processes, QStringList const& arguments,
                              QString const& programPath, QString const& applicationName);
};
