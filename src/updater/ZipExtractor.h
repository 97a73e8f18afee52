#pragma once

#include <atomic>
#include <string>

namespace quillon {

// Unpacks the downloaded update package, a zip archive, below a folder. Entry names are taken with
// "\" read as "/"; an archive with a name that would leave the folder (".." or an absolute path or
// a drive letter) or with a link entry is refused before anything is written; no folder of the
// target is passed through a link. Files get the mode the archive stored for them on a Unix system
// (permission bits, never write permission for the group or others), else 0644; every entry's
// size and CRC-32 are checked. One archive at a time per object.
class ZipExtractor {
public:
    // True when every entry was written. `stop` ends the work early (false). What was written
    // before a failure stays: the caller unpacks into a folder it throws away on failure.
    bool unzip(std::string const& archive, std::string const& folder, std::atomic<bool> const& stop);
};

} // namespace quillon
