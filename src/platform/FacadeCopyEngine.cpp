/*
 * Passes each copy request straight on to the copy service and converts between the owning
 * pointers of the interface and the raw pointers of the service.
 */
#include "platform/FacadeCopyEngine.h"

#include "catalogue/CopyFileInfo.h"
#include "storage/copy/CopyService.h"

void FacadeCopyEngine::initCopyService(std::string const& sourceDir, std::string const& destDir,
                                       long long copyTotalBytes, bool oneBinary, std::string const& verFilePath)
{
    mCopy.initCopyService(sourceDir, destDir, copyTotalBytes, oneBinary, verFilePath);
}

std::unique_ptr<CopyBlockInfo> FacadeCopyEngine::newCopyBlockInfo()
{
    // The raw block becomes owned here, so a caller that drops it frees it.
    return std::unique_ptr<CopyBlockInfo>(mCopy.newCopyBlockInfo());
}

bool FacadeCopyEngine::pushCopyFileInfo(CopyBlockInfo& block, std::string& source, std::string& destination,
                                        long long size, long long crc, int index)
{
    return mCopy.pushCopyFileInfo(&block, source, destination, size, crc, index);
}

bool FacadeCopyEngine::requestFileCopy(std::unique_ptr<CopyBlockInfo> block, bool notify)
{
    // Ownership is given up before the result is known; a false return does not bring the block
    // back.
    return mCopy.requestCopyFiles(block.release(), notify);
}

bool FacadeCopyEngine::statusCopyService()
{
    return mCopy.statusCopyService();
}
