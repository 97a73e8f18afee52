#pragma once

#include "domain/ITempGuidSource.h"

// The temporary GUID from the update server's GUID path, asked without Authorization (its value
// may be what asked for the GUID).
class TempGuidSource : public ITempGuidSource {
public:
    bool fetchTempGuid(std::string const& url, std::string& guid) override;
};
