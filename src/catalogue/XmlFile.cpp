/*
 * Fills a tinyxml2 document by one of two routes: straight from an opened stream, or from text
 * that trustedfile::read has accepted. Both report through tinyxml2 error codes, so callers handle
 * one kind of result.
 */
#include "catalogue/XmlFile.h"

#include "catalogue/INFFileData.h"
#include "core/file/FilePtr.h"
#include "core/file/TrustedFile.h"

#include <cstdio>

namespace xmlfile {

tinyxml2::XMLError load(tinyxml2::XMLDocument& document, const std::string& utf8Path)
{
    const FilePtr file(std::fopen(INFFileData::fromUTF8toANSI(utf8Path).c_str(), "rb"));
    if (!file) return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
    return document.LoadFile(file.get());
}

tinyxml2::XMLError loadTrusted(tinyxml2::XMLDocument& document, const std::string& path, const char* function)
{
    std::string text;
    switch (trustedfile::read(path, text, function)) {
    case trustedfile::Outcome::Missing: return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
    case trustedfile::Outcome::Refused: return tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    case trustedfile::Outcome::Trusted: break;
    }
    // The length is passed along, so the parser needs no terminator; empty text gives an
    // empty-document error.
    return document.Parse(text.data(), text.size());
}

} // namespace xmlfile

std::string xmlElementToText(const tinyxml2::XMLElement* element)
{
    // GetText returns null when the first child is not text, and building a std::string from null
    // is undefined.
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : std::string();
}
