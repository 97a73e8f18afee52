#include "platform/liveupdate/LiveUpdateScript.h"

#include "catalogue/XmlFile.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string childText(tinyxml2::XMLElement const* parent, const char* name)
{
    return xmlElementToText(parent->FirstChildElement(name));
}

// The leading decimal number of `text` as C's atoi reads it (blanks and a sign first; 0 when
// there are no digits), without its overflow: a number beyond the range is clamped.
int64_t leadingNumber(std::string const& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The text as C's "%i" reads it: decimal, octal with a leading 0, hexadecimal with 0x.
// Nothing readable leaves 0 and writes the read-fail line.
int32_t permissionsOf(std::string const& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 0);
    if (end == begin) {
        __brdebug(LOG_INFO, "parseFile", "[LIVE][UPDATE][SCRIPT][PARSE] read fail : %s", text.c_str());
        return 0;
    }
    return static_cast<int32_t>(value);
}

} // namespace

bool LiveUpdateScript::parseInfoXml(std::string const& path)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (xmlfile::load(document, path) != tinyxml2::XML_SUCCESS) return false;
    __brdebug(LOG_INFO, "parseInfoXml", "[LIVE][UPDATE][SCRIPT][PARSE] Loaded script from: %s",
              logtext::lastFileName(path).c_str());
    // A document of only a declaration or comments has no root: nothing to read.
    if (const tinyxml2::XMLElement* root = document.RootElement()) parseUpdate(root);
    return true;
}

void LiveUpdateScript::parseUpdate(tinyxml2::XMLElement const* root)
{
    if (const tinyxml2::XMLElement* release = root->FirstChildElement("release")) mRelease = parseRelease(release);
    if (const tinyxml2::XMLElement* packages = root->FirstChildElement("packages"))
        for (auto* package = packages->FirstChildElement("package"); package;
             package = package->NextSiblingElement("package"))
            mPackages.push_back(parsePackage(package));
    if (const tinyxml2::XMLElement* install = root->FirstChildElement("install"))
        for (auto* file = install->FirstChildElement("file"); file; file = file->NextSiblingElement("file"))
            mFiles.push_back(parseFile(file));
}

ScriptRelease LiveUpdateScript::parseRelease(tinyxml2::XMLElement const* element)
{
    return {childText(element, "version"), childText(element, "date"), childText(element, "downgrade"),
            childText(element, "unsupportedRegions")};
}

ScriptPackage LiveUpdateScript::parsePackage(tinyxml2::XMLElement const* element)
{
    ScriptPackage package;
    package.name = childText(element, "name");
    package.sha1 = childText(element, "hash");
    package.host = childText(element, "host");
    package.source = childText(element, "source");
    package.platform = childText(element, "platform");
    package.size = leadingNumber(childText(element, "size"));
    return package;
}

ScriptFile LiveUpdateScript::parseFile(tinyxml2::XMLElement const* element)
{
    ScriptFile file;
    file.name = childText(element, "name");
    file.package = childText(element, "package");
    file.linkTarget = childText(element, "target");
    file.platform = childText(element, "platform");
    file.exec = childText(element, "exec");
    file.permissions = permissionsOf(childText(element, "permissions"));
    const std::string mainBinary = childText(element, "is-main-binary");
    file.isMainBinary = mainBinary == "true" || leadingNumber(mainBinary) != 0;
    return file;
}
