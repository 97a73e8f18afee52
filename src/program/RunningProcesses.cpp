#include "program/RunningProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace {

// The path of a process's executable as the process folder shows it; a program file replaced
// while it runs shows " (deleted)" after its path.
QString executablePath(QString const& folder)
{
    QString path = QFile::symLinkTarget(folder + QStringLiteral("/exe"));
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted)) path.chop(deleted.size());
    return path;
}

// Without a readable executable link: the kernel's short name.
QString shortName(QString const& folder)
{
    QFile name(folder + QStringLiteral("/comm"));
    if (name.open(QIODevice::ReadOnly)) return QString::fromLocal8Bit(name.readAll()).trimmed();
    return QString();
}

// The real user id of the "Uid:" line of "status"; -1 when it cannot be read.
long long userOf(QString const& folder)
{
    QFile status(folder + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        bool number = false;
        const long long user = line.mid(4).simplified().split(' ').value(0).toLongLong(&number);
        return number ? user : -1;
    }
    return -1;
}

// A process that has ended and waits for its parent (a zombie, state Z or X after the name in
// "stat") runs nothing: its executable link is gone and its short name would count it.
bool hasEnded(QString const& folder)
{
    QFile status(folder + QStringLiteral("/stat"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = status.readAll();
    const int nameEnd = line.lastIndexOf(')');
    const char state = nameEnd >= 0 && nameEnd + 2 < line.size() ? line.at(nameEnd + 2) : ' ';
    return state == 'Z' || state == 'X';
}

} // namespace

QList<ProcessEntry> listProcesses(QString const& procRoot)
{
    QList<ProcessEntry> processes;
    const QDir root(procRoot);
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number) continue;
        const QString folder = root.filePath(entry);
        if (hasEnded(folder)) continue;
        const QString path = executablePath(folder);
        const QString name = path.isEmpty() ? shortName(folder) : QFileInfo(path).fileName();
        // A process that ended while the folder was read has no name left.
        if (!name.isEmpty()) processes.append({pid, name, path, userOf(folder)});
    }
    return processes;
}

QList<ProcessEntry> runningProcesses()
{
    QList<ProcessEntry> processes = listProcesses(QStringLiteral("/proc"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return processes;
}
