#pragma once

#include <string>

// Names of the parts of a split zip archive of `total` parts, numbered from 1; the last part keeps
// the archive's .zip name. The name is cut at its last "." anywhere in the text.
namespace splitarchive {

// Part `index` on the download host. With `zipPartNames` the parts are .z01, .z02, ... and the
// last keeps the URL; without, every part (the last too) carries its number in three digits
// before the extension (map001.zip). An index below 1 gives the URL unchanged.
std::string partUrl(const std::string& url, int index, int total, bool zipPartNames);
// Part `index` in the download folder: .z01, .z02, ... below `total`, the path unchanged otherwise.
std::string partSavePath(const std::string& path, int index, int total);

} // namespace splitarchive
