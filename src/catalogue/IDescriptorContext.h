#pragma once

#include "core/region/Region.h"

#include <string>

// What the descriptor reads of the screens' choices and of the archive service. The program
// implements it above this library and installs it once at start-up with
// INFFileData::setDescriptorContext; until then online-map mode is off, the dealer mode is not
// batch, the region is undefined and no package counts as double-compressed.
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
    // `fileName`'s last component names a double-compressed package (an archive whose content is
    // again an archive) in the archive service's table.
    virtual bool isDoubleCompressedFile(const std::string& fileName) const = 0;
};
