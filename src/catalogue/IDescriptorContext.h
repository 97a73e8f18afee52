#pragma once

#include "core/region/Region.h"

#include <string>

// What the descriptor reads of the screens' choices. The program
// implements it above this library and installs it once at start-up with
// INFFileData::setDescriptorContext; until then online-map mode is off, the dealer mode is not
// batch, and the region is undefined.
class IDescriptorContext {
public:
    virtual ~IDescriptorContext() = default;

    // Online-map mode of the chosen vehicle: the scene controller's nSupportOnlineMap.
    virtual bool isSupportOnlineMap() const = 0;
    // In online-map mode, whether the software files take part in the run: nDownloadSW.
    virtual bool isDownloadSW() const = 0;
    // The update screens' dealer mode is DM_Batch: the descriptor is then not split into views
    // and the .ver file takes its plain form.
    virtual bool isDealerBatch() const = 0;
    // The region the user works in.
    virtual Region currentRegion() const = 0;
};
