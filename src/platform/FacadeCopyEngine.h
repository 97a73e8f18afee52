/*
 * Adapts the copy service to the interface that the download code works with, by holding a
 * reference to the service and overriding each call.
 */
#pragma once

#include "download/ICopyEngine.h"

class CopyService;

// The copy engine as the download service sees it: the facade's copy service.
class FacadeCopyEngine : public ICopyEngine {
public:
    explicit FacadeCopyEngine(CopyService& copy) : mCopy(copy) {}

    void initCopyService(std::string const& sourceDir, std::string const& destDir, long long copyTotalBytes,
                         bool oneBinary, std::string const& verFilePath) override;
    std::unique_ptr<CopyBlockInfo> newCopyBlockInfo() override;
    bool pushCopyFileInfo(CopyBlockInfo& block, std::string& source, std::string& destination, long long size,
                          long long crc, int index) override;
    bool requestFileCopy(std::unique_ptr<CopyBlockInfo> block, bool notify) override;
    bool statusCopyService() override;

private:
    // Not owned: the service has to outlive this adapter, since every call goes through the
    // reference.
    CopyService& mCopy;
};
