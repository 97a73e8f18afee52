/*
 * Answers questions about the system's version: a code that can be set, Qt's product version, and
 * labelled lines made from the release file. run takes a copy of the file's path, reads the fields
 * into a map and writes those it finds. Code and path are shared by the whole process, so the
 * first is atomic and the second is kept under a mutex.
 */
#include "platform_shims/apple/SwVers.h"

#include <QFile>
#include <QSysInfo>
#include <QTextStream>

#include <atomic>
#include <map>
#include <mutex>

namespace apple {
namespace {

constexpr int kLaterThanTenCode = 18;

std::atomic<int> sVersionCode{kLaterThanTenCode};
std::mutex sReleaseFileLock;
std::string sReleaseFile = "/etc/os-release";

std::string releaseFile()
{
    std::lock_guard<std::mutex> lock(sReleaseFileLock);
    return sReleaseFile;
}

// KEY=value lines of an os-release file; values may be quoted.
std::map<QString, QString> readRelease(QFile& file)
{
    std::map<QString, QString> fields;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const int equals = line.indexOf('=');
        // Skips comments, lines without "=" (-1) and lines with nothing before it (0).
        if (line.startsWith('#') || equals <= 0) continue;
        QString value = line.mid(equals + 1);
        // The size test keeps a lone quote mark from counting as both ends of a pair.
        if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')) && value.endsWith(value[0]))
            value = value.mid(1, value.size() - 2);
        fields[line.left(equals)] = value;
    }
    return fields;
}

} // namespace

int SwVers::macVersionCode()
{
    return sVersionCode;
}

std::string SwVers::productVersion()
{
    return QSysInfo::productVersion().toStdString();
}

bool SwVers::run(std::string& output)
{
    // Cleared first, so a file that cannot be opened leaves the output empty.
    output.clear();
    QFile file(QString::fromStdString(releaseFile()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const std::map<QString, QString> fields = readRelease(file);
    QString text;
    // A key the file lacks gives no line at all.
    const auto line = [&](const char* label, const char* key) {
        const auto it = fields.find(key);
        if (it != fields.end()) text += QString(label) + ":\t" + it->second + "\n";
    };
    line("ProductName", "NAME");
    line("ProductVersion", "VERSION_ID");
    line("BuildVersion", "BUILD_ID");
    output = text.toStdString();
    return true;
}

void SwVers::setVersionCode(int code)
{
    sVersionCode = code;
}

void SwVers::setReleaseFile(std::string const& path)
{
    std::lock_guard<std::mutex> lock(sReleaseFileLock);
    sReleaseFile = path;
}

} // namespace apple
