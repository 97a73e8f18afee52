#pragma once

#include <QString>

#include <map>
#include <mutex>
#include <string>

// Values of one deployment that are not code: server hosts, the brands' web domains and account
// services, the guide pages' keys and generation codes, and the text-protection keys.
// They come from "deployment.ini" beside the program, or from the file VANTELLO_DEPLOYMENT
// names; the developer configuration file may override single values at run time.
class DeploymentSettings {
public:
    static constexpr const char* API_HOST_COMMON = "api/hostCommon";
    static constexpr const char* API_HOST_EUROPE = "api/hostEurope";
    static constexpr const char* UPDATE_HOST = "update/host";
    static constexpr const char* VCRM_HOST = "vcrm/host";
    // The brands' update web sites (guides, customer service): a site's host is a server name,
    // ".", and the brand's domain; the default server name is the production sites' one.
    static constexpr const char* WEB_SERVER_NAME = "web/serverName";
    static constexpr const char* WEB_DOMAIN_LUMERIS = "web/domainLumeris";
    static constexpr const char* WEB_DOMAIN_TEV = "web/domainTev";
    static constexpr const char* WEB_DOMAIN_CORVANE = "web/domainCorvane";
    // The development web server's name (the hosts-file check looks for it followed by ".").
    static constexpr const char* WEB_DEV_SERVER_NAME = "web/devServerName";
    // The map-update web service's domain that serves the newer system guides.
    static constexpr const char* GUIDE_SERVICE_DOMAIN = "guide/serviceDomain";
    static constexpr const char* MODE1_KEY = "crypto/mode1Key";
    static constexpr const char* MODE1_IV = "crypto/mode1Iv";
    static constexpr const char* MODE2_KEY = "crypto/mode2Key";
    static constexpr const char* MODE2_IV = "crypto/mode2Iv";
    static constexpr const char* MODE4_KEY = "crypto/mode4Key";
    static constexpr const char* MODE4_IV = "crypto/mode4Iv";
    // The certificate bundle that verifies the servers in place of the system's store.
    static constexpr const char* CA_BUNDLE = "tls/caBundle";
    // A folder acting as the only removable drive, in place of the computer's drives.
    static constexpr const char* FOLDER_DRIVE = "drives/folder";
    // The environment variable that names another deployment file.
    static constexpr const char* PATH_VARIABLE = "VANTELLO_DEPLOYMENT";

    static DeploymentSettings& getInstance();
    // The file named by VANTELLO_DEPLOYMENT, else "deployment.ini" in the program's folder.
    static QString defaultPath();

    // Replaces all values with those of the file; false (and an ERROR line) when it cannot be read.
    bool load(const QString& path);
    // The value of `key`; empty when it is not set. Loads the default file on first use.
    std::string value(const char* key);
    void setValue(const char* key, const std::string& value);
    // `text` with every "{section/key}" replaced by that value (empty when it is not set).
    std::string expand(const std::string& text);

private:
    DeploymentSettings() = default;
    void loadDefaultOnce();

    std::mutex mLock;
    bool mLoaded = false;
    std::map<std::string, std::string> mValues;
};
