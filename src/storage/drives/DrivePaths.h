#pragma once

#include <string>

// Path normalisation: the first "file://localhost" and then the first "file://" removed, the first
// "%20" made a blank. The input is not changed.
std::string removeExtraDriveInfo(std::string path);

// The name derived from a mount path: the first `volumeFolder` with the one character after it
// becomes one blank, then every "/" a blank; a volume mounted directly in the folder gives its
// folder name after one blank.
std::string getVolumeNameFromVolumePath(std::string path, const std::string& volumeFolder);

// The path without separators at its end ("/" stays).
std::string withoutTrailingSeparators(std::string path);

// Whether `path` is `folder` or lies below it (both without trailing separators).
bool isPathInside(const std::string& path, const std::string& folder);
