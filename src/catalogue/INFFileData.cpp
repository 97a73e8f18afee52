#include "catalogue/INFFileData.h"

INFFileData& INFFileData::getInstance()
{
    static INFFileData instance;
    return instance;
}

std::string INFFileData::replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) return text;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

std::string INFFileData::fromUTF8toANSI(const std::string& path)
{
    return path;
}

std::string INFFileData::toUtf16(std::string text)
{
    return text;
}
