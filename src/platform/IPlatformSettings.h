#pragma once

#include "core/ini/inihelper.h"
#include "core/region/Region.h"

#include <string>

// The platform facade's settings operations: the common INI file and the per-region files,
// through the system service. Synchronous, any thread.
class IPlatformSettings {
public:
    virtual ~IPlatformSettings() = default;

    // The common file.
    virtual void getVtlINI(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) = 0;
    virtual void setVtlINI(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) = 0;
    // The file of `region`; a write is saved at once.
    virtual void getVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string& value,
                           inihelper::eSection section) = 0;
    virtual void setVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string const& value,
                           inihelper::eSection section) = 0;
    // The file of the current region; a write is saved at once.
    virtual void getVtlINIRegion(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) = 0;
    virtual void setVtlINIRegion(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) = 0;
};
