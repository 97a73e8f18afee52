#pragma once

#include <string>
#include <vector>

namespace apple {

// One line of a mount table in the form of /proc/self/mountinfo, the stand-in for the system's
// list of mounted volumes.
struct MountEntry {
    unsigned major = 0; // device number of the mounted file system
    unsigned minor = 0;
    std::string root; // folder of the file system that is mounted ("/" for all of it)
    std::string mountPoint;
    std::string fsType;
    std::string source;    // the device, as the mount names it
    bool readOnly = false; // mounted read-only, or its file system is
};

// A mountinfo field with its octal escapes ("\040" blank, "\011" tab, "\012" newline, "\134"
// backslash, any other three octal digits) decoded.
std::string decodeMountField(const std::string& field);

// The entries of a mountinfo text in table order; malformed lines are left out.
std::vector<MountEntry> parseMountInfo(const std::string& text);

// The entries of the mountinfo file at `path`; empty when it cannot be read.
std::vector<MountEntry> readMountInfo(const std::string& path);

} // namespace apple
