#pragma once

#include "storage/IStorageListener.h"
#include "storage/StorageDeviceInfo.h"
#include "storage/UpdateState.h"

#include <windows.h>

#include <chrono>
#include <string>

// The Windows form of the storage service: watches removable drives come and go through the
// shell's change notifications on a hidden window, lists them, measures space, tests write
// protection, folder rights and TRIM, tells whether the program holds files open on a drive, and
// formats a drive through the system's format library (or format.com). Made and destroyed on the
// thread whose message loop serves the hidden window (the GUI thread); drive events reach the
// listener there. Lists and queries may be asked from any thread.
class StorageService {
public:
    // The message of the drive notifications.
    static constexpr UINT WM_APP_MEDIACHANGED = WM_APP;

    explicit StorageService(IStorageListener* listener);
    ~StorageService();
    StorageService(const StorageService&) = delete;
    StorageService& operator=(const StorageService&) = delete;

    // The hidden "USB" window and the notifications of the drives folder; false when either
    // fails (the service then works without drive events).
    bool detectMediaStart();
    static LRESULT CALLBACK detectInternalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Event 1: reported at once; event 2: reported only when three look-ups 30 ms apart miss it.
    void onMediaChanged(const std::string& drive, int event);

    // Every removable drive that answers, in letter order, keyed by its name ("E:").
    void getRemovableDriveInfo(StorageDeviceList& drives);
    bool getRemovableDriveInfo(std::string drivePath, StorageDeviceInfo& info);
    // Total and free space (for all users) of the path's drive in units of 2^30 bytes; 0 and 0
    // when the drive does not answer three tries 500 ms apart.
    void getFreeSize(const std::string& path, double& total, double& free);
    bool checkReadOnlyDrive(const std::string& drive);
    // Whether the disk reports itself writable.
    bool getWriteAccess(std::string drive);
    bool getWriteAccessAndEnoughDriverSpace(const std::string& drive, std::string& out);
    // 1 when the program may not both read and write in the folder, else 0.
    int getSecurityStatus(const std::string& folder);
    bool CanAccessFolder(const std::string& folder, unsigned long access);
    // Stores the disk type of the folder's drive: 1 solid-state (TRIM), 0 not, 2 no device.
    void setDiskInfo(const std::string& driveName);
    int getSelectedDiskType();
    int deviceInfo(char letter);
    bool isRemovableDisk(const std::string& drive);
    // Whether the program holds nothing open on the file, folder or drive: every handle of its
    // own there is logged (none is closed: they belong to their owners) and the answer is false.
    // Also false when the system's handle table cannot be read.
    bool unLockFiles(const std::string& path);

    // Formats the first drive of the list with its file-system name, quick, with the cluster size
    // Windows uses by default for its size, through the format library and, when that fails,
    // format.com. The outcome goes to the listener (18, 19 or 21); false when no format was tried.
    bool doFormat(const StorageDeviceList& drives, StorageDeviceInfo& drive);
    int getDefaultClusterSize(std::string fileSystemName, double totalSizeGB);
    int getFormatClusterSize();
    // Runs the system's format.com; true only when it ended with exit code 0.
    bool doCmdFormat(const std::string& driveName, const std::string& fileSystemName, const std::string& clusterSize);
    // 18 after a one-second pause; every state goes to the listener.
    void upDateFormatState(eHUpdateManagerState const& state);
    // How long format.com may run (5 minutes); tests shorten it.
    void setCmdFormatTimeout(std::chrono::milliseconds timeout) { mCmdFormatTimeout = timeout; }

    // Whether FormatEx of fmifs.dll is at hand; the library stays loaded once found.
    static bool LoadFMIFSEntryPoints();
    // The format library's progress call; always goes on.
    static BOOLEAN WINAPI FormatExCallback(int command, DWORD subAction, PVOID argument);

private:
    bool driveInfo(char letter, std::string& name, StorageDeviceInfo& info);

    IStorageListener* const mListener;
    int mSelectedDiskType = 0;
    HWND mWindow = nullptr;
    unsigned long mNotificationId = 0;
    int mFormatClusterSize = 0;
    std::chrono::milliseconds mCmdFormatTimeout{300000};
};

// The text format.com takes after "/A:" for a cluster size; "" for a size it does not take.
std::string clusterSizeText(int bytes);
