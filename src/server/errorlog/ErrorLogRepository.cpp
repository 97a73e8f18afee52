#include "server/errorlog/ErrorLogRepository.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <typeindex>
#include <unordered_set>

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
    std::ofstream out(mPath, std::ios::binary | std::ios::app);
    if (out) {
        out << "[" << type << ",T:" << formatCurrentTime("%H:%M:%S") << "," << params << "]"
            << (type == "D:13" ? "[COMPLETE]" : "") << "\n";
        out.flush();
        out.close();
    }
    if (!out)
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
        if (mRequest.post(withoutLineBreaks(head))) removeSent(head.size());
        return;
    }
    mRequest.setArgument(_LastCode("D:0"));
    std::string text = "[D:0,T:" + formatCurrentTime("%H:%M:%S") + "]\n";
    __brdebug(kSendLevel, "sendInternal", "[LOG][API][OPEN][SEND] %s log_err_send : %s", mPath.c_str(), text.c_str());
    if (mRequest.post(std::move(text))) removeSent(0);
}

void ErrorLogRepository::removeSent(size_t count)
{
    const long long size = FileUtils::getStatSize(mPath.c_str());
    if (size <= static_cast<long long>(count)) {
        FileUtils::removeFile(mPath.c_str());
        return;
    }
    // The rest waits for the next upload; replaced in one step, so a failure keeps the whole log.
    const std::string all = FileUtils::readFile(mPath.c_str());
    QSaveFile rest(QString::fromStdString(mPath));
    const bool kept = all.size() > count && rest.open(QIODevice::WriteOnly) &&
                      rest.write(all.data() + count, static_cast<qint64>(all.size() - count)) ==
                          static_cast<qint64>(all.size() - count) &&
                      rest.commit();
    if (!kept)
        __brdebug(LOG_ERROR, "removeSent", "[LOG][API][SEND][ERROR] %s: the sent part stays in the log", mPath.c_str());
}
