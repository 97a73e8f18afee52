#pragma once

#include "app/PlatformData.h"
#include "domain/Brand.h"

#include <QString>

#include <map>
#include <string>

class ConfigScript;

// The server name that heads every brand web host: the developer file's override for the
// European regions (EU, RU, TR) or the others, else the deployment's default server name.
struct GuideServer {
    std::string name;
    // The developer file names a server.
    bool overridden = false;

    // `europe`: the application's current region is a European one.
    static GuideServer of(ConfigScript const* config, bool europe);
};

// The pieces of the guide and help links, and the three links built from them: the system guide,
// the platform (update) guide and the SD/USB help page. The links come from the server's platform
// table where it has one, from the 3-depth forms in KR, US and EU, and from the local key tables
// (guide keys and generation codes are deployment settings) elsewhere. Nothing here opens a link.
class GuideLinks {
public:
    explicit GuideLinks(std::map<int, stPlfData> const& platforms) : mPlatforms(platforms) {}

    // The link a builder made and, in compare mode, the link it was expected to make.
    struct Built {
        std::string link;
        std::string expected;
        // The link (or its host) came from the server's platform table.
        bool fromServer = false;
    };

    // `region` upper-cased, `lang` upper-cased and mapped by getChangedCountryLang; `server` the
    // fallback when `config` names no server.
    Built systemGuide(std::string region, E_BRAND_TYPE brand, std::string lang, std::string const& platform,
                      std::string const& key, GuideServer config, std::string const& server, bool compare) const;
    // `lang` mapped by getChangedCountryLang (not upper-cased).
    Built platformGuide(std::string region, E_BRAND_TYPE brand, std::string lang, std::string const& platform,
                        std::string const& key, GuideServer server, bool compare) const;
    Built sdUsbHelp(std::string region, E_BRAND_TYPE brand, std::string lang, GuideServer server) const;

    // Lookups in the platform table; `out` unchanged when it has nothing.
    void getPlf_FirstUpdateAddr(std::string& out) const;
    void getPlf_plfGuidUrl(int plfCode, std::string const& langCode, std::string& out) const;
    void getPlf_sysGuidUrl(int plfCode, std::string const& langCode, std::string& out) const;

    // The language code a region's web pages use (EU "NB" is "NO", TR/IN/SG/ID "EN" is "E1",
    // US/CA/MX "FR" is "F1", JP "JP" is "JA").
    static void getChangedCountryLang(std::string country, QString& lang);
    // Whether `url` begins with an http or https scheme.
    static bool UrlValidationCheck(std::string const& url);
    // The first label of the brand's web domain (Lumeris's for any brand but Tev and Corvane).
    static QString getBrandNameString(E_BRAND_TYPE brand);
    // "0" Lumeris, "1" Tev, any other text Corvane.
    static E_BRAND_TYPE getBrandType(std::string const& number);
    static QString getPlatformGenerationCode(int plfCode, QString const& region, E_BRAND_TYPE brand);
    static QString getDefaultPlatformGuideUrlfor3Depth(QString const& server, E_BRAND_TYPE brand, QString const& region,
                                                       QString const& lang);
    static QString getPlatformGuideUrlfor3Depth(QString const& server, E_BRAND_TYPE brand, QString const& region,
                                                QString const& lang, int plfCode);
    static QString getSystemGuideUrlfor3Depth(QString const& server, E_BRAND_TYPE brand, QString const& region,
                                              QString const& lang, int plfCode);
    // The cells of the local key tables: the link for a platform text, brand and region, or empty.
    static std::string localSystemGuide(std::string const& server, std::string const& platform, E_BRAND_TYPE brand,
                                        std::string const& region, std::string const& lang);
    static std::string localPlatformGuide(std::string const& server, std::string const& platform, E_BRAND_TYPE brand,
                                          std::string const& region, std::string const& lang);

private:
    std::map<int, stPlfData> const& mPlatforms;
};

// Whether a hosts file routes the development server: a line holding `prefix` whose first
// character is not "#". False, logged, when the file is missing or cannot be read.
bool hostsFileRoutes(std::string const& path, std::string const& prefix);
