#pragma once

#include <string>

namespace tinyxml2 {
class XMLElement;
}

// The developer configuration file "configInfo.xml": read once at start-up, then fixed.
// Every value is the empty text until the file is parsed.
class ConfigScript {
public:
    ConfigScript() = default;

    // Loads and reads the file; false (values unchanged) when it cannot be loaded or parsed.
    bool parseInfoXml(std::string const& path);
    // Reads every switch element present under `root`; absent ones keep their values.
    void parseConfig(tinyxml2::XMLElement const* root);

    // LiveUpdatingUrl/LiveUpdatingUrl: the self-update descriptor's address.
    std::string mLiveUpdatingUrl;
    // ServerConfirm/ServerConfirmUrl: the server status file's address.
    std::string mServerConfirmUrl;
    // APIBRINDLE/KOREA and APIBRINDLE/EUROPE: API hosts in place of the deployment's.
    std::string mApiHostKorea;
    std::string mApiHostEurope;
    // SoftwareVersion/SoftwareVersion: the program version the self-update check compares.
    std::string mSoftwareVersion;

private:
    static std::string parseLiveUpdatingUrl(tinyxml2::XMLElement const* element);
    static std::string parseServerConfirmUrl(tinyxml2::XMLElement const* element);
    static std::string parseSoftwareVersion(tinyxml2::XMLElement const* element);
    static void parseAPIBrindle(tinyxml2::XMLElement const* element, std::string& korea, std::string& europe);
};
