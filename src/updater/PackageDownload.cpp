/*
 * Streams the package into the file while hashing it, then decides from what the callbacks
 * recorded and what the session returned whether the file holds the described package. The
 * description is checked before a request goes out. A callback can only end the transfer, so it
 * leaves the cause in local variables, which the checks after session.get() read in a fixed order.
 * A failed run leaves what it has written in the file; removing it is the caller's part.
 */
#include "updater/PackageDownload.h"

#include "core/http/Session.h"
#include "core/http/UrlScheme.h"
#include "updater/FileWrite.h"
#include "updater/QuillonLog.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <unistd.h>

namespace quillon {

namespace {

constexpr const char* kFunction = "PackageDownload::run";
constexpr std::chrono::milliseconds kConnectTimeout{15000};
// A transfer that brings nothing for a minute has stalled.
constexpr std::chrono::seconds kStallTime{60};

// The digest is compared as text with toHex(), which gives lower-case digits, so an upper-case
// sha1 in the description has to be lowered first.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

PackageDownload::PackageDownload(std::string url, int64_t size, std::string sha1)
    : mUrl(std::move(url)), mSize(size), mSha1(lowerCase(std::move(sha1)))
{
}

PackageDownload::Result PackageDownload::run(int fd, Progress const& progress, std::atomic<bool> const& stop)
{
    if (mSize <= 0 || mSha1.empty()) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "the package description gives no size or no sha1: nothing is fetched");
        return Result::NotThePackage;
    }
    // The digest comes with the address: over plain http both could be anyone's.
    if (!http::isHttpsUrl(mUrl)) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "the package address is not https: refused, nothing is fetched");
        return Result::NotThePackage;
    }
    QCryptographicHash digest(QCryptographicHash::Sha1);
    int64_t received = 0;
    long refusedStatus = 0;
    bool writeFailed = false;
    double reported = 0;

    http::Session session;
    session.setUrl(mUrl);
    session.setConnectTimeout(kConnectTimeout);
    session.setLowSpeed(1, kStallTime);
    // Returning false ends the transfer before a body is written; the status is kept so that the
    // refusal can be told from a network failure afterwards.
    session.setReplyCallback([&](long status, http::Header const&) {
        if (status != 200) refusedStatus = status;
        return status == 200;
    });
    session.setWriteCallback([&](const char* data, size_t size) {
        // Counted before the check, so an overlong body stays visible after the abort: with mSize
        // 1000 and 900 bytes received, a chunk of 200 makes 1100 and none of that chunk is
        // written.
        received += static_cast<int64_t>(size);
        // A body longer than the package is not the package.
        if (received > mSize) return false;
        digest.addData(data, static_cast<int>(size));
        if (!writeAll(fd, data, size)) {
            writeFailed = true;
            return false;
        }
        return true;
    });
    session.setProgressCallback([&](int64_t total, int64_t now, int64_t, int64_t) {
        if (stop) return false;
        if (total > 0) {
            const double percent = static_cast<double>(now) / static_cast<double>(total) * 100.0;
            // Measured from the last reported value, not from whole numbers: after a report at
            // 10.4 the next one comes at 11.4 or above.
            if (percent - reported >= 1.0) {
                reported = percent;
                progress(percent);
            }
        }
        return true;
    });
    const http::Response response = session.get();

    // A transfer ended by a callback may also come back as an error, so the causes recorded here
    // are examined before response.error; otherwise a stop or a full disk could pass for a network
    // failure.
    if (stop) return Result::Stopped;
    if (writeFailed) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "the download file cannot be written: %s", std::strerror(errno));
        return Result::NotThePackage;
    }
    if (refusedStatus != 0 || (!response.error && response.statusCode != 200)) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "download refused: HTTP status %ld",
                 refusedStatus != 0 ? refusedStatus : response.statusCode);
        return Result::NotThePackage;
    }
    if (received > mSize) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "the reply is longer than the package's %lld bytes",
                 static_cast<long long>(mSize));
        return Result::NotThePackage;
    }
    if (response.error) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "download error(%d): %s", static_cast<int>(response.error.code),
                 response.error.message.c_str());
        return Result::NetworkError;
    }
    const std::string actual = digest.result().toHex().toStdString();
    // A body that is too short is first noticed here, since the write callback catches only one
    // that is too long.
    if (received != mSize || actual != mSha1) {
        writeLog(LOG_LEVEL_ERROR, kFunction, "not the package: %lld bytes, sha1 %s (expected %lld bytes, sha1 %s)",
                 static_cast<long long>(received), actual.c_str(), static_cast<long long>(mSize), mSha1.c_str());
        return Result::NotThePackage;
    }
    return Result::Done;
}

} // namespace quillon
