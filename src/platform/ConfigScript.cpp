/*
 * Reads an XML file of developer settings into plain members and switches parts of the program by
 * them. parseInfoXml loads the document and hands its root to parseConfig, which looks up one
 * section element after another and lets a small static reader copy the child text out of each
 * section found. applyConfigInfo starts this through the facade and then passes logging, proxy and
 * navigation switches on to the code that obeys them. Texts such as mDebugLogEnable are stored as
 * read and compared with "true" just when they are applied.
 */
#include "platform/ConfigScript.h"

#include "catalogue/XmlFile.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>

#include <tinyxml2.h>

namespace {

// The text of the first child `name` of `parent`; empty when the child or its text is missing.
std::string childText(tinyxml2::XMLElement const* parent, const char* name)
{
    // FirstChildElement returns null for a missing child and that null goes straight on, so
    // xmlElementToText has to accept it. `parent` itself is dereferenced and must not be null.
    return xmlElementToText(parent->FirstChildElement(name));
}

// A switch that counts in any letter case.
bool isTrueInAnyCase(std::string text)
{
    // The text is a copy, so the caller's value keeps its case. The lambda takes unsigned char
    // because std::tolower is undefined for negative char values, which bytes above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "TRUE" and "True" count, but " true" does not, because nothing is trimmed here.
    return text == "true";
}

} // namespace

std::string ConfigScript::defaultPath()
{
    return FileUtils::homePath() + "/Applications/Vantello/configInfo.xml";
}

bool ConfigScript::parseInfoXml(std::string const& path)
{
    // The document owns every element reached through `root`, so it has to live until parseConfig
    // has copied the texts into strings.
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLError result = xmlfile::loadTrusted(document, path, "parseInfoXml");
    const tinyxml2::XMLElement* root = document.RootElement();
    // A document that holds just a comment can load with XML_SUCCESS and still have no root
    // element. Both are checked because parseConfig dereferences `root`.
    if (result != tinyxml2::XML_SUCCESS || !root) {
        __brdebug(LOG_ERROR, "parseInfoXml", "[SYSTEM][SCRIPT][XML][PARSE] cannot read %s: %s", path.c_str(),
                  tinyxml2::XMLDocument::ErrorIDToName(result));
        return false;
    }
    __brdebug(LOG_INFO, "parseInfoXml", "[SYSTEM][SCRIPT][XML][PARSE] Loaded script from: %s", path.c_str());
    parseConfig(root);
    return true;
}

// Sections are found by name, so their order in the file does not matter, and of two sections with
// the same name the first one counts. The name of the root is not checked. A section that is
// present but lacks its child still overwrites: an empty Debugging element sets mDebugLogEnable to
// "" and mUseProxy to false, while a file without that element leaves both alone.
void ConfigScript::parseConfig(tinyxml2::XMLElement const* root)
{
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("LiveUpdatingUrl"))
        mLiveUpdatingUrl = parseLiveUpdatingUrl(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("ServerConfirm"))
        mServerConfirmUrl = parseServerConfirmUrl(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("APIBRINDLE"))
        parseAPIBrindle(element, mApiHostKorea, mApiHostEurope);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("SoftwareVersion"))
        mSoftwareVersion = parseSoftwareVersion(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("LogInfo"))
        mLogInfoEnable = parseLogInfo(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("Debugging"))
        parseDebugging(element, mDebugLogEnable, mUseProxy);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("DebuggingQE"))
        mDebugLogEnableQE = parseDebuggingQE(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("DebuggingQE_Detail"))
        mDebugLogEnableQE_Detail = parseDebuggingQE_Detail(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("DebuggInfFolder"))
        mDebugInfFolder = parseDebugInfFolder(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("ChangeURLPage"))
        parseChangeURLPage(element, mChangeURLPageStr, mChangeEuURLPageStr);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("HttpResponse"))
        mHttpResponseCode = parseHttpResponse(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("OnlineNavi"))
        mOnlineNaviEnable = parseOnlineNavi(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("IdConnectSTG"))
        mIdConnectSTGEnable = parseIdConnectSTG(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("UnitTest"))
        mUnitTestEnable = parseUnitTest(element);
    if (const tinyxml2::XMLElement* element = root->FirstChildElement("InspectorDownload"))
        mInspectorDownloadEnable = parseInspectorDownload(element);
}

// The section and its child share one name, so the text has to sit two levels deep; text placed
// directly in the outer element is not read.
std::string ConfigScript::parseLiveUpdatingUrl(tinyxml2::XMLElement const* element)
{
    return childText(element, "LiveUpdatingUrl");
}

std::string ConfigScript::parseServerConfirmUrl(tinyxml2::XMLElement const* element)
{
    return childText(element, "ServerConfirmUrl");
}

std::string ConfigScript::parseSoftwareVersion(tinyxml2::XMLElement const* element)
{
    return childText(element, "SoftwareVersion");
}

// Both hosts are written on each call: a section with just KOREA leaves `europe` empty, even if it
// had a value before.
void ConfigScript::parseAPIBrindle(tinyxml2::XMLElement const* element, std::string& korea, std::string& europe)
{
    korea = childText(element, "KOREA");
    europe = childText(element, "EUROPE");
}

std::string ConfigScript::parseLogInfo(tinyxml2::XMLElement const* element)
{
    return childText(element, "LogInfoEnable");
}

void ConfigScript::parseDebugging(tinyxml2::XMLElement const* element, std::string& debugLog, bool& useProxy)
{
    debugLog = childText(element, "DebugLogEnable");
    // This comparison is exact, unlike isTrueInAnyCase: "True" gives false here but would turn
    // mUnitTestEnable on.
    useProxy = childText(element, "UseProxy") == "true";
}

std::string ConfigScript::parseDebuggingQE(tinyxml2::XMLElement const* element)
{
    return childText(element, "DebugLogEnableQE");
}

std::string ConfigScript::parseDebuggingQE_Detail(tinyxml2::XMLElement const* element)
{
    return childText(element, "DebugLogEnableQE_Detail");
}

// The section is spelled DebuggInfFolder and its child DebuggInf_Folder. Both spellings are part
// of the file format, and changing one here makes existing files lose the setting.
std::string ConfigScript::parseDebugInfFolder(tinyxml2::XMLElement const* element)
{
    return childText(element, "DebuggInf_Folder");
}

void ConfigScript::parseChangeURLPage(tinyxml2::XMLElement const* element, std::string& page, std::string& europePage)
{
    page = childText(element, "ChangeURLPageStr");
    europePage = childText(element, "ChangeEuURLPageStr");
}

std::string ConfigScript::parseHttpResponse(tinyxml2::XMLElement const* element)
{
    return childText(element, "HttpResponseCode");
}

std::string ConfigScript::parseOnlineNavi(tinyxml2::XMLElement const* element)
{
    return childText(element, "OnlineNaviEnable");
}

std::string ConfigScript::parseIdConnectSTG(tinyxml2::XMLElement const* element)
{
    return childText(element, "IdConnectSTGEnable");
}

// A missing child reads as the empty text, which is not "true", so the switch becomes false.
bool ConfigScript::parseUnitTest(tinyxml2::XMLElement const* element)
{
    return isTrueInAnyCase(childText(element, "UnitTestEnable"));
}

bool ConfigScript::parseInspectorDownload(tinyxml2::XMLElement const* element)
{
    return isTrueInAnyCase(childText(element, "InspectorDownloadEnable"));
}

// The parse goes through the facade instead of straight to parseInfoXml, because the facade also
// passes on the API hosts and the HTTP response code.
bool applyConfigInfo(HPlatformInterface& facade, std::string const& path)
{
    const char* function = "applyConfigInfo";
    bool parsed = false;
    // A missing file is a normal case: it is logged as information, no switch is touched and the
    // result is false.
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        __brdebug(LOG_INFO, function, "[SYSYEM][ConfigInfo] %s not exist", path.c_str());
    } else if (!facade.parseConfigInfoXml(path)) {
        __brdebug(LOG_ERROR, function, "[SYSYEM][ConfigInfo][ERROR] parseConfigInfoXml fail: %s", path.c_str());
    } else {
        const ConfigScript& config = *facade.getConfigScript();
        setLogInfoEnable(true);
        // A file that parses but has no Debugging section gives false here on a first read, so the
        // three setters below then turn their log classes off instead of leaving them as they
        // were.
        const bool debug = config.mDebugLogEnable == "true";
        setDebugLogEnable(debug);
        setDebugLogEnableQE(debug);
        setDebugLogEnableQE_Detail(debug);
        ApplicationContext::getInstance()->setUsingProxy(config.mUseProxy);
        setDebugInfFolder(config.mDebugInfFolder == "true");
        ApplicationContext::getInstance()->setOnlineNaviEnable(config.mOnlineNaviEnable == "true");
        parsed = true;
    }
    // Reached on all three paths. When the file was missing or unreadable, these lines show the
    // values the configuration already held.
    const ConfigScript& config = *facade.getConfigScript();
    __brdebug(LOG_QE_RS, function, "[SYSYEM][ConfigInfo] LiveUpdatingUrl: \"%s\"", config.mLiveUpdatingUrl.c_str());
    __brdebug(LOG_QE_RS, function, "[SYSYEM][ConfigInfo] ServerConfirmUrl: \"%s\"", config.mServerConfirmUrl.c_str());
    __brdebug(LOG_QE_RS, function, "[SYSYEM][ConfigInfo] APIBrindle:KOR: \"%s\"", config.mApiHostKorea.c_str());
    __brdebug(LOG_QE_RS, function, "[SYSYEM][ConfigInfo] APIBrindle:EUR: \"%s\"", config.mApiHostEurope.c_str());
    __brdebug(LOG_INFO, function, "[SYSYEM][ConfigInfo] SoftwareVersion: \"%s\"", config.mSoftwareVersion.c_str());
    __brdebug(LOG_INFO, function, "[SYSYEM][ConfigInfo] DebugLogEnable: \"%s\"", config.mDebugLogEnable.c_str());
    __brdebug(LOG_INFO, function, "[SYSYEM][ConfigInfo] DebugInfFolder: \"%s\"", config.mDebugInfFolder.c_str());
    return parsed;
}
