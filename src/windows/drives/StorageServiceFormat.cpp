/*
 * Formats a removable drive and reports the outcome to the listener. doFormat checks the drive,
 * chooses a cluster size from a table and calls FormatEx of the system's format library on the
 * current thread; the library reports back through FormatExCallback, which finds its run in a
 * thread-local pointer. If the library reports failure, doCmdFormat runs format.com with the same
 * file system and cluster size. Success of the library is announced from inside the callback, all
 * other outcomes by doFormat, so each attempt gives the listener one final state. The format
 * library is loaded once and shared by the whole process.
 */
#include "windows/drives/StorageService.h"

#include "core/log/LogLevel.h"
#include "windows/base/WinHandle.h"
#include "windows/process/ChildProcess.h"
#include "windows/text/INFFileData.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

namespace {

constexpr double KiB = 1024.0;
constexpr double MiB = 1024.0 * KiB;
// Binary units, kept as doubles because the terabyte limits do not fit an int.
constexpr double GiB = 1024.0 * MiB;
constexpr double TiB = 1024.0 * GiB;

// The cluster sizes Windows uses by default, by file system and volume size: the first row of the
// file system whose limit the size reaches (or, marked "above", exceeds) wins; none gives 0.
struct ClusterRow {
    // Compared exactly, case included: "fat32" matches no row.
    const char* fileSystem;
    double limit;
    // Marks the row for volumes too large for the file system. A FAT32 volume of exactly 32 GiB
    // does not exceed that limit and falls to the next row, 16384 bytes.
    bool above;
    int bytes;
};
// clang-format off
constexpr ClusterRow kClusterRows[] = {
    {"FAT32", 32 * GiB, true, 0}, {"FAT32", 16 * GiB, false, 16384}, {"FAT32", 8 * GiB, false, 8192},
    {"FAT32", 256 * MiB, false, 4096}, {"FAT32", 128 * MiB, false, 2048}, {"FAT32", 64 * MiB, false, 1024},
    {"FAT32", 32 * MiB, false, 512},
    {"exFAT", 256 * TiB, true, 0}, {"exFAT", 32 * GiB, false, 131072}, {"exFAT", 256 * MiB, false, 32768},
    {"exFAT", 7 * MiB, false, 4096},
    {"NTFS", 256 * TiB, true, 0}, {"NTFS", 128 * TiB, false, 65536}, {"NTFS", 64 * TiB, false, 32768},
    {"NTFS", 32 * TiB, false, 16384}, {"NTFS", 16 * TiB, false, 8192}, {"NTFS", 7 * MiB, false, 4096},
    {"FAT16", 4 * GiB, true, 0}, {"FAT16", 2 * GiB, false, 65536}, {"FAT16", 1 * GiB, false, 32768},
    {"FAT16", 512 * MiB, false, 16384}, {"FAT16", 256 * MiB, false, 8192}, {"FAT16", 128 * MiB, false, 4096},
    {"FAT16", 64 * MiB, false, 2048}, {"FAT16", 32 * MiB, false, 1024}, {"FAT16", 8 * MiB, false, 512},
};
// clang-format on

// The media type of FormatEx for removable media, and the commands of its callback.
constexpr DWORD kRemovableMedia = 11;
// The callback commands that FormatExCallback acts on; it lets the others pass.
constexpr int kCommandLocking = 7;
constexpr int kCommandDone = 11;
constexpr int kCommandFormatting = 15;

using FormatExCall = void(WINAPI*)(PWCHAR root, DWORD media, PWCHAR fileSystem, PWCHAR label, BOOL quick,
                                   DWORD clusterSize, BOOLEAN(WINAPI* callback)(int, DWORD, PVOID));

// The format library and its FormatEx, loaded once for the process.
class FmifsLibrary {
public:
    // A function-local static is built once even when several threads arrive together.
    static FmifsLibrary& instance()
    {
        static FmifsLibrary library;
        return library;
    }

    // Returns the entry point, loading the library on first use. Only success is remembered: after
    // a failure the next call tries again.
    FormatExCall formatEx()
    {
        // Covers the load and the look-up, so two threads cannot both load the library. It is
        // released on return, before the caller starts a format.
        const std::lock_guard<std::mutex> lock(mLock);
        if (mFormatEx) return mFormatEx;
        if (mModule) {
            __brdebug(LOG_DEBUG, "StorageService::release", " release() ");
            mModule.reset();
        }
        mModule.reset(LoadLibraryW(L"fmifs.dll"));
        if (!mModule) return nullptr;
        mFormatEx = reinterpret_cast<FormatExCall>(reinterpret_cast<void*>(GetProcAddress(mModule.get(), "FormatEx")));
        if (!mFormatEx) {
            __brdebug(LOG_DEBUG, "StorageService::release", " release() ");
            // Without the entry point the library is of no use, so it is let go.
            mModule.reset();
        }
        return mFormatEx;
    }

private:
    std::mutex mLock;
    UniqueModule mModule;
    FormatExCall mFormatEx = nullptr;
};

// One library format on this thread: the service that started it (whose listener hears the
// outcome) and what the callback has seen.
struct FormatRun {
    StorageService* service;
    // Set when locking starts and cleared when formatting starts. Still set at the end, it means
    // the drive never got past the lock.
    bool lockSeen = false;
    bool completed = false;
    bool succeeded = false;
};
// The callback of FormatEx carries no pointer of the caller's, so this is how it reaches its run.
// It is per thread, so formats on different threads keep apart; a callback on another thread would
// find null.
thread_local FormatRun* tFormatRun = nullptr;

// Only letters and digits pass, so no space, quote or slash can add a switch to the command line.
// The cast is needed because isalnum is undefined for negative char values.
bool isPlainWord(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::wstring systemFormatProgram()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // 0 is a failure, and a length of MAX_PATH or more means the buffer was too small. The empty
    // result makes doCmdFormat give up before starting anything.
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(folder, length) + L"\\format.com";
}

} // namespace

std::string clusterSizeText(int bytes)
{
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, 5000 & 4999 is not.
    // The range test comes first because 0 would pass the bit test.
    if (bytes < 512 || bytes > 32 * 1024 * 1024 || (bytes & (bytes - 1)) != 0) return {};
    // 8192 stays "8192", 16384 becomes "16K", 131072 "128K" and 2097152 "2M".
    if (bytes < 16 * 1024) return std::to_string(bytes);
    if (bytes < 1024 * 1024) return std::to_string(bytes / 1024) + "K";
    return std::to_string(bytes / (1024 * 1024)) + "M";
}

int StorageService::getDefaultClusterSize(std::string fileSystemName, double totalSizeGB)
{
    const double bytes = totalSizeGB * GiB;
    __brdebug(LOG_INFO, "StorageService::getDefaultClusterSize",
              "volumeFileSystem: %s, volumeTotalSize: %f GBytes (%f)", fileSystemName.c_str(), totalSizeGB, bytes);
    // The first match wins, so the rows of a file system must run from the largest limit down.
    // FAT32 at 29.8 is not above 32 GiB but reaches 16 GiB and gets 16384; NTFS at 29.8 falls
    // through to the 7 MiB row and gets 4096.
    for (const ClusterRow& row : kClusterRows)
        if (fileSystemName == row.fileSystem && (row.above ? bytes > row.limit : bytes >= row.limit)) return row.bytes;
    return 0;
}

int StorageService::getFormatClusterSize()
{
    // The size chosen by the last doFormat; 0 before the first one, or when it stopped at a check
    // ahead of the choice.
    return mFormatClusterSize;
}

bool StorageService::LoadFMIFSEntryPoints()
{
    return FmifsLibrary::instance().formatEx() != nullptr;
}

void StorageService::upDateFormatState(eHUpdateManagerState const& state)
{
    // The pause holds the calling thread. After a library format that is the thread inside
    // FormatEx, which returns only once the listener has been told.
    if (state == FormatStateFinish) std::this_thread::sleep_for(std::chrono::seconds(1));
    if (mListener) mListener->onFormatState(state);
}

BOOLEAN WINAPI StorageService::FormatExCallback(int command, DWORD, PVOID argument)
{
    const char* tag = "FormatExCallback";
    FormatRun* run = tFormatRun;
    // Outside a doFormat on this thread there is nothing to record.
    if (!run) return TRUE;
    switch (command) {
    case kCommandLocking:
        run->lockSeen = true;
        __brdebug(LOG_DEBUG, tag, "[CMediaFormat] USB Disk Locking...");
        break;
    case kCommandFormatting:
        __brdebug(LOG_DEBUG, tag, "USB Disk Formatting");
        // Formatting has begun, so the lock was obtained.
        run->lockSeen = false;
        break;
    case kCommandDone:
        run->completed = true;
        // A lock still pending outranks the library's own verdict: the run counts as failed
        // whatever the argument says.
        if (run->lockSeen) {
            __brdebug(LOG_INFO, tag, "Removable Disk Lock...");
            run->succeeded = false;
        } else if (argument && *static_cast<const BOOLEAN*>(argument)) {
            run->succeeded = true;
            __brdebug(LOG_INFO, tag, "[CMediaFormat] Format completed..");
            // Announced here, while FormatEx is still running; doFormat therefore does not
            // announce a library success again.
            run->service->upDateFormatState(FormatStateFinish);
        } else {
            run->succeeded = false;
        }
        break;
    default: break;
    }
    return TRUE;
}

bool StorageService::doFormat(const StorageDeviceList& drives, StorageDeviceInfo& drive)
{
    const char* tag = "StorageService::doFormat";
    if (drives.empty()) {
        __brdebug(LOG_ERROR, tag, "doFormat removal drive info vector size is zero");
        upDateFormatState(FormatStateError);
        return false;
    }
    // Cleared so that a run stopped by one of the checks below does not leave the previous drive's
    // size behind.
    mFormatClusterSize = 0;
    const StorageDeviceInfo& info = drives.front().second;
    const char* volume = info.volumeName.c_str();
    __brdebug(LOG_INFO, tag, "volumeName: %s, volumePath: %s", volume, info.volumePath.c_str());
    __brdebug(LOG_INFO, tag, "volumeLabel: %s, fileSystemName: %s", info.volumeLabel.c_str(),
              info.fileSystemName.c_str());
    __brdebug(LOG_INFO, tag, "totalSize: %f, freeSize: %f, readOnly: %d", info.totalSize, info.freeSize,
              info.readOnly ? 1 : 0);
    // Asked before anything touches the volume, so that a fixed disk is never formatted.
    if (!isRemovableDisk(info.volumeName)) {
        __brdebug(LOG_ERROR, tag, "%s isn't removale disk", volume);
        upDateFormatState(FormatStateNotDevice);
        return false;
    }
    // Files this program holds open on the drive would stand in the way of the lock, so the format
    // is refused while there are some.
    if (!unLockFiles(info.volumeName)) {
        __brdebug(LOG_ERROR, tag, "%s unlock is failed.", volume);
        upDateFormatState(FormatStateError);
        return false;
    }
    // Once this succeeds the entry point stays remembered, so the call through formatEx() further
    // down cannot meet a null pointer.
    if (!LoadFMIFSEntryPoints()) {
        __brdebug(LOG_ERROR, tag, "%s LoadFMIFSEntryPoints is failed.", volume);
        upDateFormatState(FormatStateError);
        return false;
    }
    mFormatClusterSize = getDefaultClusterSize(info.fileSystemName, info.totalSize);
    __brdebug(LOG_INFO, tag, "mFormatClusterSize: %d", mFormatClusterSize);
    const std::string clusterText = clusterSizeText(mFormatClusterSize);
    // Empty for a size of 0, which the table gives for an unknown file system or an unsuitable
    // volume size. The same text later serves format.com, so both ways use one cluster size.
    if (clusterText.empty()) {
        __brdebug(LOG_ERROR, tag, "%s mFormatClusterSize is invalid: %d", volume, mFormatClusterSize);
        upDateFormatState(FormatStateError);
        return false;
    }

    // FormatEx takes pointers to writable text, hence local copies instead of the strings in the
    // list.
    std::wstring root = INFFileData::Utf8ToUtf16(info.volumeName);
    std::wstring fileSystem = INFFileData::Utf8ToUtf16(info.fileSystemName);
    std::wstring label;
    FormatRun run{this};
    // Must be set before FormatEx is called, since the callbacks arrive during that call.
    tFormatRun = &run;
    FmifsLibrary::instance().formatEx()(root.data(), kRemovableMedia, fileSystem.data(), label.data(), TRUE,
                                        static_cast<DWORD>(mFormatClusterSize), FormatExCallback);
    // `run` lives on this stack frame, so the pointer must not outlast the call.
    tFormatRun = nullptr;

    // A library that returns without reporting its end leaves the outcome unknown: a failure.
    if (!run.completed) {
        __brdebug(LOG_ERROR, tag, "%s funcFormatEx() reported no completion", volume);
        upDateFormatState(FormatStateError);
        // format.com is not tried here, as it is only for a failure the library has reported. True
        // means that a format was attempted, not that it worked.
        return true;
    }
    bool formatted = run.succeeded;
    if (!formatted) {
        __brdebug(LOG_ERROR, tag, "%s funcFormatEx() fail", volume);
        if (doCmdFormat(info.volumeName, info.fileSystemName, clusterText)) {
            formatted = true;
            // The callback announces only the library's success, so the finish of format.com is
            // announced here.
            upDateFormatState(FormatStateFinish);
        } else {
            __brdebug(LOG_ERROR, tag, "%s doCmdFormat() fail", volume);
            upDateFormatState(FormatStateError);
        }
    }
    if (formatted) {
        // Formatting changes the serial number and the free space, so the record is read afresh.
        // If the drive is not found, `drive` stays as it was and the result is still true.
        if (getRemovableDriveInfo(info.volumeName, drive))
            __brdebug(LOG_INFO, tag, "Update Volume Information Drive: %s", volume);
        else
            __brdebug(LOG_ERROR, tag, "Can not find Drive: %s", volume);
    }
    return true;
}

bool StorageService::doCmdFormat(const std::string& driveName, const std::string& fileSystemName,
                                 const std::string& clusterSize)
{
    const char* tag = "StorageService::doCmdFormat";
    __brdebug(LOG_INFO, tag, "driveName: %s, fileSystemName: %s, clusterSize: %s", driveName.c_str(),
              fileSystemName.c_str(), clusterSize.c_str());
    // Each value becomes one word of the command line, never more.
    if (driveName.empty() || !std::isalpha(static_cast<unsigned char>(driveName[0])) || !isPlainWord(fileSystemName) ||
        !isPlainWord(clusterSize)) {
        __brdebug(LOG_INFO, tag, "invalid arguments");
        return false;
    }
    // Only the letter of the drive name is used. For "E:", "FAT32" and "16K" this gives
    // "format.com E: /Q /Y /X /FS:FAT32 /A:16K".
    const std::string command =
        std::string("format.com ") + driveName[0] + ": /Q /Y /X /FS:" + fileSystemName + " /A:" + clusterSize;
    // The system's own format.com by its full path, inheriting nothing of ours.
    ChildProcess format;
    ChildProcess::Options options;
    options.application = systemFormatProgram();
    options.creationFlags = CREATE_NO_WINDOW;
    if (options.application.empty() || !format.start(INFFileData::Utf8ToUtf16(command), options)) {
        __brdebug(LOG_ERROR, tag, "Failed to start child process: %s, Last error: %d", command.c_str(),
                  static_cast<int>(GetLastError()));
        return false;
    }
    if (format.wait(static_cast<DWORD>(mCmdFormatTimeout.count())) != ChildProcess::Wait::Ended) {
        __brdebug(LOG_ERROR, tag, "Failed to wait for process to finish");
        __brdebug(LOG_ERROR, tag, "(%s) STILL_ACTIVE, terminate forcely", command.c_str());
        // Left running, the process could go on writing to the drive after the failure has been
        // reported.
        format.terminate(1);
        return false;
    }
    // Starts as a value other than 0, so an exit code that could not be read is not logged as
    // success.
    DWORD code = STILL_ACTIVE;
    if (!format.exitCode(code) || code != 0) {
        __brdebug(LOG_ERROR, tag, "doCmdFormat failed: %s, exit code: %lu", command.c_str(),
                  static_cast<unsigned long>(code));
        return false;
    }
    __brdebug(LOG_INFO, tag, "doCmdFormat success: %s", command.c_str());
    return true;
}
