#include "app/DescriptorContext.h"

#include "managers/update/IUpdatePages.h"
#include "managers/update/IUpdateScreen.h"
#include "platform/IUpdatePlatform.h"

DescriptorContext::DescriptorContext(IUpdatePlatform& platform, IUpdateScreen& screen, IUpdatePages& pages)
    : mPlatform(platform), mScreen(screen), mPages(pages)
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

bool DescriptorContext::isDoubleCompressedFile(const std::string& fileName) const
{
    return mPlatform.isDoubleCompressedFile(fileName);
}
