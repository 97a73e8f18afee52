#pragma once

#include "catalogue/IDescriptorContext.h"

class IUpdatePages;
class IUpdateScreen;

// What the package descriptor reads of the screens' choices, answered by the update screens. Any
// thread.
class DescriptorContext : public IDescriptorContext {
public:
    DescriptorContext(IUpdateScreen& screen, IUpdatePages& pages);

    bool isSupportOnlineMap() const override;
    // The screens have no switch for the software files of an online-map run yet: they take no part.
    bool isDownloadSW() const override;
    bool isDealerBatch() const override;
    Region currentRegion() const override;

private:
    IUpdateScreen& mScreen;
    IUpdatePages& mPages;
};
