/*
 * Answers the package descriptor by asking the update screens on each call; no choice is stored
 * here, so two calls can differ when the user changes something between them.
 */
#include "app/DescriptorContext.h"

#include "managers/update/IUpdatePages.h"
#include "managers/update/IUpdateScreen.h"

DescriptorContext::DescriptorContext(IUpdateScreen& screen, IUpdatePages& pages) : mScreen(screen), mPages(pages)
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
    return mPages.getDealerModeJoin() == DM_Batch;
}

Region DescriptorContext::currentRegion() const
{
    return mScreen.getRegionType();
}
