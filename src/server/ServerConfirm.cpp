/*
 * Downloads a small XML status file into a temporary file, reads one number from it and reduces
 * that number to a result for the user's region. isServerConfirmErr() runs the steps in order:
 * choose the address, create the file, transfer, then let readStatus() read the closed copy.
 * Transfer errors and status results come back through the same int, so callers have to compare
 * with the named out-of-service values rather than test for non-zero.
 */
#include "server/ServerConfirm.h"

#include "catalogue/XmlFile.h"
#include "core/file/FileUtils.h"
#include "core/http/Session.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <QString>
#include <QTemporaryFile>

#include <chrono>

namespace {

constexpr char kFunction[] = "isServerConfirmErr";
constexpr std::chrono::milliseconds kConnectTimeout{10000};
constexpr std::chrono::milliseconds kTimeout{60000};
// ServerConfirmUrl replaces the built-in address only when it is longer than this.
constexpr size_t kShortestUrl = 10;

} // namespace

ServerConfirm::ServerConfirm(Region region, std::string configuredUrl)
    : mRegion(std::move(region)), mConfiguredUrl(std::move(configuredUrl))
{
}

int ServerConfirm::isServerConfirmErr()
{
    // A configured address of 10 characters is ignored; one of 11 is used as it stands, without
    // the check path appended.
    const std::string url =
        mConfiguredUrl.size() > kShortestUrl ? mConfiguredUrl : UPDATE_HOST.value() + SERVER_CHECK_PATH;

    // A private file of our own, removed when the check ends.
    QTemporaryFile copy(QString::fromStdString(FileUtils::tempPath() + "/servercheck.XXXXXX.xml"));
    const bool created = copy.open();
    // The unique name is known only after open() has filled in the template.
    const std::string path = copy.fileName().toStdString();
    __brdebug(LOG_INFO, kFunction, "[VERSION][SERVER][CHECK] Load ServerConfirmFileName: %s", path.c_str());
    __brdebug(LOG_INFO, kFunction, "[VERSION][SERVER][CHECK][URL] Read Server Name : %s",
              logtext::lastUrl(url).c_str());
    if (!created) {
        __brdebug(LOG_INFO, kFunction, "[VERSION][SERVER][CHECK] %s cannot be created: %s",
                  copy.fileTemplate().toUtf8().constData(), copy.errorString().toUtf8().constData());
        return UNREADABLE;
    }

    http::Session session;
    session.setUrl(url);
    session.setConnectTimeout(kConnectTimeout);
    session.setTimeout(kTimeout);
    session.setFailOnError(true);
    // A chunk counts as handled only when the file took all of its bytes, so a short write does
    // not pass for a complete download.
    session.setWriteCallback([&copy](const char* data, size_t size) {
        return copy.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
    });
    const http::Response response = session.get();
    // Closing flushes what is still buffered, which readStatus() needs because it opens the file
    // again by name. The file itself stays on disk until `copy` is destroyed on return.
    copy.close();
    if (response.error) {
        __brdebug(LOG_INFO, kFunction, "[VERSION][SERVER][CHECK] r.status_code : %d, r.error.code : %d",
                  static_cast<int>(response.statusCode), static_cast<int>(response.error.code));
        return static_cast<int>(response.error.code);
    }
    __brdebug(LOG_INFO, kFunction, "[VERSION][SERVER][CHECK] cpr::Err_Code::OK");
    return readStatus(path);
}

int ServerConfirm::readStatus(const std::string& path)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (xmlfile::load(document, path) != tinyxml2::XML_SUCCESS) {
        __brdebug(LOG_INFO, kFunction, "[VERSION][SERVER][CHECK] %s LoadFile failed!! ", path.c_str());
        return UNREADABLE;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) {
        __brdebug(LOG_INFO, kFunction, "[VERSION][SERVER][CHECK] Read RootElement failed !!");
        return UNREADABLE;
    }
    const bool europe = GetServerRegion();
    const std::string text = xmlElementToText(root->FirstChildElement("status_v1"));
    __brdebug(LOG_INFO, kFunction, "[VERSION][SERVER][CHECK] %s File : status(%s)", path.c_str(), text.c_str());
    // Text that is not a number converts to 0, which matches none of the codes below and so ends
    // as NORMAL.
    const int status = QString::fromStdString(text).toInt();
    // A code for one part of the world counts only there: 4100 gives ERROR_ASIA outside the
    // European group but NORMAL inside it, and 4200 the reverse. 4900 applies to both.
    if (status == ERROR_ASIA && !europe) return ERROR_ASIA;
    if (status == ERROR_EUROPE && europe) return ERROR_EUROPE;
    if (status == ERROR_ALL) return ERROR_ALL;
    return NORMAL;
}

// The result is used as a truth value: 1 for the three listed regions, 0 for every other one.
int ServerConfirm::GetServerRegion()
{
    const int region = mRegion;
    __brdebug(LOG_INFO, "GetServerRegion", "[VERSION][SERVER][CHECK][REGION] Apply RegionId [ %s ]",
              static_cast<std::string>(mRegion).c_str());
    return region == REGION_EU || region == REGION_RU || region == REGION_TR;
}
