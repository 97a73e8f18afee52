/*
 * Uploads one data file as a multipart POST with encrypted query parameters. The constructor reads
 * the file; doRequest() then checks the content, the cancel flag, the region and the consents
 * before it builds the parameters and sends. cancel() may come from another thread, so the flag is
 * atomic and is looked at before the start, during the transfer and before a second attempt.
 */
#include "server/VCRM.h"

#include "core/crypto/aesutils.h"
#include "core/file/FileUtils.h"
#include "core/http/Session.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"

// mContent is declared before mFilePath and so is initialised first; swapping the two members
// would read from a path that has already been moved away.
VCRM::VCRM(std::string filePath, std::string termCode, VcrmLimits limits)
    : mContent(FileUtils::readFile(filePath.c_str())), mFilePath(std::move(filePath)), mTermCode(std::move(termCode)),
      mLimits(limits)
{
}

// Appends without clearing mParams, so a second call on the same object would add each parameter
// again.
void VCRM::makeParams()
{
    for (const auto& [name, value] :
         {std::pair<const char*, std::string>{"msgCode", "01"}, {"apiVersion", "1.0.0"}, {"termCode", mTermCode}})
        mParams.emplace_back(name, aesutils::PlainText(value).toEncrypt(aesutils::aes256CbcVcrm));
}

std::string VCRM::removeExtension(const std::string& path)
{
    return path.substr(0, path.rfind('.'));
}

std::string VCRM::uploadFileName() const
{
    // The folder part goes first, so a dot in a folder name is not taken for the extension:
    // "/data.d/trip.bin" gives "trip.zip".
    return removeExtension(FileUtils::fileName(mFilePath.c_str())) + ".zip";
}

void VCRM::doRequest()
{
    __brdebug(LOG_INFO, "doRequest", "[VCRM][REQUEST] vcrm path: %s size: %d", mFilePath.c_str(),
              static_cast<int>(mContent.size()));
    if (mContent.empty()) {
        __brdebug(LOG_ERROR, "doRequest", "[VCRM][REQUEST] no valid VCRM data");
        return;
    }
    if (mCancelled) {
        __brdebug(LOG_INFO, "doRequest", "[VCRM][REQUEST] cancelled");
        return;
    }
    const ApplicationContext* context = ApplicationContext::getInstance();
    if (!context->isKorea() || !context->isAllowToCollectPersonalInformation() ||
        !context->isAllowToOutsourcePersonalInformation()) {
        __brdebug(LOG_INFO, "doRequest", "[VCRM][REQUEST] no condition to send VCRM");
        return;
    }

    makeParams();
    http::Parameters parameters;
    for (const auto& [name, value] : mParams)
        parameters.add(name, value);
    http::Session session;
    session.setUrl(URL_HOST.value() + URL_PATH);
    session.setParameters(std::move(parameters));
    session.setConnectTimeout(mLimits.connectTimeout);
    session.setLowSpeed(mLimits.lowSpeedBytesPerSecond, mLimits.lowSpeedTime);
    session.setTimeout(mLimits.totalTimeout);
    // Answering false ends the transfer, which is how cancel() reaches an upload already under
    // way.
    session.setProgressCallback([this](int64_t, int64_t, int64_t, int64_t) { return !mCancelled; });
    const auto upload = [&] {
        session.setMultipart({http::Part::text("key", "file"), http::Part::buffer("name", mContent, uploadFileName())});
        return session.post();
    };
    http::Response response = upload();
    // Only a connection failure is tried again; other errors, such as a timeout, can come after
    // the server has received data.
    if (response.error.code == http::ErrorCode::CONNECTION_FAILURE && !mCancelled) {
        __brdebug(LOG_INFO, "doRequest", "[VCRM][REQUEST] connection failure, sending once more");
        response = upload();
    }

    __brdebug(LOG_INFO, "doRequest", "[VCRM][REQUEST] uploaded size: %ld", static_cast<long>(response.uploadedBytes));
    const auto type = response.header.find("Content-Type");
    // The reply text is logged only for a content type containing "application", such as
    // application/json; otherwise the line says "not valid", whatever the status code.
    const bool application = type != response.header.end() && type->second.find("application") != std::string::npos;
    __brdebug(LOG_INFO, "doRequest", "[VCRM][REQUEST] vcrm upload status_code: %ld, result: %s", response.statusCode,
              application ? response.text.c_str() : "not valid");
}
