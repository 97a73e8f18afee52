#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// The newest release of the program that the self-update descriptor announces.
struct ScriptRelease {
    // Dotted digit groups such as "260.109.0.215", taken as the file has it.
    std::string version;
    // Only logged.
    std::string date;
    // "true" in any letter case allows installing this release over a newer one.
    std::string downgrade;
    // Region numbers the release does not serve, separated by commas; blanks allowed.
    std::string unsupportedRegions;
};

// One package of the release; it is fetched from `host` followed by `source`.
struct ScriptPackage {
    std::string name;
    std::string sha1;
    std::string host;
    std::string source;
    std::string platform;
    // Bytes.
    int64_t size = 0;
};

// One file to install from a package.
struct ScriptFile {
    std::string name;
    std::string package;
    std::string linkTarget;
    std::string platform;
    // The program to start again after installation.
    std::string exec;
    int32_t permissions = 0;
    bool isMainBinary = false;
};

// The reader of the self-update descriptor "packageInfo.xml": under a root element of any name,
// the first "release", the "package" elements of the first "packages" and the "file" elements of
// the first "install". Missing elements read as empty texts, 0 and false.
class LiveUpdateScript {
public:
    // True when the file loads as XML, whatever it holds; false (nothing changed) when it is
    // missing, unreadable or not well-formed. A second reading replaces the release when the
    // file has one and appends to the lists.
    bool parseInfoXml(std::string const& path);

    const ScriptRelease& release() const { return mRelease; }
    const std::vector<ScriptPackage>& packages() const { return mPackages; }
    const std::vector<ScriptFile>& files() const { return mFiles; }

private:
    void parseUpdate(tinyxml2::XMLElement const* root);
    static ScriptRelease parseRelease(tinyxml2::XMLElement const* element);
    static ScriptPackage parsePackage(tinyxml2::XMLElement const* element);
    static ScriptFile parseFile(tinyxml2::XMLElement const* element);

    ScriptRelease mRelease;
    std::vector<ScriptPackage> mPackages;
    std::vector<ScriptFile> mFiles;
};
