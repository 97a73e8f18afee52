/*
 * Builds the web links of the system, platform and SD/USB guides from the platform table, server
 * name, brand, region and language. The builders first map the language to the code the region
 * uses, then ask the table, and compose a link from the deployment settings when it gives nothing.
 * For system and platform guides, KR, US and EU take a separate branch with another link form.
 * Each result also tells whether the table supplied it. The hosts file check at the end stands
 * apart from this.
 */
#include "app/GuideLinks.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"
#include "core/settings/WebHosts.h"
#include "platform/ConfigScript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

// toupper is undefined for negative values, so the bytes are passed as unsigned char.
std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool isBrand(E_BRAND_TYPE brand)
{
    return brand == BRAND_LM || brand == BRAND_TV || brand == BRAND_CV;
}

// Compares upper case only; systemGuide and platformGuide convert the region before they ask.
bool isThreeDepth(std::string const& region)
{
    return region == "KR" || region == "US" || region == "EU";
}

// A value of the deployment settings' section `section`.
std::string setting(const char* section, std::string const& key)
{
    return DeploymentSettings::getInstance().value((std::string(section) + "/" + key).c_str());
}

// "https://" + server + "." + the brand's web domain; empty for a brand value outside LM, TV, CV.
std::string brandSite(std::string const& server, E_BRAND_TYPE brand)
{
    return isBrand(brand) ? "https://" + webhosts::brandHost(brand, server) : std::string();
}

// One cell of a local key table: the brand whose web host serves the page and the setting that
// names its key (empty for a bare link). No host: no cell.
struct Cell {
    // BRAND_NONE means that there is no link at all, which differs from a host with an empty key.
    E_BRAND_TYPE host = BRAND_NONE;
    std::string key;
};

// Picks the cell for a system guide. The order matters: platform 21 is answered before the brand
// check, so it gets a link even for a brand outside the three. For example, platform "10" with
// BRAND_LM gives "p10RU" in RU and "p10" elsewhere, while the other brands get no cell.
Cell systemGuideCell(std::string const& platform, E_BRAND_TYPE brand, std::string const& region)
{
    if (platform == "21") return {BRAND_LM, "p14"};
    if (!isBrand(brand)) return {};
    const bool lm = brand == BRAND_LM;
    const bool ru = region == "RU";
    if (platform == "2") return brand == BRAND_CV ? Cell{BRAND_CV, "p2"} : Cell{};
    if (platform == "10") return lm ? Cell{BRAND_LM, ru ? "p10RU" : "p10"} : Cell{};
    if (platform == "11" || platform == "12") return {brand, "p11"};
    if (platform == "13") return {brand, !lm ? "p13" : ru ? "p16RU" : "p13Lumeris"};
    if (platform == "15") return {brand, brand == BRAND_TV ? "p15" : "p15Lumeris"};
    if (platform == "16") return {brand, lm && ru ? "p16RU" : "p16"};
    if (platform == "19" || platform == "20") return lm ? Cell{} : Cell{brand, "p" + platform};
    // These platforms use their own number as the key for each brand: "7" gives "p7". A code in
    // neither this list nor the lines above has no system guide.
    static const char* const kOwnKey[] = {"3", "4", "5", "6", "7", "8", "9", "14", "22", "23", "25"};
    for (const char* code : kOwnKey)
        if (platform == code) return {brand, "p" + platform};
    return {};
}

// Differs from systemGuideCell in two ways: the host may be another brand's than the one asked
// for, and an unlisted platform still gets a cell.
Cell platformGuideCell(std::string const& platform, E_BRAND_TYPE brand, std::string const& region)
{
    if (platform == "21") return {BRAND_CV, "p14"};
    if (!isBrand(brand)) return {};
    const bool lm = brand == BRAND_LM;
    const bool ru = region == "RU";
    if (platform == "2") return {brand, brand == BRAND_CV ? "p2" : ""};
    // Outside RU, platforms 3 and 4 share "p4"; in RU each has its own key. So platform "3" with
    // BRAND_LM in RU gives the BRAND_CV host and "p3RU".
    if (platform == "3" || platform == "4") return {lm ? BRAND_CV : brand, ru ? "p" + platform + "RU" : "p4"};
    if (platform == "5" || platform == "6") return {lm ? BRAND_CV : brand, "p" + platform};
    if (platform == "8") return {brand, lm && ru ? "p8RULumeris" : "p8"};
    if (platform == "9" || platform == "19" || platform == "20") return lm ? Cell{} : Cell{brand, "p" + platform};
    if (platform == "10") return lm ? Cell{BRAND_LM, ru ? "p10RU" : "p10"} : Cell{};
    if (platform == "11" || platform == "12") return {brand, ru && !lm ? "p11RU" : "p11"};
    if (platform == "13") return {brand, !ru ? "p13" : lm ? "p13RULumeris" : "p13RUTev"};
    if (platform == "15") return {brand, lm && region == "CA" ? "p15NA" : "p15"};
    if (platform == "16") return lm ? Cell{BRAND_LM, "p16"} : Cell{};
    static const char* const kOwnKey[] = {"7", "14", "22", "23", "25"};
    for (const char* code : kOwnKey)
        if (platform == code) return {brand, "p" + platform};
    // An unlisted platform leads to the brand's page without a key, not to an empty link.
    return {brand, ""};
}

QString qs(std::string const& text)
{
    return QString::fromStdString(text);
}

std::string text(QString const& value)
{
    return value.toUtf8().toStdString();
}

// The first "https://" + the default server name in `link` becomes "https://" + `server`.
void rewriteServer(std::string& link, std::string const& server)
{
    const std::string from = "https://" + webhosts::defaultServerName();
    const std::size_t at = link.find(from);
    if (at != std::string::npos) link.replace(at, from.size(), "https://" + server);
}

// The first language entry of platform `plfCode` whose code is `langCode`; null for none.
stPlfLangData const* languageEntry(std::map<int, stPlfData> const& platforms, int plfCode, std::string const& langCode)
{
    const auto platform = platforms.find(plfCode);
    if (platform == platforms.end()) return nullptr;
    for (stPlfLangData const& entry : platform->second.lang)
        if (entry.langCode == langCode) return &entry;
    return nullptr;
}

} // namespace

// A null config or an empty entry gives the default name with overridden false. That flag decides
// later whether the host inside a table link is replaced, so a configured name counts as
// overridden even when it equals the default.
GuideServer GuideServer::of(ConfigScript const* config, bool europe)
{
    const std::string configured =
        config ? (europe ? config->mChangeEuURLPageStr : config->mChangeURLPageStr) : std::string();
    if (configured.empty()) return {webhosts::defaultServerName(), false};
    return {configured, true};
}

// Changes lang in place for the listed pairs and leaves it alone otherwise: "ca" with "FR" becomes
// "F1", "CA" with "EN" stays. The country may come in any case, but lang must be in upper case to
// match.
void GuideLinks::getChangedCountryLang(std::string country, QString& lang)
{
    country = upper(country);
    static const struct {
        const char* region;
        const char* from;
        const char* to;
    } kChanges[] = {{"EU", "NB", "NO"}, {"TR", "EN", "E1"}, {"US", "FR", "F1"}, {"CA", "FR", "F1"}, {"IN", "EN", "E1"},
                    {"JP", "JP", "JA"}, {"SG", "EN", "E1"}, {"ID", "EN", "E1"}, {"MX", "FR", "F1"}};
    for (const auto& change : kChanges) {
        if (country == change.region && lang == QLatin1String(change.from)) {
            lang = QLatin1String(change.to);
            break;
        }
    }
    __brdebug(LOG_DEBUG, "getChangedCountryLang", "[VTL_011][CHANGE][REGION][LANGUAGE] country(%s) language(%s)",
              country.c_str(), lang.toUtf8().constData());
}

// Takes scheme and host from the first language entry of the platform with the lowest code, since
// the map is sorted. out keeps its former value when the table is empty or the link does not have
// the needed form.
void GuideLinks::getPlf_FirstUpdateAddr(std::string& out) const
{
    if (mPlatforms.empty() || mPlatforms.begin()->second.lang.empty()) return;
    const std::string& link = mPlatforms.begin()->second.lang.front().plfGuidUrl;
    std::size_t scheme = link.find("http://");
    if (scheme == std::string::npos) scheme = link.find("https://");
    if (scheme == std::string::npos || link.size() < scheme + 8) return;
    // Starts behind the slashes of the scheme, so the first hit ends the host. With the scheme at
    // 0 and that slash at 20, out gets the first 20 characters; a link without such a slash gives
    // nothing.
    const std::size_t slash = link.find('/', scheme + 8);
    if (slash != std::string::npos) out = link.substr(scheme, slash - scheme);
}

// Leaves out untouched when there is no entry, so callers pass an empty string and test it
// afterwards. langCode must already be the mapped code and match exactly.
void GuideLinks::getPlf_plfGuidUrl(int plfCode, std::string const& langCode, std::string& out) const
{
    if (stPlfLangData const* entry = languageEntry(mPlatforms, plfCode, langCode)) out = entry->plfGuidUrl;
}

void GuideLinks::getPlf_sysGuidUrl(int plfCode, std::string const& langCode, std::string& out) const
{
    if (stPlfLangData const* entry = languageEntry(mPlatforms, plfCode, langCode)) out = entry->sysGuidUrl;
}

// Judges the scheme alone, not the host or path behind it. The pattern accepts any four or five
// letters before a colon, and the comparison below sorts out the rest: "file:" matches the pattern
// but gives false.
bool GuideLinks::UrlValidationCheck(std::string const& url)
{
    // The scheme counts only at the start: "x1https://..." is no web address.
    static const std::regex kScheme("^([a-z]{4,5}:)", std::regex::icase | std::regex::ECMAScript);
    std::smatch match;
    if (!std::regex_search(url, match, kScheme)) {
        __brdebug(LOG_INFO, "UrlValidationCheck", "[URL][CHECK] no match : %s", url.c_str());
        return false;
    }
    const std::string scheme = upper(match.str(1));
    return scheme == "HTTP:" || scheme == "HTTPS:";
}

// The word is the part of the brand's domain before its first dot, or the whole domain when it has
// none. A brand other than BRAND_CV and BRAND_TV counts as BRAND_LM.
QString GuideLinks::getBrandNameString(E_BRAND_TYPE brand)
{
    const std::string domain = webhosts::brandDomain(brand == BRAND_CV || brand == BRAND_TV ? brand : BRAND_LM);
    return qs(domain.substr(0, domain.find('.')));
}

// Anything but "0" and "1", an empty string included, gives BRAND_CV.
E_BRAND_TYPE GuideLinks::getBrandType(std::string const& number)
{
    if (number == "0") return BRAND_LM;
    if (number == "1") return BRAND_TV;
    return BRAND_CV;
}

// Maps the platform to a key of the "generation" settings. Several platforms share one, such as 12
// with 11 and 21 with 14. An empty result means that there is no code, and each caller then puts 0
// in its place.
QString GuideLinks::getPlatformGenerationCode(int plfCode, QString const& region, E_BRAND_TYPE brand)
{
    std::string key;
    switch (plfCode) {
    case 3:
    // In EU, 3 gives "p3EU" and 4 gives "p4EU"; in other regions both give "p3".
    case 4: key = region == QLatin1String("EU") ? "p" + std::to_string(plfCode) + "EU" : "p3"; break;
    case 11:
    case 12: key = "p11"; break;
    case 14:
    case 21: key = "p14"; break;
    case 16: key = brand == BRAND_LM ? "p16" : ""; break;
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 15:
    case 19:
    case 20:
    case 22:
    case 23:
    case 25: key = "p" + std::to_string(plfCode); break;
    default: break;
    }
    return key.empty() ? QString() : qs(setting("generation", key));
}

QString GuideLinks::getDefaultPlatformGuideUrlfor3Depth(QString const& server, E_BRAND_TYPE brand,
                                                        QString const& region, QString const& lang)
{
    if (!isBrand(brand)) {
        __brdebug(LOG_INFO, "getDefaultPlatformGuideUrlfor3Depth",
                  "[3DEPTH][DEFAULT][NEW][URL] need to check the brand Type [%d]", static_cast<int>(brand));
        return QString();
    }
    // arg fills the lowest-numbered markers first, so %2 takes the region and %3 the language
    // although there is no %1. Here and below it applies to the path alone, not to the site put in
    // front.
    return qs(brandSite(text(server), brand)) +
           QStringLiteral("/%2/%3/updateGuide/infotainment/?pfm=0").arg(region, lang);
}

QString GuideLinks::getPlatformGuideUrlfor3Depth(QString const& server, E_BRAND_TYPE brand, QString const& region,
                                                 QString const& lang, int plfCode)
{
    // The host of the brand whose web-domain word getBrandNameString gives.
    const E_BRAND_TYPE host = brand == BRAND_CV || brand == BRAND_TV ? brand : BRAND_LM;
    // Looked up with the brand as given, not with the host's: platform 16 has a code for BRAND_LM
    // only, so a brand outside the three gets the BRAND_LM host but pfm=0.
    const QString generation = getPlatformGenerationCode(plfCode, region, brand);
    const QString site = qs(brandSite(text(server), host));
    const QString webCode = QStringLiteral("infotainment");
    if (generation.isEmpty()) return site + QStringLiteral("/%3/%4/updateGuide/%5/?pfm=0").arg(region, lang, webCode);
    return site + QStringLiteral("/%3/%4/updateGuide/%5/?pfm=%6").arg(region, lang, webCode, generation);
}

QString GuideLinks::getSystemGuideUrlfor3Depth(QString const& server, E_BRAND_TYPE brand, QString const& region,
                                               QString const& lang, int plfCode)
{
    const QString word = getBrandNameString(brand);
    QString generation = getPlatformGenerationCode(plfCode, region, brand);
    if (generation.isEmpty()) generation = QStringLiteral("0");
    // The host is the server name, a dash, the first letter of the brand's word and the guide
    // service domain. Server "abc" and word "xyz" give "abc-x." before the domain, which is not
    // the brand's own web host.
    const QString host = server + QLatin1Char('-') + word.left(1) + QLatin1Char('.') +
                         qs(DeploymentSettings::getInstance().value(DeploymentSettings::GUIDE_SERVICE_DOMAIN));
    return QStringLiteral("https://") + host + QStringLiteral("/%3/%4/systemGuide/%5").arg(region, lang, generation);
}

// Empty when the table has no cell for the platform and brand. Platform "10" with BRAND_LM, region
// "RU" and language "EN" gives the path "/RU/EN/systemGuide/v2/" followed by the value of "p10RU".
std::string GuideLinks::localSystemGuide(std::string const& server, std::string const& platform, E_BRAND_TYPE brand,
                                         std::string const& region, std::string const& lang)
{
    const Cell cell = systemGuideCell(platform, brand, region);
    if (cell.host == BRAND_NONE) return {};
    return brandSite(server, cell.host) + "/" + region + "/" + lang + "/systemGuide/v2/" +
           setting("systemGuideKey", cell.key);
}

// Empty only without a host; a cell without a key gives the page without the navi-id query.
// Platform "15" with BRAND_LM in CA uses "p15NA", in other regions "p15".
std::string GuideLinks::localPlatformGuide(std::string const& server, std::string const& platform, E_BRAND_TYPE brand,
                                           std::string const& region, std::string const& lang)
{
    const Cell cell = platformGuideCell(platform, brand, region);
    if (cell.host == BRAND_NONE) return {};
    const std::string bare = brandSite(server, cell.host) + "/" + region + "/" + lang + "/updateGuide/04";
    return cell.key.empty() ? bare : bare + "?navi-id=" + setting("platformGuideKey", cell.key);
}

GuideLinks::Built GuideLinks::systemGuide(std::string region, E_BRAND_TYPE brand, std::string lang,
                                          std::string const& platform, std::string const& key, GuideServer config,
                                          std::string const& server, bool compare) const
{
    constexpr const char* kFunction = "sendSystemInfoUrl";
    region = upper(region);
    QString language = qs(upper(lang));
    // config.name counts only when overridden; otherwise the caller's server is used, not the
    // default name that GuideServer::of fills in.
    const std::string name = config.overridden ? config.name : server;
    // Must come before the table lookup: for "CA" and "fr" the entry is sought under "F1".
    getChangedCountryLang(region, language);
    const int code = std::atoi(platform.c_str());
    std::string serverLink;
    getPlf_sysGuidUrl(code, text(language), serverLink);

    Built built;
    built.fromServer = !serverLink.empty();
    // Worked out before the branch below changes the language or rewrites the host in serverLink,
    // so expected can differ from link. With a table link, the part after its last slash is
    // replaced by key.
    if (compare) {
        if (!serverLink.empty())
            built.expected = serverLink.substr(0, serverLink.rfind('/') + 1) + key;
        else if (isBrand(brand))
            built.expected = brandSite(name, brand) +
                             text(QStringLiteral("/%2/%3/systemGuide/v2/%4").arg(qs(region), language, qs(key)));
    }
    if (isThreeDepth(region)) {
        // Comes after the lookup, so a KO entry of the table is still used in EU; only a locally
        // made link switches to EN.
        if (region == "EU" && language == QLatin1String("KO")) language = QStringLiteral("EN");
        if (!serverLink.empty()) {
            if (config.overridden) rewriteServer(serverLink, name);
            built.link = serverLink;
            __brdebug(LOG_INFO, kFunction, "VTL_011_systemGuide (%s)", built.link.c_str());
        } else {
            built.link = text(getSystemGuideUrlfor3Depth(qs(name), brand, qs(region), language, code));
            __brdebug(LOG_INFO, kFunction, "Created Local code..systemGuide (%s)", built.link.c_str());
        }
        __brdebug(LOG_INFO, kFunction, "[3DEPTH][NEW][URL][SYSTEM][GUID] SystemGuide New URL Check => [ %s ]",
                  built.link.c_str());
    } else if (!serverLink.empty()) {
        // Outside the three regions the table's link is used as it came, even when the server name
        // is overridden.
        built.link = serverLink;
        __brdebug(LOG_INFO, kFunction, "VTL_011_systemGuide (%s)", built.link.c_str());
    } else {
        __brdebug(LOG_INFO, kFunction, "Local code not VTL_011_systemGuide");
        built.link = localSystemGuide(name, platform, brand, region, text(language));
    }
    return built;
}

// Unlike systemGuide, takes the language in the case given, so it must be in upper case for the
// mapping to match, and checks the table's link before using it.
GuideLinks::Built GuideLinks::platformGuide(std::string region, E_BRAND_TYPE brand, std::string lang,
                                            std::string const& platform, std::string const& key, GuideServer server,
                                            bool compare) const
{
    constexpr const char* kFunction = "sendSetupDetailUrlInternal";
    region = upper(region);
    QString language = qs(lang);
    getChangedCountryLang(region, language);
    const int code = std::atoi(platform.c_str());
    std::string serverLink;
    getPlf_plfGuidUrl(code, text(language), serverLink);

    Built built;
    built.fromServer = !serverLink.empty();
    // Set before the three-depth language rules and the host rewrite. A table link is expected
    // unchanged; a local one always has JA in JP.
    if (compare) {
        if (!serverLink.empty()) {
            built.expected = serverLink;
        } else {
            if (region == "JP") language = QStringLiteral("JA");
            if (isBrand(brand))
                built.expected =
                    brandSite(server.name, brand) +
                    text(QStringLiteral("/%2/%3/updateGuide/04?navi-id=%4").arg(qs(region), language, qs(key)));
        }
    }
    if (isThreeDepth(region)) {
        // Applies to links made here, since the table was already asked with the mapped code. A US
        // link is always EN, a KR link always KO, and in EU only KO is replaced, by EN.
        if (region == "US")
            language = QStringLiteral("EN");
        else if (region == "KR")
            language = QStringLiteral("KO");
        else if (language == QLatin1String("KO"))
            language = QStringLiteral("EN");
        if (serverLink.empty()) {
            built.link = text(getPlatformGuideUrlfor3Depth(qs(server.name), brand, qs(region), language, code));
            __brdebug(LOG_INFO, kFunction, "Created URL PlatformGuide (%s)", built.link.c_str());
        } else {
            if (server.overridden) rewriteServer(serverLink, server.name);
            // Checked after the host rewrite. A table link with another scheme gives way to the
            // default page with pfm=0, which is empty for a brand outside the three.
            if (UrlValidationCheck(serverLink)) {
                built.link = serverLink;
                __brdebug(LOG_INFO, kFunction, "VTL API PlatformGuide (%s)", built.link.c_str());
            } else {
                built.link = text(getDefaultPlatformGuideUrlfor3Depth(qs(server.name), brand, qs(region), language));
            }
        }
        __brdebug(LOG_INFO, kFunction, "[3DEPTH][NEW][URL][PLATFORM][GUID] PlatformGuide New URL Check => [ %s ]",
                  built.link.c_str());
    } else if (!serverLink.empty() && UrlValidationCheck(serverLink)) {
        built.link = serverLink;
    } else {
        if (region == "JP") language = QStringLiteral("JA");
        // Two separate fallbacks: without a table link the local key table decides, while a table
        // link that failed the check leads to the brand's page without a key. In the second case
        // an unknown brand leaves the link empty.
        if (serverLink.empty())
            built.link = localPlatformGuide(server.name, platform, brand, region, text(language));
        else if (isBrand(brand))
            built.link = brandSite(server.name, brand) + "/" + region + "/" + text(language) + "/updateGuide/04";
    }
    return built;
}

// Uses only the host of the table's first link, not an entry for a certain platform or language,
// and puts its own path behind it. Without that host it falls back to the brand's site; for a
// brand outside the three the link then stays empty. expected is not set here.
GuideLinks::Built GuideLinks::sdUsbHelp(std::string region, E_BRAND_TYPE brand, std::string lang,
                                        GuideServer server) const
{
    const std::string mappedRegion = upper(region);
    QString language = qs(lang);
    getChangedCountryLang(region, language);
    std::string host;
    getPlf_FirstUpdateAddr(host);
    Built built;
    built.fromServer = !host.empty();
    const std::string path = "/updateGuide/00#specificationTab";
    if (!host.empty())
        built.link = host + "/" + mappedRegion + "/" + upper(text(language)) + path;
    else if (isBrand(brand))
        built.link = brandSite(server.name, brand) + "/" + mappedRegion + "/" + text(language) + path;
    return built;
}

// Tells whether a line of the hosts file contains prefix and does not begin with "#". Despite its
// name, prefix may stand anywhere in the line, as the name follows the address there. A missing,
// unopened or unreadable file counts as not routed.
bool hostsFileRoutes(std::string const& path, std::string const& prefix)
{
    constexpr const char* kFunction = "checkDevelopWebViewServer";
    __brdebug(LOG_INFO, kFunction, "[SYSTEM] hostsFilePath: %s", path.c_str());
    if (!FileUtils::fileExists(path.c_str())) {
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][ERROR] hostsFilePath %s not exist", path.c_str());
        return false;
    }
    std::ifstream hosts(path, std::ios::in | std::ios::binary);
    if (!hosts.is_open()) {
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][ERROR] hostsFileStream not opened: %s", path.c_str());
        return false;
    }
    // Only a real read error throws; reaching the end of the file just ends the loop. A last line
    // without a line break is still examined, because tellg fails only on the next round.
    hosts.exceptions(std::ios::badbit);
    bool routed = false;
    try {
        std::string line;
        // Lines are not trimmed: "#" after leading blanks makes no comment.
        while (!routed && hosts.tellg() >= 0 && std::getline(hosts, line)) {
            // A line shorter than prefix cannot contain it.
            if (line.size() < prefix.size()) continue;
            routed = line.find(prefix) != std::string::npos && line[0] != '#';
        }
    } catch (std::ios::failure const& failure) {
        __brdebug(LOG_ERROR, kFunction, "[SYSTEM][ERROR] hostsFileStream.read fail: %s", failure.what());
        return false;
    }
    return routed;
}
