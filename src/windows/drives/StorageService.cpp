/*
 * Lists the removable drives, reads their labels, sizes and write protection, and ties the drive
 * watch to the service's lifetime. The constructor starts the watch and the destructor takes it
 * down. Both getRemovableDriveInfo forms walk the system's bit mask of drive letters and hand each
 * one present to driveInfo, which fills a record or drops the drive as soon as one query fails.
 * The read-only mark in that record comes from getWriteAccess, which opens the device itself.
 */
#include "windows/drives/StorageService.h"

#include "core/log/LogLevel.h"
#include "windows/text/INFFileData.h"

#include <shlobj.h>

#include <thread>

namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// The root of the drive of a path: up to its first colon and a backslash (a lone backslash, the
// current drive, for a path without one).
std::wstring driveRoot(const std::string& path)
{
    // "E:\music\a.mp3" has its colon at 1, so the first two characters and a backslash give "E:\".
    const size_t colon = path.find(':');
    return INFFileData::Utf8ToUtf16((colon == std::string::npos ? "" : path.substr(0, colon + 1)) + "\\");
}

} // namespace

StorageService::StorageService(IStorageListener* listener) : mListener(listener)
{
    __brdebug(LOG_DEBUG, "StorageService::StorageService", "StorageService Constructor");
    // The result is dropped: a service whose watch did not start is still built and answers
    // queries. The destructor therefore tests each handle before releasing it.
    detectMediaStart();
}

StorageService::~StorageService()
{
    // Notifications stop first, so none is sent to a window that is already gone.
    if (mNotificationId) SHChangeNotifyDeregister(mNotificationId);
    if (mWindow) {
        // DestroyWindow calls the window procedure while it runs; with the user data cleared
        // before, those calls find no pointer there to an object being destroyed.
        SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
        DestroyWindow(mWindow);
    }
}

// Writes `name` and `info` only after every query has succeeded; on false both are as the caller
// left them.
bool StorageService::driveInfo(char letter, std::string& name, StorageDeviceInfo& info)
{
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    // Fixed, network and optical drives leave here without a log line, before any query reaches
    // the volume.
    if (GetDriveTypeW(root) != DRIVE_REMOVABLE) return false;
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExW(root, &available, &total, &free)) {
        __brdebug(LOG_ERROR, "StorageService::getRemovableDriveInfo", "GetDiskFreeSpaceEx(Drive %c) failed: %d", letter,
                  static_cast<int>(GetLastError()));
        return false;
    }
    wchar_t label[MAX_PATH + 1] = {}, fileSystem[MAX_PATH + 1] = {};
    DWORD serial = 0, flags = 0;
    if (!GetVolumeInformationW(root, label, MAX_PATH + 1, &serial, nullptr, &flags, fileSystem, MAX_PATH + 1)) {
        __brdebug(LOG_ERROR, "StorageService::getRemovableDriveInfo", "GetVolumeInformation(Drive %c) failed: %d",
                  letter, static_cast<int>(GetLastError()));
        return false;
    }
    name = std::string{letter, ':'};
    // A device that cannot be opened also counts as read-only, since getWriteAccess answers false
    // for it. 32,000,000,000 bytes show as about 29.8 in units of 2^30.
    info = StorageDeviceInfo(name, name, INFFileData::Utf16ToUtf8(label), INFFileData::Utf16ToUtf8(fileSystem),
                             !getWriteAccess(name), static_cast<double>(total.QuadPart) / kGiB,
                             static_cast<double>(free.QuadPart) / kGiB, std::to_string(serial));
    const char* tag = "StorageService::getRemovableDriveInfo";
    __brdebug(LOG_INFO, tag, "find removable drive %s", name.c_str());
    __brdebug(LOG_INFO, tag, "  drive name: %s", name.c_str());
    __brdebug(LOG_INFO, tag, "  volume name: %s", info.volumeLabel.c_str());
    __brdebug(LOG_INFO, tag, "  volume serial number: %d", static_cast<int>(serial));
    __brdebug(LOG_INFO, tag, "  file system flags: 0x%X", static_cast<unsigned>(flags));
    __brdebug(LOG_INFO, tag, "  file system name: %s", info.fileSystemName.c_str());
    __brdebug(LOG_INFO, tag, "  total size: %f GBytes (%lld)", info.totalSize, static_cast<long long>(total.QuadPart));
    __brdebug(LOG_INFO, tag, "  free size: %f GBytes (%lld)", info.freeSize, static_cast<long long>(free.QuadPart));
    __brdebug(LOG_INFO, tag, "  read only: %s", info.readOnly ? "true" : "false");
    __brdebug(LOG_INFO, tag, "diskserialNumber : [%s]", info.serialNumber.c_str());
    return true;
}

void StorageService::getRemovableDriveInfo(StorageDeviceList& drives)
{
    drives.clear();
    const DWORD mask = GetLogicalDrives();
    for (int bit = 0; bit < 26; ++bit) {
        // Bit 0 is A: a mask of 0x14 has bits 2 and 4 set, so C and E are asked.
        if (!(mask & (1u << bit))) continue;
        std::string name;
        StorageDeviceInfo info;
        if (driveInfo(static_cast<char>('A' + bit), name, info)) drives.emplace_back(name, info);
    }
}

bool StorageService::getRemovableDriveInfo(std::string drivePath, StorageDeviceInfo& info)
{
    const DWORD mask = GetLogicalDrives();
    for (int bit = 0; bit < 26; ++bit) {
        if (!(mask & (1u << bit))) continue;
        std::string name;
        StorageDeviceInfo found;
        // The name must match exactly: "E:" is found, "e:" and "E:\" are not. Removable drives
        // with earlier letters are queried in full on the way.
        if (driveInfo(static_cast<char>('A' + bit), name, found) && name == drivePath) {
            info = found;
            return true;
        }
    }
    return false;
}

void StorageService::getFreeSize(const std::string& path, double& total, double& free)
{
    total = 0;
    free = 0;
    const std::wstring root = driveRoot(path);
    ULARGE_INTEGER available{}, totalBytes{}, freeBytes{};
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (GetDiskFreeSpaceExW(root.c_str(), &available, &totalBytes, &freeBytes)) {
            total = static_cast<double>(totalBytes.QuadPart) / kGiB;
            free = static_cast<double>(freeBytes.QuadPart) / kGiB;
            return;
        }
        // The pause follows the third failure too, so a drive that never answers holds the caller
        // for about 1.5 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    __brdebug(LOG_ERROR, "StorageService::getFreeSize", "GetDiskFreeSpaceExW failed: %d",
              static_cast<int>(GetLastError()));
    __brdebug(LOG_ERROR, "StorageService::getFreeSize", "driveName:%s, total:%lld, free:%lld", path.c_str(), 0LL, 0LL);
}

bool StorageService::isRemovableDisk(const std::string& drive)
{
    __brdebug(LOG_DEBUG, "StorageService::isRemovableDisk", " isRemovebleDisk() ");
    std::string root = drive;
    // GetDriveTypeW wants a root with its trailing backslash, so "E:" becomes "E:\"; other text
    // goes through unchanged.
    if (root.size() == 2 && root[1] == ':') root += '\\';
    return GetDriveTypeW(INFFileData::Utf8ToUtf16(root).c_str()) == DRIVE_REMOVABLE;
}

bool StorageService::getWriteAccessAndEnoughDriverSpace(const std::string&, std::string&)
{
    __brdebug(LOG_DEBUG, "StorageService::getWriteAccessAndEnoughDriverSpace",
              " getWriteAccessAndEnoughDriverSpace() ");
    return true;
}
