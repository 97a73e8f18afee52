// Scene-controller operations behind the brands' deeplinks: brand, region and language switch,
// the deeplink's vehicles and member sign-in, and its usage record. The parameter text and the
// password are never logged.
#include "app/scenecontroller/SceneController.h"

#include "app/Deeplink.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "managers/setting/SettingManager.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLog.h"

namespace {

// Empty places are kept, so "A||B" gives three entries and later ones do not move up. A value
// without a bar gives a single entry.
QStringList splitCodes(std::string const& value)
{
    return QString::fromStdString(value).split(QLatin1Char('|'));
}

} // namespace

// Applies a deeplink in a fixed order: brand, usage record, then the link's items, and at the end
// the brand, the select-brand event and the language are sent for the whole program. A link
// without a known brand skips the first part but still sends the current brand and language again.
void SceneController::setDeeplinkReceivedUrl(std::string url)
{
    constexpr char kFunction[] = "setDeeplinkReceivedUrl";
    const Deeplink link(url);
    __brdebug(LOG_DEBUG, kFunction, "[SYSTEM][DEEPLINK] Received Url: scheme [%s], %zu characters",
              link.scheme().c_str(), url.size());
    HPlatformInterface* facade = mFacade;
    if (link.brand() >= 0) {
        if (facade) facade->setVtlINI(inihelper::KEY_BRAND, Deeplink::brandCode(link.brand()), inihelper::SECTION_COMMON);
        setBrandNumber(link.brand());

        std::string plain;
        // A failure is only logged. What happens next depends on whether the text is empty, and
        // the brand switch above stands either way.
        if (!link.decrypt(plain)) {
            __brdebug(LOG_ERROR, kFunction, "[SYSTEM][DEEPLINK] toDecrypt error !!");
        }
        recordDeeplinkReceivedUrl(link.brand(), plain);
        if (plain.empty()) {
            // The sign-in of the select-brand event below must not use an earlier link's member.
            setDeeplinkEmail(QString());
            setDeeplinkPassword(QString());
        } else {
            applyDeeplinkItems(Deeplink::items(plain));
        }
        setDeeplinkRun(true);
    }
    // The stored number is used rather than the link's, because this line also runs for a link
    // whose brand is negative.
    sendBrandType(getBrandNumber());
    onSceneState(LOGINM, LoginConstants::SelectBrand);
    // Sent last, since the link's items may have replaced the current language.
    sendCurrentLanguage(getCurrentLanguage());
}

// Walks the items in the order of the link, and that order matters: region is only held back, lang
// confirms it, and vehicle codes count after that. With region, lang, vcode=A|B the codes become A
// and B; a vcode placed before lang is passed over.
void SceneController::applyDeeplinkItems(std::vector<std::pair<std::string, std::string>> const& items)
{
    constexpr char kFunction[] = "setDeeplinkReceivedUrl";
    QStringList codes;
    QStringList versions;
    // Cleared first, so that a key this link leaves out does not keep the value of an earlier
    // link.
    setDeeplinkVehiclename(QString());
    setDeeplinkDevicename(QString());
    setDeeplinkEmail(QString());
    setDeeplinkPassword(QString());
    setDeeplinkSelectedVehicle(false);

    HPlatformInterface* facade = mFacade;
    int pendingRegion = -1;
    std::string pendingCode;
    bool accepted = false;
    for (const auto& [key, value] : items) {
        if (key == "region") {
            pendingCode = value;
            __brdebug(LOG_DEBUG, kFunction, "[SYSTEM][DEEPLINK] region: [%s]", value.c_str());
            pendingRegion = SettingManager::sendRegionToInt(value);
        } else if (key == "lang") {
            __brdebug(LOG_DEBUG, kFunction, "[SYSTEM][DEEPLINK] lang: [%s]", value.c_str());
            // The language must belong to the region read so far. If it does not, neither the
            // language nor the region is changed, and later codes and versions are not taken.
            if (Region::isLanguageinRegion(static_cast<E_REGION_ID>(pendingRegion), value)) {
                setCurrentLanguage(QString::fromStdString(value));
                ApplicationContext::getInstance()->setLanguage(value);
                if (facade) facade->setVtlINI(inihelper::KEY_CURRENT_LANGUAGE, value, inihelper::SECTION_COMMON);
                if (pendingRegion >= 0) {
                    setRegionNumber(pendingRegion);
                    ApplicationContext::getInstance()->setRegion(pendingCode);
                    if (facade) facade->setVtlINI(inihelper::KEY_REGION, pendingCode, inihelper::SECTION_COMMON);
                    // Stays true for the remaining items, and already counts for the rest of this
                    // pass.
                    accepted = true;
                }
            }
        }
        if (accepted) {
            if (facade) facade->initSystemDeeplink(pendingCode);
            if (key == "vcode" || key == "swvers") {
                const QStringList parts = splitCodes(value);
                QStringList& list = key == "vcode" ? codes : versions;
                // Entries are added, not replaced, so a key that occurs twice contributes both of
                // its lists.
                list += parts;
                __brdebug(LOG_DEBUG, kFunction,
                          key == "vcode" ? "[SYSTEM][DEEPLINK] vcode: [%s], vecVcode size: [%d]"
                                         : "[SYSTEM][DEEPLINK] swvers: [%s], vecSwVers size: [%d]",
                          value.c_str(), static_cast<int>(parts.size()));
            }
        }
        // The member's data does not depend on an accepted region and language, so it is taken
        // wherever it stands in the link.
        if (key == "email") {
            __brdebug(LOG_DEBUG, kFunction, "[SYSTEM][DEEPLINK] email: [%s]", value.c_str());
            setDeeplinkEmail(QString::fromStdString(value));
        } else if (key == "password") {
            __brdebug(LOG_DEBUG, kFunction, "[SYSTEM][DEEPLINK] password: (received, not logged)");
            setDeeplinkPassword(QString::fromStdString(value));
        }
    }
    // Called once after the loop, also with empty lists, so codes and versions arrive together.
    setDeeplinkVersions(codes, versions);
}

void SceneController::recordDeeplinkReceivedUrl(int brand, std::string const& params)
{
    const std::string summary = Deeplink::summary(brand, params);
    // No summary means no usage record. Without a facade, a summary reaches only the log.
    if (summary.empty()) return;
    __brdebug(LOG_DEBUG, "recordDeeplinkReceivedUrl", "[SYSTEM][DEEPLINK] deeplink_info: %s", summary.c_str());
    errorlog::ErrorLog record(0, 16);
    record.addArgument(errorlog::_DeeplinkDetail(summary));
    if (HPlatformInterface* facade = mFacade) facade->addState(record);
}

// Looks up the link's region without applying anything. The code is returned as the link spells
// it; an unknown brand, a failed decryption or a link without a region gives an empty string.
std::string SceneController::getDeeplinkReceivedRegion(std::string url)
{
    constexpr char kFunction[] = "getDeeplinkReceivedRegion";
    const Deeplink link(url);
    if (link.brand() < 0) return std::string();
    std::string plain;
    if (!link.decrypt(plain)) {
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][DEEPLINK] toDecrypt error !!");
        return std::string();
    }
    for (const auto& [key, value] : Deeplink::items(plain)) {
        // The first region ends the search, whereas applyDeeplinkItems lets a later one replace it
        // until a language is accepted.
        if (key != "region") continue;
        __brdebug(LOG_DEBUG, kFunction, "[SYSTEM][DEEPLINK] region: [%s]", value.c_str());
        return value;
    }
    return std::string();
}

