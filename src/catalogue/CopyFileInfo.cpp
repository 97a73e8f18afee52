/*
 * Fills single copy records and queues them in a block that owns them and sums their sizes. A push
 * checks the size, tidies the target path, stores the record and then raises the total; clearing
 * empties the queue and resets the total. There is no lock here, so threads that share a block
 * have to coordinate themselves.
 */
#include "catalogue/CopyFileInfo.h"

#include "catalogue/INFFileData.h"
#include "core/log/Log.h"

#include <cstdint>

namespace {

unsigned long long address(const void* object)
{
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object));
}

} // namespace

// Assigning a fresh record brings back the defaults, including the index -1.
void CopyFileInfo::clearCopyFileInfo()
{
    *this = CopyFileInfo();
}

bool CopyFileInfo::setCopyFileInfo(const std::string& src, const std::string& dst, long long totalBytes,
                                   long long fileCrc, int index)
{
    if (totalBytes < 0) {
        clearCopyFileInfo();
        if (src.empty())
            __brdebug(LOG_ERROR, __func__, "[FILE][COPY][ERROR] invalid, idx:%d, crc:%lld, fileTotalBytes: %lld", index,
                      fileCrc, totalBytes);
        else
            __brdebug(LOG_ERROR, __func__,
                      "[FILE][COPY][ERROR] invalid, srcFile:%s, idx:%d, crc:%lld, fileTotalBytes: %lld", src.c_str(),
                      index, fileCrc, totalBytes);
        return false;
    }
    fileTotalBytes = totalBytes;
    srcFile = src;
    dstFile = dst;
    crc = fileCrc;
    idx = index;
    return true;
}

bool CopyBlockInfo::pushCopyFileInfo(std::string& src, std::string& dst, long long totalBytes, long long fileCrc,
                                     int index)
{
    // Checked before the path is changed, so a refused call leaves `dst`, the queue and the total
    // as they were.
    if (totalBytes < 0) return false;
    // Backslashes go first, so that doubled ones are caught by the second step: a\\b becomes a//b
    // and then a/b.
    INFFileData::replaceAll(dst, "\\", "/");
    INFFileData::replaceAll(dst, "//", "/");
    auto info = std::make_unique<CopyFileInfo>();
    // The result needs no check, since a negative size, its one reason to refuse, was ruled out
    // above.
    info->setCopyFileInfo(src, dst, totalBytes, fileCrc, index);
    mCopyFileInfoQueue.push_back(std::move(info));
    __brdebug(LOG_DEBUG, __func__,
              "[COPY][FILE][PUSH] CopyFileInfo(0x%llX, %d) is allocated and pushed to CopyBlockInfo(0x%llX): %d",
              address(mCopyFileInfoQueue.back().get()), index, address(this),
              static_cast<int>(mCopyFileInfoQueue.size()));
    mBlockTotalBytes += totalBytes;
    return true;
}

int CopyBlockInfo::clearCopyBlockInfo()
{
    mBlockTotalBytes = 0;
    while (!mCopyFileInfoQueue.empty()) {
        // The record is moved out before its slot is popped, so it lives until the end of this
        // pass and can still be logged. The logged count is what remains after it.
        std::unique_ptr<CopyFileInfo> info = std::move(mCopyFileInfoQueue.front());
        mCopyFileInfoQueue.pop_front();
        if (!info) {
            __brdebug(LOG_ERROR, __func__, "[COPY][FILE][CLEAR][BLOCK][ERROR] poped CopyFileInfo is nullptr");
            continue;
        }
        __brdebug(
            LOG_DEBUG, __func__,
            "[COPY][FILE][CLEAR][BLOCK] CopyFileInfo(0x%llX, %d) is poped and deleted from CopyBlockInfo(0x%llX): %d",
            address(info.get()), info->idx, address(this), static_cast<int>(mCopyFileInfoQueue.size()));
    }
    return 0;
}
