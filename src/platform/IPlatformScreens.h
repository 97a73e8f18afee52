#pragma once

#include <string>

// What the settings change on the screens: the unsupported-region list and whether the stored
// region was replaced by the default one. The program implements it above this library and
// installs it at start-up (HPlatformInterface::setCollaborators); it is told the current values
// at once.
class ISystemScreens {
public:
    virtual ~ISystemScreens() = default;
    virtual void setUnsupportedRegions(std::string const& regions) = 0;
    virtual void setSettingDefaultRegion(bool replaced) = 0;
};
