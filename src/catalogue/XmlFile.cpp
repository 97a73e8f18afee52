#include "catalogue/XmlFile.h"

#include "catalogue/INFFileData.h"

#include <cstdio>
#include <memory>

namespace xmlfile {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

tinyxml2::XMLError load(tinyxml2::XMLDocument& document, const std::string& utf8Path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(INFFileData::fromUTF8toANSI(utf8Path).c_str(), "rb"));
    if (!file) return tinyxml2::XML_ERROR_FILE_NOT_FOUND;
    return document.LoadFile(file.get());
}

} // namespace xmlfile

std::string xmlElementToText(const tinyxml2::XMLElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : std::string();
}
