#pragma once

#include "catalogue/IDescriptorContext.h"

class IUpdateScreen;

// What the package descriptor reads of the screens' choices, answered by the update screens. Any
// thread.
class DescriptorContext : public IDescriptorContext {
public:
    explicit DescriptorContext(IUpdateScreen& screen);

    bool isSupportOnlineMap() const override;
    // The screens have no switch for the software files of an online-map run yet: they take no part.
    bool isDownloadSW() const override;
    bool isDealerBatch() const override;
    Region currentRegion() const override;

private:
    IUpdateScreen& mScreen;
};
