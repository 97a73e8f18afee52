/*
 * Copies one file, either whole through the system or with progress calls to the caller.
 * copyFileEx picks the way by Windows version: Windows 7 to 8.1 use the block loop here, other
 * versions CopyFileExW, with forwardProgress turning the system's callback into the caller's
 * routine. Both ways give 0 or 1, but the progress figures differ: the block loop fills in just
 * the bytes transferred and passes 0 for the total.
 */
#include "windows/file/FileUtils.h"

#include "core/log/LogLevel.h"
#include "windows/base/SysInfo.h"
#include "windows/base/WinHandle.h"
#include "windows/file/FileFailure.h"
#include "windows/text/INFFileData.h"

#include <windows.h>

#include <vector>

namespace {

constexpr DWORD kBlockSize = 0x80000;

std::wstring wide(const char* path)
{
    return INFFileData::Utf8ToUtf16(path ? path : "");
}

// Gives 0 when the size cannot be read. With a source size of 0 the copy still runs, but the
// routine is not called.
long long sizeOf(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? size.QuadPart : 0;
}

// Windows 7 to 8.1: the program's own copy in blocks of 512 KiB, the routine told the target's
// size after every block but the last.
int copyInBlocks(const char* src, const char* dst, CopyProgressRoutine routine, void* data)
{
    // Sharing for reading alone makes the open fail while another program has the file open for
    // writing.
    const UniqueHandle source =
        ownHandle(CreateFileW(wide(src).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!source) {
        __brdebug(LOG_INFO, "FileUtils::copyFileEx", "src file open error");
        return 1;
    }
    // CREATE_ALWAYS empties an existing target before the first block, and no one else can open it
    // during the copy.
    const UniqueHandle target =
        ownHandle(CreateFileW(wide(dst).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!target) {
        __brdebug(LOG_INFO, "FileUtils::copyFileEx", "dest file open error");
        return 1;
    }
    const long long sourceSize = sizeOf(source.get());
    std::vector<char> buffer(kBlockSize + 1);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source.get(), buffer.data(), kBlockSize, &got, nullptr) || got == 0) return 0;
        DWORD written = 0;
        // A write that takes fewer bytes than given counts as a failure, as on a full disk.
        if (!WriteFile(target.get(), buffer.data(), got, &written, nullptr) || written != got) {
            __brdebug(LOG_INFO, "FileUtils::copyFileEx", "fread/fwrite error");
            return 1;
        }
        const long long targetSize = sizeOf(target.get());
        // A source of 1200000 bytes is copied as 524288, 524288 and 151424 bytes. The routine
        // hears 524288 and 1048576; after the third block the target is no longer smaller than the
        // source, so no call follows.
        if (routine && targetSize < sourceSize &&
            routine(0, targetSize, 0, 0, 0, 0, nullptr, nullptr, data) == PROGRESS_CANCEL) {
            __brdebug(LOG_INFO, "FileUtils::copyFileEx", "Cancle by ProgressCallback");
            return 1;
        }
    }
}

struct Progress {
    CopyProgressRoutine routine;
    void* data;
};

// `data` is the Progress made in copyFileEx, which carries the caller's routine and its own data.
// The routine is not tested here, because copyFileEx installs this callback only when there is
// one.
DWORD CALLBACK forwardProgress(LARGE_INTEGER totalSize, LARGE_INTEGER totalTransferred, LARGE_INTEGER streamSize,
                               LARGE_INTEGER streamTransferred, DWORD stream, DWORD reason, HANDLE source,
                               HANDLE target, LPVOID data)
{
    const auto* progress = static_cast<const Progress*>(data);
    return progress->routine(totalSize.QuadPart, totalTransferred.QuadPart, streamSize.QuadPart,
                             streamTransferred.QuadPart, stream, reason, source, target, progress->data);
}

} // namespace

int FileUtils::copyFile(const char* src, const char* dst)
{
    try {
        if (!CopyFileW(wide(src).c_str(), wide(dst).c_str(), FALSE))
            throw IOException(std::string("Failed to copyFile ") + src + " to " + dst);
        return 0;
    } catch (const IOException& failure) {
        reportFileFailure("FileUtils::copyFile", "ex.what: %s", failure);
        return 1;
    }
}

int FileUtils::copyFileEx(const char* src, const char* dst, CopyProgressRoutine routine, void* data, int* cancel,
                          unsigned long flags)
{
    const sysinfo::WinVersion version = sysinfo::windowsVersion();
    if (version == sysinfo::WinVersion::Win7 || version == sysinfo::WinVersion::Win8 ||
        version == sysinfo::WinVersion::Win8_1)
        return copyInBlocks(src, dst, routine, data);

    try {
        // May live on the stack, since CopyFileExW returns only after its last callback. A copy
        // cancelled by the routine or through `cancel` makes the call fail, so it is reported and
        // gives 1 like an error.
        Progress progress{routine, data};
        if (!CopyFileExW(wide(src).c_str(), wide(dst).c_str(), routine ? forwardProgress : nullptr, &progress, cancel,
                         flags))
            throw IOException(std::string("Failed to copyFileEX ") + src + " to " + dst);
        return 0;
    } catch (const IOException& failure) {
        reportFileFailure("FileUtils::copyFileEx", "ex.what: %s", failure);
        return 1;
    }
}
