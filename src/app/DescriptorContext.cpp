#include "app/DescriptorContext.h"

#include "managers/update/IUpdateScreen.h"

DescriptorContext::DescriptorContext(IUpdateScreen& screen) : mScreen(screen)
{
}

bool DescriptorContext::isSupportOnlineMap() const
{
    return mScreen.isSupportOnlineMap();
}

bool DescriptorContext::isDownloadSW() const
{
    return false;
}

bool DescriptorContext::isDealerBatch() const
{
    return mScreen.getDealerModeJoin() == DM_Batch;
}

Region DescriptorContext::currentRegion() const
{
    return mScreen.getRegionType();
}
