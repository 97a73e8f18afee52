/*
 * Appends log lines to one file per hour in the user's log folder and echoes them through qDebug.
 * The two text entries share one path: the flag bits and switches give a level, a line that is
 * switched off ends there, and the rest get a time and file name before being appended under the
 * entry's own lock. The first line that passes settles the folder, and the first one through
 * __logutil_log also removes old files. The switches are plain globals read on each call, so a
 * change applies from the next line on.
 */
#include "core/log/Log.h"

#include "core/file/FileUtils.h"
#include "core/file/PrivateFolder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <locale>
#include <mutex>
#include <sstream>
#include <thread>

QString gLogPath;
// These switches act twice: getLogLevel() uses them to choose among several flag bits, and
// isDropped() to discard the chosen level.
bool gLogInfoEnable = true;
bool gDebugLogEnable = false;
bool gDebugLogEnableQE = false;
bool gDebugLogEnableQE_Detail = false;
bool gDebugInfFolder = false;

namespace {

constexpr int kMessageBufferSize = 4096;

// Set by the first failed open and not reset here, so later lines go to the alternative file name.
std::atomic<bool> sOpenFailed{false};
std::once_flag sLogPathOnce;
std::once_flag sRetentionOnce;
// One lock per text entry: lines of the same entry keep their order, while the two entries do not
// wait for each other.
std::mutex sMainLock;
std::mutex sQmlLock;
LogClock sClock;

QDateTime now()
{
    return sClock ? sClock() : QDateTime::currentDateTime();
}

const char* levelTag(int level)
{
    switch (level) {
    case LOG_FATAL: return "[LOG_FATAL]";
    case LOG_ERROR: return "[LOG_ERROR]";
    case LOG_WARN: return "[LOG_WARN]";
    case LOG_INFO: return "[LOG_INFO]";
    case LOG_QE_RQ: return "[LOG_QE_RQ]";
    case LOG_QE_RS: return "[LOG_QE_RS]";
    case LOG_QE_RS_ERR: return "[LOG_QE_RS_ERR]";
    case LOG_QE_RS_DETAIL: return "[LOG_QE_RS_DETAIL]";
    default: return "[LOG_DEBUG]";
    }
}

bool isDropped(int level)
{
    // Fatal, error and warning levels fall to the default, so no switch silences them.
    switch (level) {
    case LOG_DEBUG: return !gDebugLogEnable;
    case LOG_INFO: return !gLogInfoEnable;
    case LOG_QE_RQ:
    case LOG_QE_RS:
    case LOG_QE_RS_ERR: return !gDebugLogEnableQE;
    case LOG_QE_RS_DETAIL: return !gDebugLogEnableQE_Detail;
    default: return false;
    }
}

bool isWritten(int level)
{
    switch (level) {
    case LOG_INFO:
    case LOG_DEBUG:
    case LOG_QE_RQ:
    case LOG_QE_RS:
    case LOG_QE_RS_ERR:
    case LOG_QE_RS_DETAIL: return true;
    default: return level < LOG_INFO;
    }
}

QString logFileName(const QDateTime& time)
{
    QString name = QCoreApplication::applicationName() + " " + time.toString("yyyy_MM_dd-hh") + ".log";
    // After a failed open, a name ending in "13.log" becomes "13.log.log", which gives logging a
    // second file to try.
    if (sOpenFailed) name += ".log";
    return name;
}

void ensureLogPath()
{
    // A folder set before the first line is kept. The check runs once, so clearing gLogPath later
    // does not bring the default back.
    std::call_once(sLogPathOnce, [] {
        if (gLogPath.isEmpty()) initLogger();
    });
}

std::string threadText()
{
    std::ostringstream out;
    // The classic locale keeps a global locale from putting digit grouping into the thread id.
    out.imbue(std::locale::classic());
    out << std::this_thread::get_id();
    return out.str();
}

// Appends one line in a single open-append-close cycle; false when the file cannot be opened. The
// lines hold what the user typed: the folder and its files are the user's alone.
bool appendLine(const QString& fileName, const QByteArray& line)
{
    const PrivateFolder folder(QFile::encodeName(gLogPath).toStdString());
    const FileDescriptor fd = folder.appendFile(QFile::encodeName(fileName).toStdString());
    // Declared after fd and so destroyed before it: the buffered line is flushed while the
    // descriptor is still open. DontCloseHandle leaves closing to fd.
    QFile file;
    if (!fd.isOpen() || !file.open(fd.get(), QIODevice::WriteOnly | QIODevice::Append, QFileDevice::DontCloseHandle)) {
        sOpenFailed = true;
        return false;
    }
    file.write(line);
    return true;
}

void formatInto(char (&buffer)[kMessageBufferSize], const char* format, va_list args)
{
    // The array reference keeps sizeof at 4096; a bare pointer would give the pointer's size.
    // Longer messages are cut to 4095 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
}

void setSwitch(bool& flag, bool enable, const char* function, const char* name)
{
    // Set before the notice is logged, so the new state already applies to that notice.
    flag = enable;
    __brdebug(LOG_INFO, function, "[SYSTEM] %s %s", name, enable ? "true" : "false");
}

struct LineStamp {
    int level = 0;
    QString timeText;
    QString fileName;
};

// Resolves the level and takes time and file name; false when the switches drop the line.
bool stampLine(int flags, LineStamp& stamp)
{
    stamp.level = getLogLevel(flags);
    if (isDropped(stamp.level)) return false;
    // One reading serves both texts: a line stamped 13:59:59.999 goes to the 13 file even when it
    // is written after 14:00.
    const QDateTime time = now();
    stamp.timeText = time.toString("yyyy/MM/dd hh:mm:ss.zzz");
    stamp.fileName = logFileName(time);
    ensureLogPath();
    return true;
}

// Appends the line (when its level is one that is written) and echoes it, under the entry's lock.
void writeLine(std::mutex& entryLock, const LineStamp& stamp, const QByteArray& line, const std::function<void()>& echo)
{
    std::lock_guard<std::mutex> lock(entryLock);
    // A level that is not written still opens the file and appends nothing, and the echo depends
    // on that open. The echo runs under the lock, so it must not log through the same entry:
    // std::mutex is not recursive.
    if (appendLine(stamp.fileName, isWritten(stamp.level) ? line : QByteArray())) echo();
}

} // namespace

void setLogClock(LogClock clock)
{
    // An empty function brings the system clock back. The clock is read without a lock, so set it
    // before other threads log.
    sClock = std::move(clock);
}

// Reduces combined flags to one level; enabled switches come first, severity second. LOG_INFO |
// LOG_ERROR gives LOG_INFO while info is on, and LOG_ERROR, which is not dropped, while it is off.
int getLogLevel(int flags)
{
    if (gDebugLogEnableQE) {
        if (flags & LOG_QE_RQ) return LOG_QE_RQ;
        if (flags & LOG_QE_RS) return LOG_QE_RS;
        if (flags & LOG_QE_RS_ERR) return LOG_QE_RS_ERR;
    }
    if ((flags & LOG_QE_RS_DETAIL) && gDebugLogEnableQE_Detail) return LOG_QE_RS_DETAIL;
    if ((flags & LOG_INFO) && gLogInfoEnable) return LOG_INFO;
    if ((flags & LOG_DEBUG) && gDebugLogEnable) return LOG_DEBUG;
    if (flags & LOG_FATAL) return LOG_FATAL;
    if (flags & LOG_ERROR) return LOG_ERROR;
    // Info or debug gets here only with its switch off; returning it lets isDropped() discard the
    // line.
    if (flags & (LOG_WARN | LOG_INFO | LOG_DEBUG)) {
        if (flags & LOG_WARN) return LOG_WARN;
        if (flags & LOG_INFO) return LOG_INFO;
        return LOG_DEBUG;
    }
    // Likewise for request bits whose switch is off, when no ordinary level came with them.
    for (int bit : {LOG_QE_RQ, LOG_QE_RS, LOG_QE_RS_ERR, LOG_QE_RS_DETAIL})
        if (flags & bit) return bit;
    return flags;
}

void initLogger()
{
    // Other threads may be logging: an unchanged folder is not written, so none of them reads
    // the text while it is replaced.
    const QString path = QString::fromStdString(FileUtils::homePath()) + "/Applications/Vantello/log";
    if (gLogPath != path) gLogPath = path;
}

void __qbrdebug(int level, const char* format, ...)
{
    char buffer[kMessageBufferSize] = {};
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    // The finished text is passed on as data, so a percent sign in it is not expanded again.
    __qmllogutil_log(level, buffer);
}

void __logutil_log(int flags, const char* function, const char* text)
{
    LineStamp stamp;
    if (!stampLine(flags, stamp)) return;
    const std::string thread = threadText();
    // Must follow stampLine(), which makes sure gLogPath is set. Threads arriving meanwhile wait
    // until the removal is done.
    std::call_once(sRetentionOnce, [] { removeOverdueLogs(gLogPath, 3); });

    const QByteArray tag = levelTag(stamp.level);
    const QByteArray line =
        stamp.timeText.toUtf8() + QByteArray::fromStdString(thread) + tag + function + " " + text + "\n";
    writeLine(sMainLock, stamp, line, [&] {
        qDebug() << stamp.timeText << QString::fromStdString(thread) << tag.constData() << function << " " << text;
    });
}

void __qmllogutil_log(int flags, const char* text)
{
    LineStamp stamp;
    if (!stampLine(flags, stamp)) return;
    const QByteArray tag = levelTag(stamp.level);
    const QByteArray line = stamp.timeText.toUtf8() + tag + text + "\n";
    writeLine(sQmlLock, stamp, line, [&] { qDebug() << stamp.timeText << tag.constData() << text; });
}

void removeOverdueLogs(QString folder, int days)
{
    const QDateTime current = now();
    QDir dir(folder);
    for (const QString& name : dir.entryList({"*.log"}, QDir::Files)) {
        // The stamp takes 13 characters and ".log" 4, so a shorter name cannot hold both.
        if (name.size() <= 16) continue;
        const QDateTime stamp = QDateTime::fromString(name.right(17), "yyyy_MM_dd-hh'.log'");
        // Age counts from the hour in the name, not the file's own time: with 3 days,
        // "2024_05_01-13.log" goes once 13:00 on 4 May has passed. Names without a valid stamp are
        // kept.
        if (stamp.isValid() && stamp.addDays(days) < current) QFile::remove(dir.filePath(name));
    }
}

void setLogInfoEnable(bool enable)
{
    setSwitch(gLogInfoEnable, enable, "setLogInfoEnable", "gLogInfoEnable");
}

void setDebugLogEnable(bool enable)
{
    setSwitch(gDebugLogEnable, enable, "setDebugLogEnable", "gDebugLogEnable");
}

void setDebugLogEnableQE(bool enable)
{
    setSwitch(gDebugLogEnableQE, enable, "setDebugLogEnableQE", "gDebugLogEnableQE");
}

void setDebugLogEnableQE_Detail(bool enable)
{
    setSwitch(gDebugLogEnableQE_Detail, enable, "setDebugLogEnableQE_Detail", "gDebugLogEnableQE_Detail");
}

void setDebugInfFolder(bool enable)
{
    setSwitch(gDebugInfFolder, enable, "setDebugInfFolder", "gDebugInfFolder");
}

bool getDebugLogEnable()
{
    return gDebugLogEnable;
}

bool getDebugInfFilder()
{
    return gDebugInfFolder;
}

const char* getErrCode(http::ErrorCode code)
{
    // Indexed by the numeric error code, so the order must follow http::ErrorCode. The 17 names
    // cover 0 to 16: code 8 gives "[OPERATION_TIMEDOUT]", code 17 the fallback.
    static const char* const kNames[] = {
        "[OK]",
        "[CONNECTION_FAILURE]",
        "[EMPTY_RESPONSE]",
        "[HOST_RESOLUTION_FAILURE]",
        "[INTERNAL_ERROR]",
        "[INVALID_URL_FORMAT]",
        "[NETWORK_RECEIVE_ERROR]",
        "[NETWORK_SEND_FAILURE]",
        "[OPERATION_TIMEDOUT]",
        "[PROXY_RESOLUTION_FAILURE]",
        "[SSL_CONNECT_ERROR]",
        "[SSL_LOCAL_CERTIFICATE_ERROR]",
        "[SSL_REMOTE_CERTIFICATE_ERROR]",
        "[SSL_CACERT_ERROR]",
        "[GENERIC_SSL_ERROR]",
        "[UNSUPPORTED_PROTOCOL]",
        "[REQUEST_CANCELLED]",
    };
    const int index = static_cast<int>(code);
    if (index < 0 || index >= static_cast<int>(std::size(kNames))) return "UNKNOWN_ERROR";
    return kNames[index];
}

std::string formatCurrentTime(std::string const& format)
{
    const std::time_t seconds = static_cast<std::time_t>(now().toSecsSinceEpoch());
    std::tm local{};
    // localtime_r fills the caller's struct, where localtime would share one buffer between
    // threads.
    localtime_r(&seconds, &local);
    char buffer[80] = {};
    // Zero means that the result was empty or did not fit into 79 characters plus the terminator;
    // the buffer is then unspecified, so empty text is returned.
    if (std::strftime(buffer, sizeof buffer, format.c_str(), &local) == 0) return {};
    return buffer;
}
