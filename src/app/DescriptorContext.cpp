#include "app/DescriptorContext.h"

#include "platform/IUpdatePlatform.h"
#include "managers/update/IUpdateScreen.h"

DescriptorContext::DescriptorContext(IUpdatePlatform& platform, IUpdateScreen& screen)
    : mPlatform(platform), mScreen(screen)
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

bool DescriptorContext::isDoubleCompressedFile(const std::string& fileName) const
{
    return mPlatform.isDoubleCompressedFile(fileName);
}
