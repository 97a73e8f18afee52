#pragma once

#include "domain/AuthenticationConstants.h"

#include <string>

// The choices a run follows beyond the descriptor's own (IDescriptorContext): the screens' map
// switch and sub-region, and who is signed in. The program implements it above this library (the
// scene controller and the sign-in manager) and installs it at start-up
// (DownloadService::setRunChoices). Read on the control thread while a run is prepared.
class IRunChoices {
public:
    virtual ~IRunChoices() = default;

    // The map files take part in the run (the scene controller's nDownloadMap).
    virtual bool isDownloadMap() = 0;
    // The code of the map sub-region the user chose (nSelectSubRegionNumber); empty for none.
    virtual std::string getSelectSubRegionNumber() = 0;
    // The signed-in user's type; a dealer gets DATA_ROOT.txt.
    virtual AuthenticationConstants::eUserType getUserType() = 0;
};
