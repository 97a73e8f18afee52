#pragma once

#include "catalogue/IDescriptorContext.h"

class IUpdatePages;
class IUpdatePlatform;
class IUpdateScreen;

// What the package descriptor reads of the screens' choices and of the archive service, answered
// by the update screens and the facade. Any thread.
class DescriptorContext : public IDescriptorContext {
public:
    DescriptorContext(IUpdatePlatform& platform, IUpdateScreen& screen, IUpdatePages& pages);

    bool isSupportOnlineMap() const override;
    // The screens have no switch for the software files of an online-map run yet: they take no part.
    bool isDownloadSW() const override;
    bool isDealerBatch() const override;
    Region currentRegion() const override;
    bool isDoubleCompressedFile(const std::string& fileName) const override;

private:
    IUpdatePlatform& mPlatform;
    IUpdateScreen& mScreen;
    IUpdatePages& mPages;
};
