/*
 * Receives a deeplink and either drops it or passes it to the scene controller in decoded form.
 * The region is read from the link before the server check, because a European outage blocks only
 * European links, and nothing is stored for a link that is dropped.
 */
#include "app/DeeplinkEntry.h"

#include "app/scenecontroller/SceneController.h"
#include "core/ini/inihelper.h"
#include "core/log/Log.h"
#include "platform/HPlatformInterface.h"

#include <QUrl>

namespace {

constexpr int kAsiaDown = 4100;
constexpr int kEuropeDown = 4200;
constexpr int kAllDown = 4900;

bool isEuropean(std::string const& region)
{
    return region == "EU" || region == "RU" || region == "TR";
}

} // namespace

void handleCustomUrl(QString url)
{
    constexpr const char* kFunction = "handleCustomUrl";
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid()) {
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][DEEPLINK] Invaild URL received: scheme [%s], %d characters",
                  parsed.scheme().toUtf8().constData(), url.size());
        return;
    }
    // fromPercentEncoding turns %2B and %3D back into + and = and leaves a plain + alone, which
    // base64 text needs.
    const std::string decoded = QUrl::fromPercentEncoding(parsed.toString().toUtf8()).toStdString();
    SceneController* scenes = SceneController::getInstance();
    const std::string region = scenes->getDeeplinkReceivedRegion(decoded);
    __brdebug(LOG_DEBUG, kFunction, "[SYSTEM][DEEPLINK] Received deeplinkRegion: %s", region.c_str());
    const int servers = scenes->getServerCheckResult();
    // With result 4200 a TR link ends here and a KR link goes on.
    if (servers == kAsiaDown || servers == kAllDown || (servers == kEuropeDown && isEuropean(region))) return;
    HPlatformInterface::getInstance()->setVtlINI(inihelper::KEY_DEEP_LINK, decoded, inihelper::SECTION_COMMON);
    scenes->setDeeplinkReceivedUrl(decoded);
    __brdebug(LOG_INFO, kFunction, "[SYSTEM][DEEPLINK] Received decodeUrl URL: scheme [%s], %zu characters",
              parsed.scheme().toUtf8().constData(), decoded.size());
}
