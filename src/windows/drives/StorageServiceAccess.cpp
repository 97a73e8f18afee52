/*
 * Answers what may be done with a drive or folder: whether the disk is writable, whether the
 * program's token grants the wanted rights, whether the drive supports TRIM, and whether the
 * program itself holds files open there. The device questions open the volume by its letter and
 * send it a control request. The folder question runs the system's access check on the folder's
 * security descriptor. The open-files question walks the system's handle table and compares the
 * final path of each disk file of this process with the target. Nearly every failure along the way
 * is folded into the cautious answer, so a negative result can also mean that the question could
 * not be asked.
 */
#include "windows/drives/StorageService.h"

#include "core/log/LogLevel.h"
#include "windows/base/WinHandle.h"
#include "windows/text/INFFileData.h"

#include <winioctl.h>
#include <winternl.h>

#include <vector>

namespace {

// The status the handle query gives while its buffer is too small; unLockFiles grows the table for
// as long as it sees it.
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);

// Opens the volume itself, as in "\\.\E:". A trailing backslash would name the root folder
// instead, so none is added. The result is empty when the open fails.
UniqueHandle openDevice(char letter, DWORD access, DWORD share)
{
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', static_cast<wchar_t>(letter), L':', L'\0'};
    return ownHandle(CreateFileW(device, access, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Ignores case, as Windows file names do, and compares by code unit, so the user's language does
// not change the outcome.
bool sameText(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The form the system gives for the final path of a handle ("\\?\E:\folder\file").
std::wstring finalPathForm(const std::string& path)
{
    std::string full = path;
    // "E:" alone means the current folder of that drive to GetFullPathNameW; the backslash makes
    // it the root.
    if (full.size() == 2 && full[1] == ':') full += '\\';
    const std::wstring wide = INFFileData::Utf8ToUtf16(full);
    // The first call returns the size needed with the terminator, the second the length without
    // it. When either gives 0 the path is used as it came. "E:" ends up as "\\?\E:\".
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::vector<wchar_t> buffer(size + 1);
    const DWORD length = size ? GetFullPathNameW(wide.c_str(), size + 1, buffer.data(), nullptr) : 0;
    return L"\\\\?\\" + (length ? std::wstring(buffer.data(), length) : wide);
}

// Whether `handlePath` is `target` or, for a folder (or drive) target, lies inside it.
bool isOn(const std::wstring& handlePath, std::wstring target, bool folder)
{
    if (sameText(handlePath, target)) return true;
    if (!folder) return false;
    // The separator keeps a neighbour out: for the target "\\?\E:\a", the file "\\?\E:\ab" must
    // not count as inside. The target is never empty here, since finalPathForm puts its prefix in
    // front.
    if (target.back() != L'\\') target += L'\\';
    return handlePath.size() > target.size() && sameText(handlePath.substr(0, target.size()), target);
}

} // namespace

bool StorageService::checkReadOnlyDrive(const std::string& drive)
{
    // Also true when the device cannot be opened, because getWriteAccess answers false for that as
    // well.
    return !getWriteAccess(drive.substr(0, 2));
}

bool StorageService::getWriteAccess(std::string drive)
{
    const char* tag = "StorageService::getWriteAccess";
    const UniqueHandle device = drive.empty() ? nullptr : openDevice(drive[0], GENERIC_READ, FILE_SHARE_READ);
    if (!device) {
        __brdebug(LOG_INFO, tag, "return false 1");
        return false;
    }
    DWORD returned = 0;
    // The request carries no data either way; its success is the answer.
    if (DeviceIoControl(device.get(), IOCTL_DISK_IS_WRITABLE, nullptr, 0, nullptr, 0, &returned, nullptr)) return true;
    __brdebug(LOG_INFO, tag, "IOCTL_DISK_IS_WRITABLE %s",
              GetLastError() == ERROR_WRITE_PROTECT ? "read-only" : "unkown_error");
    return false;
}

int StorageService::getSecurityStatus(const std::string& folder)
{
    // A folder whose rights cannot be read gives 1 too, the same as one that refuses access.
    const int status = CanAccessFolder(folder, GENERIC_READ | GENERIC_WRITE) ? 0 : 1;
    __brdebug(LOG_INFO, "StorageService::getSecurityStatus", "drivername: %s", folder.c_str());
    __brdebug(LOG_INFO, "StorageService::getSecurityStatus", "security: %d", status);
    return status;
}

bool StorageService::CanAccessFolder(const std::string& folder, unsigned long access)
{
    const char* tag = "StorageService::CanAccessFolder";
    const std::wstring path = INFFileData::Utf8ToUtf16(folder);
    // AccessCheck rejects a descriptor without owner and group, so both are fetched along with the
    // access list.
    constexpr SECURITY_INFORMATION kWanted =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    // This call is meant to fail: with no buffer it reports the size needed. Another error, such
    // as a missing folder, ends the check as no access.
    if (GetFileSecurityW(path.c_str(), kWanted, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        __brdebug(LOG_ERROR, tag, "GetFileSecurity Error - 1");
        return false;
    }
    std::vector<BYTE> descriptor(needed);
    if (!GetFileSecurityW(path.c_str(), kWanted, descriptor.data(), needed, &needed)) {
        __brdebug(LOG_ERROR, tag, "GetFileSecurity Error - 2");
        return false;
    }
    HANDLE processToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_IMPERSONATE | TOKEN_QUERY | TOKEN_DUPLICATE | STANDARD_RIGHTS_READ,
                          &processToken)) {
        __brdebug(LOG_ERROR, tag, "OpenProcessToken Error");
        return false;
    }
    const UniqueHandle ownProcessToken(processToken);
    HANDLE impersonation = nullptr;
    // AccessCheck takes only an impersonation token, while a process has a primary one, hence the
    // copy.
    if (!DuplicateToken(processToken, SecurityImpersonation, &impersonation)) {
        __brdebug(LOG_ERROR, tag, "DuplicateToken Error");
        return false;
    }
    const UniqueHandle ownImpersonation(impersonation);
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD wanted = access;
    // AccessCheck does not accept generic rights. GENERIC_READ | GENERIC_WRITE becomes
    // FILE_GENERIC_READ | FILE_GENERIC_WRITE, that is 0x12019F.
    MapGenericMask(&wanted, &mapping);
    // Room for a PRIVILEGE_SET with one entry: 4 bytes count, 4 bytes control and 12 for the
    // entry.
    BYTE privilegeBuffer[20] = {};
    DWORD privilegeSize = sizeof privilegeBuffer;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    // The return value only tells that the check ran; the verdict is in `allowed`, which is true
    // only when all the wanted rights are granted.
    if (!AccessCheck(descriptor.data(), impersonation, wanted, &mapping,
                     reinterpret_cast<PRIVILEGE_SET*>(privilegeBuffer), &privilegeSize, &granted, &allowed)) {
        __brdebug(LOG_ERROR, tag, "AccessCheck Error");
        return false;
    }
    return allowed != FALSE;
}

void StorageService::setDiskInfo(const std::string& driveName)
{
    mSelectedDiskType = driveName.empty() ? 2 : deviceInfo(driveName[0]);
}

int StorageService::getSelectedDiskType()
{
    return mSelectedDiskType;
}

int StorageService::deviceInfo(char letter)
{
    // Asking for no access rights is enough for a property query, and so works without the right
    // to read the volume.
    const UniqueHandle device = openDevice(letter, 0, 0);
    if (!device) return 2;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceTrimProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_TRIM_DESCRIPTOR trim{};
    DWORD returned = 0;
    // A reply of another length is not trusted to hold the TRIM field. A device that opens but
    // does not answer gives 0; only one that cannot be opened gives 2.
    const bool answered = DeviceIoControl(device.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &trim,
                                          sizeof trim, &returned, nullptr) &&
                          returned == sizeof trim;
    if (answered)
        __brdebug(LOG_DEBUG, "StorageService::deviceInfo", "TRIM  %s", trim.TrimEnabled ? "Y (is SSD)" : "N (is HDD)");
    return answered && trim.TrimEnabled ? 1 : 0;
}

bool StorageService::unLockFiles(const std::string& path)
{
    const char* tag = "StorageService::unLockFiles";
    using QueryCall = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    const UniqueModule ntdll(LoadLibraryW(L"NTDLL.dll"));
    const auto query = ntdll ? reinterpret_cast<QueryCall>(
                                   reinterpret_cast<void*>(GetProcAddress(ntdll.get(), "NtQuerySystemInformation")))
                             : nullptr;
    if (!query) return false;

    std::vector<BYTE> table(4096);
    NTSTATUS status = 0;
    try {
        // The handle table can grow between two calls, so the query is repeated with a doubled
        // buffer (4096, 8192, 16384 bytes and so on) until it fits.
        while ((status = query(SystemHandleInformation, table.data(), static_cast<ULONG>(table.size()), nullptr)) ==
               kInfoLengthMismatch)
            table.resize(table.size() * 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!NT_SUCCESS(status)) return false;

    const DWORD attributes = GetFileAttributesW(INFFileData::Utf8ToUtf16(path).c_str());
    // A path that does not exist is no folder, so only a handle on exactly that path would match.
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    const std::wstring target = finalPathForm(path);
    // The table's process id is 16 bits wide on Windows (Wine gives all 32).
    const ULONG self = GetCurrentProcessId() & 0xFFFF;
    const auto* handles = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(table.data());
    int held = 0;
    for (ULONG i = 0; i < handles->Count; ++i) {
        const SYSTEM_HANDLE_ENTRY& entry = handles->Handle[i];
        // Both sides are cut to 16 bits, or a larger process id would never match: 70000 becomes
        // 4464 in `self` and in the table entry alike.
        if ((entry.OwnerPid & 0xFFFF) != self) continue;
        const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(entry.HandleValue));
        // Only files on disk: asking the name of a pipe can block.
        if (GetFileType(handle) != FILE_TYPE_DISK) continue;
        wchar_t name[MAX_PATH] = {};
        const DWORD length = GetFinalPathNameByHandleW(handle, name, MAX_PATH, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0 || length >= MAX_PATH) continue;
        if (!isOn(std::wstring(name, length), target, folder)) continue;
        __brdebug(LOG_ERROR, tag, "[Unlocker] held open by this program: %s",
                  INFFileData::Utf16ToUtf8(std::wstring(name, length)).c_str());
        // The walk goes on after a match, so the log names each matching file before the answer is
        // given.
        ++held;
    }
    if (held > 0) {
        __brdebug(LOG_ERROR, tag, "[Unlocker] failed %s  unlock. attr: %d", path.c_str(), static_cast<int>(attributes));
        return false;
    }
    __brdebug(LOG_INFO, tag, "unlock file isn't exist.");
    return true;
}
