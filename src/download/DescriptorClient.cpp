// The download descriptor: its request, the reload of a moved descriptor, the parse into the
// process-wide INFFileData, the dealer variant, the download folder and the sizes.
#include "download/DescriptorClient.h"
#include "catalogue/DescriptorKeys.h"
#include "catalogue/DoubleCompressedTable.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/ApplicationContext.h"
#include "domain/AsciiCase.h"
#include "domain/CSubRegion.h"
#include "download/DownloadCollaborators.h"
#include "download/IAutoDownloadItem.h"
#include "server/ApiSession.h"
#include "server/ReplyJson.h"
#include "server/ServerCodes.h"

#include <algorithm>
#include <optional>

using namespace infkey;
using replyjson::Json;

namespace {

constexpr int RESULT_OK = 200;
constexpr int RESULT_UNREADABLE = 905;
constexpr int RESULT_REFUSED = 9003;
constexpr int RESP_MOVED = 9004;
// Reload requests one fetch may make after a moved descriptor.
constexpr int RELOAD_BUDGET = 5;
// The zip format numbers the parts of a split archive in 16 bits.
constexpr int MAX_ARCHIVE_PARTS = 65535;
// Stands for the Authorization value in log lines.
constexpr char MASKED[] = "****";

bool isRefusal(int code)
{
    return (code >= 9001 && code <= RESP_MOVED) || code == 9999;
}

std::string withoutLineFeeds(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

http::Response getDescriptor(const std::string& url, std::chrono::milliseconds timeout)
{
    return apiSession(url, timeout, true).get();
}

// What the top level of a reply says, or the result code that refuses it.
struct ReplyHead {
    int failure = 0; // 0 when the reply is readable
    std::string respCode;
    std::string respMsg;
};

// The log prefixes of one caller's reply checks.
struct HeadTexts {
    const char* error;      // "<prefix> url(%s) ..." for parse, null root and respCode
    const char* respMsgErr; // the same for an empty respMsg
};

ReplyHead readReplyHead(const std::string& body, const std::string& shortUrl, const HeadTexts& texts)
{
    ReplyHead head;
    const replyjson::Document document =
        replyjson::open(body, {__func__, std::string(texts.error) + " url(" + shortUrl + ")", LOG_ERROR, LOG_ERROR});
    if (!document.parsed || document.isNull()) {
        head.failure = document.parsed ? RESULT_REFUSED : RESULT_UNREADABLE;
        return head;
    }
    try {
        if (!document.value.is_object()) throw replyjson::ReplyTypeError("the root is not an object");
        const Json code = replyjson::member(document.value, "respCode");
        const Json message = replyjson::member(document.value, "respMsg");
        head.respCode = code.is_null() ? std::string() : replyjson::memberString(document.value, "respCode");
        head.respMsg = message.is_null() ? std::string() : replyjson::memberString(document.value, "respMsg");
    } catch (const replyjson::ReplyTypeError& e) {
        __brdebug(LOG_ERROR, __func__, "%s url(%s) unexpected JSON type: %s", texts.error, shortUrl.c_str(), e.what());
        head.failure = RESULT_UNREADABLE;
        return head;
    }
    if (head.respCode.empty()) {
        __brdebug(LOG_ERROR, __func__, "%s url(%s) respCode empty", texts.error, shortUrl.c_str());
        head.failure = RESULT_REFUSED;
    } else if (head.respMsg.empty()) {
        __brdebug(LOG_ERROR, __func__, "%s url(%s) respMsg empty", texts.respMsgErr, shortUrl.c_str());
        head.failure = RESULT_REFUSED;
    }
    return head;
}

const HeadTexts FETCH_TEXTS{"[VTL_003][DOWNLOAD][URL][INF][ERROR]", "[VTL_003][REQUEST][URL][INF][ERROR]"};
const HeadTexts RELOAD_TEXTS{"[VTL_003][INF][RELOAD][URL][ERROR]", "[VTL_003][INF][RELOAD][URL][ERROR]"};

// The value text of `key` in `object`: its compact JSON with every double quote removed, "null"
// when it is missing. An object or an array is not a value.
std::string valueText(const Json& object, const char* key)
{
    const Json value = replyjson::member(object, key);
    if (value.is_object() || value.is_array())
        throw replyjson::ReplyTypeError(std::string("member \"") + key + "\" is a " + value.type_name());
    return replyjson::text(value);
}

// Which null check a value text fails: exactly "null", or "null" in another case.
enum class NullCheck { Passed, Null, Error };

NullCheck checkNull(const std::string& text)
{
    if (text == "null") return NullCheck::Null;
    if (domain::asciiLower(text) == "null") return NullCheck::Error;
    return NullCheck::Passed;
}

// The value text, empty when it fails a null check.
std::string optionalText(const Json& object, const char* key)
{
    std::string text = valueText(object, key);
    return checkNull(text) == NullCheck::Passed ? text : std::string();
}

// A value that must be a JSON string when it is there: upper-cased, empty when missing or null.
std::string upperStringText(const Json& object, const char* key)
{
    const Json value = replyjson::member(object, key);
    if (value.is_null()) return {};
    if (!value.is_string())
        throw replyjson::ReplyTypeError(std::string("member \"") + key + "\" is a " + value.type_name());
    return domain::asciiUpper(optionalText(object, key));
}

// Reads the required values of one JSON object; the first that fails writes its log line.
class RequiredValues {
public:
    // `line` is the log prefix up to the key, with one %s for the vehicle name.
    RequiredValues(const Json& object, const char* line, std::string vehicleName)
        : mObject(object), mLine(line), mVehicleName(std::move(vehicleName))
    {
    }

    // The value text of `key`, or nothing (logged) when it is null in any case. `errorOnly` words
    // both failures as "error".
    std::optional<std::string> take(const char* key, bool errorOnly = false)
    {
        std::string text = valueText(mObject, key);
        const NullCheck check = checkNull(text);
        if (check == NullCheck::Passed) return text;
        const std::string format =
            std::string(mLine) + key + (check == NullCheck::Null && !errorOnly ? " null" : " error");
        __brdebug(LOG_ERROR, "requestINFFileParser", format.c_str(), mVehicleName.c_str());
        return std::nullopt;
    }

private:
    const Json& mObject;
    const char* mLine;
    std::string mVehicleName;
};

constexpr char PARSE_ERROR[] = "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] vehicle(%s) ";
constexpr char FILE_ERROR[] = "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] vehicle(%s) sFile.";

// Global pairs read from the environment, required ones in the order they are tested.
struct EnvironmentKey {
    const char* json;
    const char* key;
};
const EnvironmentKey REQUIRED_ENVIRONMENT[] = {
    {"modelPrefix", MODEL_PREFIX},     {"commonPrefix", COMMON_PREFIX_V5}, {"downloadPrefix", DOWNLOAD_PREFIX},
    {"updateVersion", UPDATE_VERSION}, {"downloadFileCnt", DN_FILE_CNT},   {"downloadFileSize", DN_FILE_SIZE},
    {"destRootPath", MODEL_ROOT_URL},  {"downloadRootPath", ROOT_URL},
};

// The pairs of one file record in the order they are stored; nothing when a required value failed.
std::optional<INFFileData::Record> readFileRecord(const Json& file, const std::string& vehicleName, bool online)
{
    RequiredValues values(file, FILE_ERROR, vehicleName);
    INFFileData::Record record;
    auto required = [&](const char* json, const char* key) {
        std::optional<std::string> text = values.take(json);
        if (text) record.emplace_back(key, *text);
        return text.has_value();
    };
    if (!required("version", AG_VER) || !required("error", ERROR_TEXT) || !required("filePath", FILEINFO_PATH))
        return std::nullopt;
    record.back().second += "/";
    std::string destPath = optionalText(file, "destPath");
    record.emplace_back(DEST_PATH, INFFileData::replaceAll(destPath, "//", "/"));
    if (!required("fileName", AG_FILENAME) || !required("fileSize", AG_FILESIZE) || !required("fileCrc", AG_FILECRC) ||
        !required("zipFileCnt", AG_NUMSPAN) || !required("zipFileFirstName", AG_ZIPNAME) ||
        !required("zipFileLastName", AG_LASTNAME) || !required("zipFileSize", AG_ZIPSIZE))
        return std::nullopt;
    record.emplace_back(AG_REGION, online ? upperStringText(file, "region") : std::string());
    record.emplace_back(AG_SUB_REGION, online ? upperStringText(file, "subRegion") : std::string());
    return record;
}

std::string valueOf(const INFFileData::Record& record, const char* key)
{
    for (const auto& pair : record)
        if (pair.first == key) return pair.second;
    return {};
}

// A part count that no archive can have: more parts than the archive has bytes, or more than the
// zip format numbers. No later loop may run over it.
bool hasAbsurdPartCount(const INFFileData::Record& record, const std::string& vehicleName)
{
    const int parts = INFFileData::readInt32(valueOf(record, AG_NUMSPAN));
    const long long bytes = INFFileData::readSize(valueOf(record, AG_ZIPSIZE));
    if (parts <= 0 || (parts <= MAX_ARCHIVE_PARTS && parts <= bytes)) return false;
    __brdebug(LOG_ERROR, "requestINFFileParser",
              "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] vehicle(%s) sFile.zipFileCnt %d out of range for %s (%lld bytes)",
              vehicleName.c_str(), parts, logtext::lastFileName(valueOf(record, AG_FILENAME)).c_str(), bytes);
    return true;
}

// The destination of a double-compressed package: '/' separators only and a '/' in front.
void normaliseDoubleCompressed(INFFileData::Record& record)
{
    for (auto& pair : record) {
        if (pair.first != DEST_PATH) continue;
        std::string& destPath = pair.second;
        INFFileData::replaceAll(destPath, "///", "/");
        INFFileData::replaceAll(destPath, "//", "/");
        // Pairs first: a backslash of the server's text reads as a pair in its compact JSON form.
        INFFileData::replaceAll(destPath, "\\\\", "/");
        INFFileData::replaceAll(destPath, "\\", "/");
        if (destPath.size() < 2 || destPath.front() == '/') return;
        destPath.insert(0, "/");
        __brdebug(LOG_DEBUG, "requestINFFileParser",
                  "[VTL_003][DOWNLOAD][INF][PARSE][DOUBLE][CHECK] fileName(%s) destPath(%s) Double Compress filed and "
                  "destpath name chagned.",
                  logtext::lastFileName(valueOf(record, AG_FILENAME)).c_str(), logtext::lastFileName(destPath).c_str());
        return;
    }
}

} // namespace

DescriptorClient::DescriptorClient(DownloadCollaborators const& collaborators, std::chrono::milliseconds timeout)
    : mCollaborators(collaborators), mTimeout(timeout)
{
}

void DescriptorClient::setDownloadSavePath(std::string path)
{
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][PATH] Save Path[%s]", logtext::lastFileName(path).c_str());
    mDownloadSavePath = std::move(path);
    for (INFFileData* descriptor : mINFFileDataList)
        descriptor->setPathToDownloadFiles(mDownloadSavePath);
}

DescriptorLoad DescriptorClient::requestINFFileDownload(VehicleInfo const& vehicle, DescriptorChoices const& choices)
{
    ApplicationContext* session = ApplicationContext::getInstance();
    DescriptorLoad load;
    const std::string url =
        ApplicationContext::getHost() + session->mCarDownloadPath + vehicle.infDownloadPath + "?version=1";
    const std::string shortUrl = logtext::lastUrl(url);
    session->setInfDownloadPath(vehicle.infDownloadPath);
    __brdebug(LOG_INFO, __func__, "[VTL_003][REQUEST][DOWNLOAD][INF]");
    __brdebug(LOG_DEBUG | LOG_QE_RQ, __func__,
              "[VTL_003][DOWNLOAD][INF] Authorization (%s), selectedVehicleInfo.infDownloadPath (%s)", MASKED,
              vehicle.infDownloadPath.c_str());
    const http::Response reply = getDescriptor(url, mTimeout);
    __brdebug(LOG_DEBUG, __func__, "[VTL_003][DOWNLOAD][INF][URL][GET] url(%s) _status_code(%d)", shortUrl.c_str(),
              static_cast<int>(reply.statusCode));
    if (!servercodes::isAnsweredStatus(reply.statusCode)) {
        if (reply.error.code == http::ErrorCode::OPERATION_TIMEDOUT) {
            __brdebug(LOG_ERROR, __func__,
                      "[VTL_003][DOWNLOAD][URL][INF][ERROR] OPERATION_TIMEDOUT: url(%s), message: %s, status:%d, "
                      "err_code:%d",
                      shortUrl.c_str(), reply.error.message.c_str(), static_cast<int>(reply.statusCode),
                      static_cast<int>(reply.error.code));
            session->setInfResultCode(RESULT_UNREADABLE);
        } else {
            __brdebug(LOG_ERROR, __func__,
                      "[VTL_003][DOWNLOAD][URL][INF][ERROR] download error: url(%s), message: %s, status:%d, "
                      "err_code:%d",
                      shortUrl.c_str(), reply.error.message.c_str(), static_cast<int>(reply.statusCode),
                      static_cast<int>(reply.error.code));
        }
        return load;
    }
    std::string body = withoutLineFeeds(reply.text);
    const ReplyHead head = readReplyHead(body, shortUrl, FETCH_TEXTS);
    if (head.failure != 0) {
        session->setInfResultCode(head.failure);
        return load;
    }
    if (servercodes::leadingNumber(head.respCode) == RESP_MOVED) {
        mInfReloadCount = RELOAD_BUDGET;
        body = InfReload(vehicle.mcode, head.respMsg, load.found.movedCode);
        if (body.empty()) {
            __brdebug(LOG_ERROR, __func__, "[VTL_003][DOWNLOAD][URL][INF][ERROR] url(%s) resStr empty",
                      shortUrl.c_str());
            session->setInfResultCode(RESULT_REFUSED);
            return load;
        }
    }
    DescriptorLoad parsed = requestINFFileParser(body, vehicle, choices);
    parsed.found.movedCode = std::move(load.found.movedCode);
    if (!parsed.loaded) {
        __brdebug(LOG_ERROR, __func__, "[VTL_003][DOWNLOAD][URL][INF][ERROR] url(%s) INF parse: fail",
                  shortUrl.c_str());
        return parsed;
    }
    __brdebug(LOG_DEBUG, __func__, "[VTL_003][DOWNLOAD][URL][INF] url(%s) INF parse: succ", shortUrl.c_str());
    return parsed;
}

std::string DescriptorClient::InfReload(std::string mcode, std::string path,
                                        std::optional<DescriptorFindings::MovedCode>& moved)
{
    ApplicationContext* session = ApplicationContext::getInstance();
    const std::string url = ApplicationContext::getHost() + session->mCarDownloadPath + path;
    const std::string shortUrl = logtext::lastUrl(url);
    session->setInfDownloadPath(path);
    if (mInfReloadCount <= 0) return {};
    __brdebug(LOG_INFO, __func__, "[VTL_003][INF][RELOAD][URL] url(%s) Retry Count(%d)", shortUrl.c_str(),
              mInfReloadCount);
    --mInfReloadCount;
    __brdebug(LOG_INFO, __func__, "[VTL_003][INF][RELOAD] Authorization (%s)", MASKED);
    __brdebug(LOG_INFO, __func__, "[VTL_003][INF][RELOAD] selectedVehicleInfo.infDownloadPath (%s)", path.c_str());
    const http::Response reply = getDescriptor(url, mTimeout);
    __brdebug(LOG_DEBUG, __func__, "[VTL_003][INF][RELOAD][URL][STATUS] url(%s) _status_code(%d)", shortUrl.c_str(),
              static_cast<int>(reply.statusCode));
    if (!servercodes::isAnsweredStatus(reply.statusCode)) return {};
    std::string body = withoutLineFeeds(reply.text);
    const ReplyHead head = readReplyHead(body, shortUrl, RELOAD_TEXTS);
    if (head.failure != 0) {
        session->setInfResultCode(head.failure);
        return {};
    }
    const int code = servercodes::leadingNumber(head.respCode);
    if (code == RESP_MOVED) {
        __brdebug(LOG_INFO, __func__, "[VTL_003][INF][RELOAD][URL][STATUS] url(%s) _status_code(%d) respCode:9004",
                  shortUrl.c_str(), static_cast<int>(reply.statusCode));
        return InfReload(mcode, head.respMsg, moved);
    }
    if (code == 0) moved = DescriptorFindings::MovedCode{mcode, path};
    return body;
}

DescriptorLoad DescriptorClient::requestINFFileParser(std::string text, VehicleInfo const& vehicle,
                                                      DescriptorChoices const& choices)
{
    DescriptorLoad load;
    mINFFileDataList.clear();
    INFFileData& descriptor = INFFileData::getInstance();
    descriptor.clearDatas();
    ApplicationContext* session = ApplicationContext::getInstance();
    const std::string& name = vehicle.commonInfoName;
    const std::string& mcode = vehicle.mcode;
    auto fail = [session, &load](int code) {
        session->setInfResultCode(code);
        return load;
    };
    if (text.empty()) return fail(RESULT_REFUSED);
    const replyjson::Document document = replyjson::open(
        text, {__func__, "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] vehicle[" + mcode + "]", LOG_ERROR, LOG_ERROR});
    if (!document.parsed || document.isNull()) return fail(document.parsed ? RESULT_REFUSED : RESULT_UNREADABLE);
    try {
        const Json& root = document.value;
        if (!root.is_object()) throw replyjson::ReplyTypeError("the root is not an object");
        const std::string respCode =
            replyjson::member(root, "respCode").is_null() ? std::string() : replyjson::memberString(root, "respCode");
        if (respCode.empty()) {
            __brdebug(LOG_ERROR, __func__, "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] vehicle[%s] respCode empty",
                      mcode.c_str());
            return fail(RESULT_REFUSED);
        }
        const int code = servercodes::leadingNumber(respCode);
        __brdebug(LOG_INFO, __func__, "[VTL_003][DOWNLOAD][INF][PARSE] vehicle[%s] retCodeVal(%d)", mcode.c_str(),
                  code);
        session->setInfResultCode(RESULT_OK);
        if (isRefusal(code)) {
            __brdebug(LOG_ERROR, __func__,
                      "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] INF ret error : vehicle(%s) code(%s)", name.c_str(),
                      respCode.c_str());
            if (!servercodes::isSystemFailure(code)) {
                if (mCollaborators.autoDownloadItem && mCollaborators.autoDownloadItem->isAutoDownloadStarted() &&
                    !mCollaborators.autoDownloadItem->isFailureRecorded())
                    recordDescriptorFailure("INF_Error: " + respCode, "VTL_003_car_download_RS : " + respCode,
                                            ", 404(1): ");
                return fail(RESULT_REFUSED);
            }
            return fail(code);
        }

        const Json data = replyjson::member(root, "data");
        if (data.is_null()) {
            __brdebug(LOG_ERROR, __func__, "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] vehicle(%s) data empty",
                      name.c_str());
            return fail(RESULT_REFUSED);
        }
        if (!data.is_object()) throw replyjson::ReplyTypeError("data is not an object");
        const Json environment = replyjson::member(data, "environment");
        if (environment.is_null()) {
            __brdebug(LOG_ERROR, __func__, "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] vehicle(%s) environment empty",
                      name.c_str());
            return fail(RESULT_REFUSED);
        }
        if (!environment.is_object()) throw replyjson::ReplyTypeError("environment is not an object");

        // The global values: all of them are read before any is stored.
        INFFileData::Record globals{{SUMS, optionalText(environment, "sums")}};
        RequiredValues values(environment, PARSE_ERROR, name);
        for (const EnvironmentKey& key : REQUIRED_ENVIRONMENT) {
            const std::optional<std::string> value = values.take(key.json, std::string(key.json) == "downloadFileSize");
            if (!value) return fail(RESULT_REFUSED);
            globals.emplace_back(key.key, *value);
        }
        globals.emplace_back(AG_ZIPNAME_EXT, valueText(environment, "agZipNameExt"));
        const Json onlineNavi = replyjson::member(environment, "isOnlineNavi");
        const bool noOnlineNavi = onlineNavi.is_null() || (onlineNavi.is_array() && onlineNavi.empty()) ||
                                  (onlineNavi.is_object() && onlineNavi.empty());
        globals.emplace_back(IS_ONLINE_NAVI,
                             noOnlineNavi ? std::string() : upperStringText(environment, "isOnlineNavi"));
        for (const auto& pair : globals)
            descriptor.addDownloadVehicleInfo(pair.first, pair.second);

        // Online-map mode, set on the screens and on the descriptor before the files are read by it.
        const bool online = !choices.dealerBatch && valueOf(globals, IS_ONLINE_NAVI) == "Y";
        DescriptorChoices chosen = choices;
        chosen.supportOnlineMap = online;
        DescriptorFindings::OnlineMap switches;
        if (online) {
            switches.supportOnlineMap = true;
            switches.downloadSW = choices.selectDownloadSW;
            switches.downloadMap = true;
            if (choices.selectDownloadSW) chosen.downloadSW = true;
        }
        load.found.onlineMap = switches;
        descriptor.setChoices(chosen);

        std::vector<INFFileData::Record> records;
        for (const Json& file : replyjson::elements(replyjson::member(data, "files"))) {
            if (file.is_null()) {
                __brdebug(LOG_ERROR, __func__, "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] vehicle(%s) fileinfo empty",
                          name.c_str());
                return fail(RESULT_REFUSED);
            }
            if (!file.is_object()) throw replyjson::ReplyTypeError("a file entry is not an object");
            std::optional<INFFileData::Record> record = readFileRecord(file, name, online);
            if (!record || hasAbsurdPartCount(*record, name)) return fail(RESULT_REFUSED);
            records.push_back(std::move(*record));
        }

        std::string firstRegion;
        for (INFFileData::Record& record : records) {
            if (doublecompressed::isDoubleCompressedFile(valueOf(record, AG_FILENAME)))
                normaliseDoubleCompressed(record);
            descriptor.addFileRecord(record, online);
            if (firstRegion.empty()) firstRegion = valueOf(record, AG_REGION);
        }
        load.found.subRegions = DescriptorFindings::SubRegions{firstRegion, descriptor.getVectorDownloadInfoMap()};
    } catch (const replyjson::ReplyTypeError& e) {
        __brdebug(LOG_ERROR, __func__, "[VTL_003][DOWNLOAD][INF][PARSE][ERROR] vehicle[%s] unexpected JSON type: %s",
                  mcode.c_str(), e.what());
        return fail(RESULT_UNREADABLE);
    }
    descriptor.setVehicleInfo(vehicle);
    mINFFileDataList.push_back(&descriptor);
    load.loaded = true;
    return load;
}

DescriptorLoad DescriptorClient::requestDealerINFFileParser(std::string, VehicleInfo const& vehicle, long long& size,
                                                            DescriptorChoices const& choices)
{
    size = 0;
    INFFileData& descriptor = INFFileData::getInstance();
    descriptor.clearDatas();
    ApplicationContext* session = ApplicationContext::getInstance();
    session->setInfDownloadPath(vehicle.infDownloadPath);
    std::string text;
    session->getMapInfFiles(vehicle.commonInfoName, text);
    if (text.empty()) {
        __brdebug(LOG_ERROR, __func__, "[VTL_003][DEALER][DOWNLOAD][INF][PARSE][ERROR] inf Info error: infName(%s)",
                  logtext::lastFileName(vehicle.commonInfoName).c_str());
        return {};
    }
    const ReplyHead head = [&] {
        const replyjson::Document document = replyjson::open(
            text, {__func__, "[VTL_003][DEALER][DOWNLOAD][INF][PARSE][ERROR] vehicle[" + vehicle.mcode + "]", LOG_ERROR,
                   LOG_ERROR});
        ReplyHead result;
        if (!document.parsed || document.isNull()) {
            result.failure = document.parsed ? RESULT_REFUSED : RESULT_UNREADABLE;
        } else {
            result.respCode = replyjson::respCodeText(document.value);
            if (result.respCode.empty()) {
                __brdebug(LOG_ERROR, __func__,
                          "[VTL_003][DEALER][DOWNLOAD][INF][PARSE][ERROR] vehicle[%s] respCode empty",
                          vehicle.mcode.c_str());
                result.failure = RESULT_REFUSED;
            }
        }
        return result;
    }();
    // A dealer descriptor that cannot be read leaves the result code alone.
    if (head.failure != 0) return {};
    const int code = servercodes::leadingNumber(head.respCode);
    __brdebug(LOG_INFO, __func__, "[VTL_003][DEALER][DOWNLOAD][INF][PARSE] retCodeVal(%d)", code);
    session->setInfResultCode(RESULT_OK);
    if (isRefusal(code)) {
        const char* name = vehicle.commonInfoName.c_str();
        __brdebug(LOG_ERROR, __func__,
                  "[VTL_003][DEALER][DOWNLOAD][INF][PARSE][ERROR] INF ret error : vehicle(%s) code(%s)", name,
                  head.respCode.c_str());
        if (code == RESP_MOVED) {
            __brdebug(
                LOG_ERROR, __func__,
                "[VTL_003][DEALER][DOWNLOAD][INF][PARSE][ERROR] INF ret error : vehicle(%s) respCode 9004 : VTL_004",
                name);
            return {};
        }
        if (code == RESULT_REFUSED) {
            __brdebug(
                LOG_ERROR, __func__,
                "[VTL_003][DEALER][DOWNLOAD][INF][PARSE][ERROR] INF ret error : vehicle(%s) respCode 9003 : VTL_003",
                name);
            if (!mCollaborators.autoDownloadItem || mCollaborators.autoDownloadItem->takeSkipFlag()) return {};
            if (mCollaborators.autoDownloadItem->isAutoDownloadStarted() &&
                !mCollaborators.autoDownloadItem->isFailureRecorded()) {
                mCollaborators.autoDownloadItem->startItem(vehicle);
                recordDescriptorFailure("INF_Error : " + head.respCode, "VTL_003_car_download_RS : " + head.respCode,
                                        ", 404: ");
            }
            return {};
        }
        session->setInfResultCode(code);
        return {};
    }
    DescriptorLoad parsed = requestINFFileParser(text, vehicle, choices);
    if (!parsed.loaded) {
        __brdebug(LOG_ERROR, __func__, "[VTL_003][DEALER][DOWNLOAD][INF][PARSE][ERROR] vehicle(%s) INF parse: Fail",
                  vehicle.commonInfoName.c_str());
        return parsed;
    }
    __brdebug(LOG_INFO, __func__, "[VTL_003][DEALER][DOWNLOAD][INF][PARSE] vehicle(%s) INF parse: succ",
              vehicle.commonInfoName.c_str());
    for (int i = 0; i < static_cast<int>(descriptor.getVectorDownloadInfo().size()); ++i)
        size += descriptor.getAgFileSize(i);
    return parsed;
}

void DescriptorClient::recordDescriptorFailure(std::string const& errorKind, std::string const& reason,
                                               char const* marker)
{
    recordUnattendedFailure(*mCollaborators.autoDownloadItem, std::string(), errorKind, reason, marker + reason);
}

double DescriptorClient::calculateNeededSpaceInf()
{
    const int count = static_cast<int>(mINFFileDataList.size());
    if (mINFFileDataList.empty()) {
        __brdebug(LOG_ERROR | LOG_QE_RS_ERR, __func__, "[DOWNLOAD][CALC][NEED][SPACE][ERROR] mINFFileDataList %d empty",
                  count);
        return -1;
    }
    const double needed = mINFFileDataList.front()->calculateNeededSpace();
    __brdebug(LOG_INFO | LOG_QE_RS, __func__, "[DOWNLOAD][CALC][NEED][SPACE] mINFFileDataList_size(%d) needSpace(%f)",
              count, needed);
    return needed;
}

long long DescriptorClient::getDataCapacity()
{
    const int count = static_cast<int>(mINFFileDataList.size());
    if (mINFFileDataList.empty()) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][CALC][DATA][SPACE][ERROR] mINFFileDataList %d empty", count);
        return -1;
    }
    const long long size = static_cast<long long>(static_cast<double>(mINFFileDataList.front()->getTotalSize()) / 1e9);
    __brdebug(LOG_INFO | LOG_QE_RS, __func__, "[DOWNLOAD][CALC][DATA][SPACE] mINFFileDataList_size(%d) dataSpace(%lld)",
              count, size);
    return size;
}

double DescriptorClient::getDataCapacityDouble()
{
    const int count = static_cast<int>(mINFFileDataList.size());
    if (mINFFileDataList.empty()) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][CALC][DATA][SPACE][ERROR] mINFFileDataList %d empty", count);
        return -1;
    }
    const double size = static_cast<double>(mINFFileDataList.front()->getTotalSize()) / 1e9;
    __brdebug(LOG_INFO | LOG_QE_RS, __func__, "[DOWNLOAD][CALC][DATA][SPACE] mINFFileDataList_size(%d) dataSpace(%f)",
              count, size);
    return size;
}
