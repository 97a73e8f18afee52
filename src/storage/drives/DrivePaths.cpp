/*
 * Brings drive paths, given as file URLs or mount paths, into a plain form and compares them as
 * text, without looking at the file system.
 */
#include "storage/drives/DrivePaths.h"

#include <algorithm>

namespace {

void replaceFirst(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

} // namespace

std::string removeExtraDriveInfo(std::string path)
{
    replaceFirst(path, "file://localhost", "");
    replaceFirst(path, "file://", "");
    replaceFirst(path, "%20", " ");
    return path;
}

std::string getVolumeNameFromVolumePath(std::string path, const std::string& volumeFolder)
{
    const size_t at = volumeFolder.empty() ? std::string::npos : path.find(volumeFolder);
    // "/media/ann/USB" with the folder "/media/ann" gives " USB".
    if (at != std::string::npos) path.replace(at, std::min(volumeFolder.size() + 1, path.size() - at), " ");
    std::replace(path.begin(), path.end(), '/', ' ');
    return path;
}

std::string withoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool isPathInside(const std::string& path, const std::string& folder)
{
    // The "/" after the prefix keeps "/media/ann2" out of "/media/ann".
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}
