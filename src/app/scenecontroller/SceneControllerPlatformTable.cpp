// Scene-controller operations behind the server's platform table: its request at each sign-in
// start, and the lookups by platform code.
#include "app/scenecontroller/SceneController.h"

#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "domain/AuthenticationConstants.h"
#include "platform_shims/apple/FileSystemName.h"
#include "server/ApiSession.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

using nlohmann::json;

// A reply value as the table keeps it: its compact JSON text without double quotes; "null" for a
// missing key.
std::string valueText(json const& object, const char* key)
{
    const auto found = object.find(key);
    std::string text = found == object.end() ? std::string("null")
                                             : found->dump(-1, ' ', false, json::error_handler_t::replace);
    return ApplicationContext::replaceDlbQuot(text);
}

// The file system of a platform by the file-system name rule: " exFAT\r" is "exFAT". A value that
// is no text keeps the value rule ("null" when missing).
std::string formatText(json const& platform)
{
    const auto found = platform.find("plfFmt");
    return found != platform.end() && found->is_string() ? apple::fileSystemName(found->get<std::string>())
                                                         : valueText(platform, "plfFmt");
}

// The walk of the reply's platforms: each platform and its language entries, in order, until a
// null (or otherwise not an object) element stops it. False when it stopped.
bool readPlatforms(json const& data, std::map<int, stPlfData>& table, std::string const& shownUrl)
{
    if (data.is_null()) return true;
    if (!data.is_array()) {
        __brdebug(LOG_ERROR, "setPlfCodeData", "[VTL_011][PLATFORM][DATA][ERROR] data is no list, url(%s)",
                  shownUrl.c_str());
        return false;
    }
    for (json const& platform : data) {
        if (!platform.is_object()) {
            __brdebug(LOG_ERROR, "setPlfCodeData", "[VTL_011][PLATFORM][DATA][ERROR] json_plfInfo is null, url(%s)",
                      shownUrl.c_str());
            return false;
        }
        stPlfData entry;
        entry.plfCode = std::atoi(valueText(platform, "plfCode").c_str());
        entry.plfFmt = formatText(platform);
        entry.plfImgUrl = valueText(platform, "plfImgUrl");
        entry.mapImgUrl = valueText(platform, "mapImgUrl");
        const auto languages = platform.find("lang");
        if (languages != platform.end() && !languages->is_null()) {
            if (!languages->is_array()) {
                __brdebug(LOG_ERROR, "setPlfCodeData", "[VTL_011][PLATFORM][DATA][ERROR] lang is no list, url(%s)",
                          shownUrl.c_str());
                return false;
            }
            for (json const& language : *languages) {
                if (!language.is_object()) {
                    __brdebug(LOG_ERROR, "setPlfCodeData",
                              "[VTL_011][PLATFORM][DATA][ERROR] json_langInfo is null, url(%s)", shownUrl.c_str());
                    return false;
                }
                entry.lang.push_back({valueText(language, "plfName"), valueText(language, "langCode"),
                                      valueText(language, "plfGuidUrl"), valueText(language, "sysGuidUrl")});
            }
        }
        // The first platform of a code is the one kept.
        table.emplace(entry.plfCode, std::move(entry));
    }
    return true;
}

// A text member of the reply; empty when it is missing or not a text.
std::string textMember(json const& root, const char* key)
{
    const auto found = root.find(key);
    return found != root.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

void SceneController::setPlfCodeData()
{
    const int brand = getBrandNumber();
    const std::string brandCode = brand == BRAND_LM || brand == BRAND_TV || brand == BRAND_CV
                                      ? static_cast<std::string>(Brand(brand))
                                      : std::string("NA");
    const std::string region = ApplicationContext::getInstance()->getRegion();
    const std::string url =
        ApplicationContext::getHost() + AuthenticationConstants::URL_PATH_PLATFORM + brandCode + "/" + region;
    const std::string shownUrl = getLastURL(url);
    setPlfDataMap({});

    // No Authorization value: the table is public.
    http::Session session = apiSession(url, kApiTimeout, false);
    const http::Response response = session.get();
    const long status = response.statusCode;
    __brdebug(LOG_INFO, __func__, "[VTL_011][PLATFORM][URL] platform URL (%s) response(%d)", shownUrl.c_str(),
              static_cast<int>(status));
    if (status != 200 && status != 499) {
        __brdebug(LOG_ERROR, __func__, "[VTL_011][PLATFORM][DATA][ERROR] reponse error val (%d), err_Code(%s)",
                  static_cast<int>(status), response.text.c_str());
        return;
    }
    __brdebug(LOG_INFO, __func__, "[VTL_011][PLATFORM][RESPONSE][URL] status_code(%d), url(%s) ",
              static_cast<int>(status), shownUrl.c_str());
    if (response.text.find("respCode") == std::string::npos) {
        __brdebug(LOG_INFO, __func__, "[VTL_011][PLATFORM][RESPONSE][ERROR] Response Error : %s, url(%s)",
                  response.text.c_str(), shownUrl.c_str());
        return;
    }
    const json root = json::parse(response.text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        __brdebug(LOG_ERROR, __func__, "[VTL_011][PLATFORM][RESPONSE][ERROR] json_root parse error, url(%s)",
                  shownUrl.c_str());
        return;
    }
    const std::string code = textMember(root, "respCode");
    if (code.empty()) {
        __brdebug(LOG_INFO, __func__, "[VTL_011][PLATFORM][RESPONSE][ERROR] respCode empty, url(%s)", shownUrl.c_str());
        return;
    }
    if (textMember(root, "respMsg").empty()) {
        __brdebug(LOG_ERROR, __func__, "[VTL_011][PLATFORM][RESPONSE][ERROR] respMsg empty, url(%s)", shownUrl.c_str());
        return;
    }
    __brdebug(LOG_INFO, __func__, "[VTL_011][PLATFORM][RESPONSE] respCode(%s) ", code.c_str());
    const int number = std::atoi(code.c_str());
    if (number == 9001 || number == 9003 || number == 9004 || number == 9999) {
        __brdebug(LOG_ERROR, __func__, "[VTL_011][PLATFORM][RESPONSE][ERROR] code(%s), url(%s)", code.c_str(),
                  shownUrl.c_str());
        return;
    }
    std::map<int, stPlfData> table;
    const auto data = root.find("data");
    const bool whole = data == root.end() || readPlatforms(*data, table, shownUrl);
    // What came before a stop stays.
    setPlfDataMap(std::move(table));
    if (whole) __brdebug(LOG_DEBUG, __func__, "[VTL_011][PLATFORM][DATA] VTL_011_RS OK, url(%s)", shownUrl.c_str());
}

bool SceneController::isSupportedPlf_Data(int plfCode)
{
    return (plfCode >= 2 && plfCode <= 16) || (plfCode >= 19 && plfCode <= 23) || plfCode == 25;
}

void SceneController::getPlf_Data(int plfCode, stPlfData& out) const
{
    if (std::optional<stPlfData> entry = mPlatforms.find(plfCode)) out = std::move(*entry);
}

void SceneController::getPlf_plfName(int plfCode, std::string const& langCode, std::string& out) const
{
    const std::optional<stPlfData> entry = mPlatforms.find(plfCode);
    if (!entry) return;
    for (const stPlfLangData& language : entry->lang)
        if (language.langCode == langCode) {
            out = language.plfName;
            return;
        }
}

QString SceneController::getPlatformFormatEx()
{
    // The same answer as getPlatformFormat: a lookup loads no package descriptor.
    return getPlatformFormat();
}
