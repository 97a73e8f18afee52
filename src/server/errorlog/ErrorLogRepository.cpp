#include "server/errorlog/ErrorLogRepository.h"

#include "core/file/FileUtils.h"
#include "core/file/PrivateFolder.h"
#include "core/log/Log.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <typeindex>
#include <unordered_set>

#include <sys/file.h>

using namespace errorlog;

namespace {

constexpr int kSendLevel = LOG_QE_RS_DETAIL | LOG_DEBUG;

// The argument kinds whose values the upload body takes over.
bool isCopiedToUpload(IArgument const& argument)
{
    static const std::unordered_set<std::type_index> kinds{
        typeid(_UserType),      typeid(_Brand),         typeid(_UserID),
        typeid(_DeviceName),    typeid(_DeviceMCode),   typeid(_OldSwVersion),
        typeid(_OldMapVersion), typeid(_NewMapVersion), typeid(_NewSwVersion)};
    return kinds.count(typeid(argument)) != 0;
}

std::string withoutLineBreaks(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\0' || c == '\n' || c == '\r'; }),
               text.end());
    return text;
}

} // namespace

const std::string& ErrorLogRepository::errorLogPath()
{
    static const std::string path = FileUtils::appDataPath() + "/error_log1.log";
    return path;
}

ErrorLogRepository::ErrorLogRepository(std::string path) : mPath(std::move(path)) {}

void ErrorLogRepository::add(ErrorLog const& record)
{
    parse(record);
    std::string type = record.typeString();
    std::string params = record.paramsString();
    __brdebug(LOG_DEBUG, "add", "[LOG][API][ADD] type: %s, params: %s", type.c_str(), params.c_str());
    mHandler.post([this, type = std::move(type), params = std::move(params)] { addInternal(type, params); }, -1);
}

void ErrorLogRepository::parse(ErrorLog const& record)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRequest.setArgument(_LastCode(record.typeString()));
    for (const auto& argument : record.arguments)
        if (isCopiedToUpload(*argument)) mRequest.setArgument(*argument);
}

void ErrorLogRepository::addInternal(std::string const& type, std::string const& params)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const std::string line = "[" + type + ",T:" + formatCurrentTime("%H:%M:%S") + "," + params + "]" +
                             (type == "D:13" ? "[COMPLETE]" : "") + "\n";
    // The records name the user's account: the file is the user's alone.
    const FileDescriptor fd = PrivateFolder::appendFileAt(mPath);
    QFile out;
    if (!fd.isOpen() || !out.open(fd.get(), QIODevice::WriteOnly | QIODevice::Append, QFileDevice::DontCloseHandle) ||
        out.write(line.data(), static_cast<qint64>(line.size())) != static_cast<qint64>(line.size()) || !out.flush())
        __brdebug(LOG_ERROR, "addInternal", "[LOG][API][OPEN][PATH] %s writeFile open Exception: %s", mPath.c_str(),
                  std::strerror(errno));
}

void ErrorLogRepository::send()
{
    __brdebug(LOG_INFO, "send", "[LOG][API] send");
    mHandler.post([this] { sendInternal(); }, -1);
}

void ErrorLogRepository::sendInternal()
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string head;
    QFile file(QString::fromStdString(mPath));
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly)) head = file.read(MAX_UPLOAD_BYTES).toStdString();
        if (!file.isOpen() || file.error() != QFileDevice::NoError) {
            __brdebug(LOG_INFO, "sendInternal", "[LOG][API][OPEN][SEND][ERROR] %s readFile open Exception: %s",
                      mPath.c_str(), file.errorString().toUtf8().constData());
            return;
        }
        // A longer log goes in parts: this one ends with its last whole line where it has one.
        if (!file.atEnd()) {
            const size_t lineEnd = head.rfind('\n');
            if (lineEnd != std::string::npos) head.resize(lineEnd + 1);
        }
        file.close();
    }

    if (!head.empty()) {
        __brdebug(kSendLevel, "sendInternal", "[LOG][API][OPEN][SEND] %s og_err_send : %s", mPath.c_str(),
                  head.c_str());
        if (mRequest.post(withoutLineBreaks(head))) removeSent(head);
        return;
    }
    mRequest.setArgument(_LastCode("D:0"));
    std::string text = "[D:0,T:" + formatCurrentTime("%H:%M:%S") + "]\n";
    __brdebug(kSendLevel, "sendInternal", "[LOG][API][OPEN][SEND] %s log_err_send : %s", mPath.c_str(), text.c_str());
    if (mRequest.post(std::move(text))) removeSent({});
}

void ErrorLogRepository::removeSent(std::string const& sent)
{
    QFile file(QString::fromStdString(mPath));
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        if (file.exists())
            __brdebug(LOG_ERROR, "removeSent", "[LOG][API][SEND][ERROR] %s: the sent part stays in the log: %s",
                      mPath.c_str(), file.errorString().toUtf8().constData());
        else
            FileUtils::removeFile(mPath.c_str());
        return;
    }
    // The self-update program appends to the same file. The file is shortened in place, so lines
    // appended at any time land behind the rest and move with it; a writer that takes the lock
    // waits until the cut is done. Released when the file closes.
    flock(file.handle(), LOCK_EX);
    if (file.read(static_cast<qint64>(sent.size())).toStdString() != sent) {
        __brdebug(LOG_ERROR, "removeSent", "[LOG][API][SEND][ERROR] %s changed during the upload: kept as it is",
                  mPath.c_str());
        return;
    }
    qint64 readAt = static_cast<qint64>(sent.size());
    qint64 writeAt = 0;
    // Until the end as it is now, also what was appended since the last read.
    while (readAt > writeAt) {
        const QByteArray chunk = file.seek(readAt) ? file.read(static_cast<qint64>(MAX_UPLOAD_BYTES)) : QByteArray();
        if (chunk.isEmpty()) break;
        if (!file.seek(writeAt) || file.write(chunk) != chunk.size()) {
            // What is behind the written part is still whole: some lines may be sent twice, none is lost.
            __brdebug(LOG_ERROR, "removeSent", "[LOG][API][SEND][ERROR] %s: %s", mPath.c_str(),
                      file.errorString().toUtf8().constData());
            return;
        }
        readAt += chunk.size();
        writeAt += chunk.size();
    }
    if (writeAt == 0 && (readAt > 0 || file.size() == 0) && file.error() == QFileDevice::NoError)
        FileUtils::removeFile(mPath.c_str());
    else if (file.error() != QFileDevice::NoError || (readAt > writeAt && !file.resize(writeAt)))
        __brdebug(LOG_ERROR, "removeSent", "[LOG][API][SEND][ERROR] %s: %s", mPath.c_str(),
                  file.errorString().toUtf8().constData());
}
