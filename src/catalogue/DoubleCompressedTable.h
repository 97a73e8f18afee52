#pragma once

#include <map>
#include <string>

// The packages whose archive holds archives again (double-compressed), by upper-case file name,
// with the folder their content goes to. Looked up by the last path component, case-insensitively.
namespace doublecompressed {

extern const std::map<std::string, std::string> DOUBLE_COMPRESS_FILE_MAP;

bool isDoubleCompressedFile(const std::string& name);
// The folder of a double-compressed package's content; empty for any other name.
std::string getDoubleCompressFolder(const std::string& name);

} // namespace doublecompressed
