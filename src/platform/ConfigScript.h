#pragma once

#include <string>

namespace tinyxml2 {
class XMLElement;
}

// The developer configuration file "configInfo.xml": read once at start-up, then fixed.
// Every value is the empty text (a switch false) until the file is parsed.
class ConfigScript {
public:
    ConfigScript() = default;

    // "<home>/Applications/Vantello/configInfo.xml".
    static std::string defaultPath();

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
    // LogInfo/LogInfoEnable: read by nothing; a parsed file turns info logging on anyway.
    std::string mLogInfoEnable;
    // Debugging/DebugLogEnable ("true": debug and both QE log classes) and Debugging/UseProxy
    // (exactly "true": every later HTTP session through the local proxy).
    std::string mDebugLogEnable;
    bool mUseProxy = false;
    // DebuggingQE/DebugLogEnableQE and DebuggingQE_Detail/DebugLogEnableQE_Detail: read by nothing.
    std::string mDebugLogEnableQE;
    std::string mDebugLogEnableQE_Detail;
    // DebuggInfFolder/DebuggInf_Folder: "true" turns the descriptor-folder debug switch on.
    std::string mDebugInfFolder;
    // ChangeURLPage/ChangeURLPageStr and ChangeEuURLPageStr: the development web server of the
    // web pages, outside and inside Europe; empty for none.
    std::string mChangeURLPageStr;
    std::string mChangeEuURLPageStr;
    // HttpResponse/HttpResponseCode: a non-zero number stands in for the status of a reply
    // without a content length.
    std::string mHttpResponseCode;
    // OnlineNavi/OnlineNaviEnable: "true" turns the online-navigation feature on.
    std::string mOnlineNaviEnable;
    // IdConnectSTG/IdConnectSTGEnable: "true" takes the Korean web sign-in from the staging set.
    std::string mIdConnectSTGEnable;
    // UnitTest/UnitTestEnable and InspectorDownload/InspectorDownloadEnable: "true" in any case.
    bool mUnitTestEnable = false;
    bool mInspectorDownloadEnable = false;

private:
    static std::string parseLiveUpdatingUrl(tinyxml2::XMLElement const* element);
    static std::string parseServerConfirmUrl(tinyxml2::XMLElement const* element);
    static std::string parseSoftwareVersion(tinyxml2::XMLElement const* element);
    static void parseAPIBrindle(tinyxml2::XMLElement const* element, std::string& korea, std::string& europe);
    static std::string parseLogInfo(tinyxml2::XMLElement const* element);
    static void parseDebugging(tinyxml2::XMLElement const* element, std::string& debugLog, bool& useProxy);
    static std::string parseDebuggingQE(tinyxml2::XMLElement const* element);
    static std::string parseDebuggingQE_Detail(tinyxml2::XMLElement const* element);
    static std::string parseDebugInfFolder(tinyxml2::XMLElement const* element);
    static void parseChangeURLPage(tinyxml2::XMLElement const* element, std::string& page, std::string& europePage);
    static std::string parseHttpResponse(tinyxml2::XMLElement const* element);
    static std::string parseOnlineNavi(tinyxml2::XMLElement const* element);
    static std::string parseIdConnectSTG(tinyxml2::XMLElement const* element);
    static bool parseUnitTest(tinyxml2::XMLElement const* element);
    static bool parseInspectorDownload(tinyxml2::XMLElement const* element);
};

class HPlatformInterface;

// The start-up step that reads the developer file at `path` through the facade and applies its
// logging, proxy and online-navigation switches; then logs the values in effect. True when the
// file was read.
bool applyConfigInfo(HPlatformInterface& facade, std::string const& path);
