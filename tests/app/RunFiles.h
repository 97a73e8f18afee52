// What an update run left in a folder: its files and the state of its .ver files.
#pragma once

#include "storage/ZipFixture.h"
#include "support/Files.h"

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace updateruntest {

// Every file below `folder` with its bytes (folders left out).
inline std::map<std::string, std::string> files(const std::string& folder)
{
    std::map<std::string, std::string> found;
    for (const auto& [name, bytes] : testsupport::fileTree(folder))
        if (name.back() != '/') found[name] = bytes;
    return found;
}

inline std::set<std::string> namesOf(const std::map<std::string, std::string>& tree)
{
    std::set<std::string> found;
    for (const auto& [name, bytes] : tree)
        found.insert(name);
    return found;
}

inline std::set<std::string> names(const std::string& folder) { return namesOf(files(folder)); }

// The flag at the end of a .ver file's header line.
inline char headerFlag(const std::string& verFile)
{
    std::istringstream lines(testsupport::readFile(verFile));
    std::string header;
    std::getline(lines, header);
    return header.empty() ? '\0' : header.back();
}

} // namespace updateruntest
