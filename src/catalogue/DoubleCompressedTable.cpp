/*
 * Answers from one constant table whether a package holds archives again and where its content
 * goes; both lookups build their key through keyOf, so they agree on which names are listed.
 */
#include "catalogue/DoubleCompressedTable.h"

#include "core/file/FileUtils.h"

#include <cctype>

namespace doublecompressed {

// Keys have to be in upper case, because keyOf raises the searched name and a lower-case key would
// not be found.
const std::map<std::string, std::string> DOUBLE_COMPRESS_FILE_MAP = {
    {"CVC.EXE", ""}, {"MAP.EXE", "MAP"}, {"HTML.EXE", "HTML"}, {"SPOT.EXE", "SPOT"}, {"IMAGE.EXE", "IMAGE"},
};

namespace {

// The table's key for a path: its last component in upper case.
std::string keyOf(std::string name)
{
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return FileUtils::fileName(name.c_str());
}

} // namespace

bool isDoubleCompressedFile(const std::string& name)
{
    return DOUBLE_COMPRESS_FILE_MAP.count(keyOf(name)) != 0;
}

std::string getDoubleCompressFolder(const std::string& name)
{
    const auto found = DOUBLE_COMPRESS_FILE_MAP.find(keyOf(name));
    return found == DOUBLE_COMPRESS_FILE_MAP.end() ? std::string() : found->second;
}

} // namespace doublecompressed
