#pragma once

#include <QList>
#include <QString>

// One running process: its id, the file name of its executable (no folder), the executable's path
// (empty when it cannot be read, as for another user's process) and the user it runs for (its real
// user id; -1 when unknown).
struct ProcessEntry {
    int pid = 0;
    QString name;
    QString path;
    long long user = -1;
};

// The running processes, in the order the system lists them, after a wait of one second (made
// in every case, so that a copy that is ending has gone).
QList<ProcessEntry> runningProcesses();

// The processes of the process folder `procRoot` ("/proc"), at once. The name is the file name
// of the executable the process runs (not the kernel's short name, cut at 15 characters); when
// that link cannot be read, its short name. The command line is never read: any process chooses
// its own first argument.
QList<ProcessEntry> listProcesses(QString const& procRoot);
