#pragma once

#include <string>

class IPlatformSettings;

// The clean-up on the first start after an installation (while the INI key FirstRunning is still
// empty): the installer's temporary folder (InstallerTempPath) is removed with everything in it,
// and the installation log moves from the install path (InstallPath) into its "log" folder.
//
// The folder comes from the INI file, so it is checked first: an empty path, the root folder,
// the home folder `home` and every folder above it are refused with a log line and kept.
void removeInstallerTempFiles(IPlatformSettings& settings, std::string const& home);

// Whether removeInstallerTempFiles may remove the folder `path` (false for the refused ones above).
bool isRemovableInstallerTempPath(std::string const& path, std::string const& home);
