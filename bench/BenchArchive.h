#pragma once

#include "storage/zipreader/ZipReader.h"

#include <string>

// The first entry of `archive` (the last part of a split one): its name and information; false
// when the archive cannot be read.
inline bool firstEntry(const std::string& archive, std::string& name, unz_file_info64& info)
{
    const zipreader::ArchiveHandle handle(zipreader::unzOpen(archive.c_str()));
    char text[256] = {};
    if (!handle || zipreader::unzGetCurrentFileInfo64(handle.get(), &info, text, sizeof(text) - 1, nullptr, 0, nullptr,
                                                      0) != UNZ_OK)
        return false;
    name = text;
    return true;
}
