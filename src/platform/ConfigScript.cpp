#include "platform/ConfigScript.h"

#include "catalogue/XmlFile.h"
#include "core/log/Log.h"

#include <tinyxml2.h>

namespace {

// The text of the first child `name` of `parent`; empty when the child or its text is missing.
std::string childText(tinyxml2::XMLElement const* parent, const char* name)
{
    return xmlElementToText(parent->FirstChildElement(name));
}

} // namespace

bool ConfigScript::parseInfoXml(std::string const& path)
{
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLError result = xmlfile::load(document, path);
    const tinyxml2::XMLElement* root = document.RootElement();
    if (result != tinyxml2::XML_SUCCESS || !root) {
        __brdebug(LOG_ERROR, "parseInfoXml", "[SYSTEM][SCRIPT][XML][PARSE] cannot read %s: %s", path.c_str(),
                  tinyxml2::XMLDocument::ErrorIDToName(result));
        return false;
    }
    __brdebug(LOG_INFO, "parseInfoXml", "[SYSTEM][SCRIPT][XML][PARSE] Loaded script from: %s", path.c_str());
    parseConfig(root);
    return true;
}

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
}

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

void ConfigScript::parseAPIBrindle(tinyxml2::XMLElement const* element, std::string& korea, std::string& europe)
{
    korea = childText(element, "KOREA");
    europe = childText(element, "EUROPE");
}
