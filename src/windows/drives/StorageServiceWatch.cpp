/*
 * Turns the shell's drive and media events into INSERT and REMOVE calls on the service's listener.
 * detectMediaStart creates a hidden window, stores the service pointer in it and registers it with
 * the shell; the shell's events then arrive in detectInternalProc as WM_APP_MEDIACHANGED. That
 * procedure works out the drive, checks its size against the kind of event and passes it to
 * onMediaChanged, which calls the listener. Windows runs the procedure on the thread that created
 * the window, so that thread has to dispatch messages and is also the one the listener is called
 * on.
 */
#include "windows/drives/StorageService.h"

#include "core/log/LogLevel.h"
#include "windows/file/FileUtils.h"
#include "windows/text/INFFileData.h"

#include <shlobj.h>

#include <thread>

namespace {

constexpr wchar_t kWindowClass[] = L"USB";
// These four values form both the registration mask and the cases of the switch in
// detectInternalProc; an event added to one has to be added to the other.
constexpr LONG kMediaInserted = SHCNE_MEDIAINSERTED;
constexpr LONG kMediaRemoved = SHCNE_MEDIAREMOVED;
constexpr LONG kDriveRemoved = SHCNE_DRIVEREMOVED;
constexpr LONG kDriveAdded = SHCNE_DRIVEADD;

struct ItemListFreer {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};

} // namespace

bool StorageService::detectMediaStart()
{
    const char* tag = "StorageService::detectMediaStart";
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = detectInternalProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // The class stays registered for the process; a later service uses it again.
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

    mWindow = CreateWindowW(kWindowClass, kWindowClass, 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!mWindow) return false;
    ShowWindow(mWindow, SW_HIDE);
    // The window holds a plain pointer, so the service must stay alive while messages can arrive.
    // Messages sent during CreateWindowW come before this line and find null there, which is why
    // the procedure tests the pointer.
    SetWindowLongPtrW(mWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    ITEMIDLIST* drives = nullptr;
    const HRESULT located = SHGetSpecialFolderLocation(mWindow, CSIDL_DRIVES, &drives);
    // The caller has to free this item list with CoTaskMemFree. The owner lives to the end of the
    // function, so the list is still valid when the entry below hands it to the registration, and
    // every return frees it.
    const std::unique_ptr<ITEMIDLIST, ItemListFreer> owned(drives);
    if (FAILED(located)) {
        __brdebug(LOG_ERROR, tag, "SHGetSpecialFolderLocation fail");
        return false;
    }
    __brdebug(LOG_INFO, tag, "SHGetSpecialFolderLocation success: 0x%X", static_cast<unsigned>(located));

    // TRUE extends the watch from the drives folder itself to what lies below it.
    SHChangeNotifyEntry entry{drives, TRUE};
    mNotificationId = SHChangeNotifyRegister(
        mWindow, 0x2381F, kMediaInserted | kMediaRemoved | kDriveRemoved | kDriveAdded, WM_APP_MEDIACHANGED, 1, &entry);
    if (mNotificationId == 0) {
        __brdebug(LOG_ERROR, tag, "SHChangeNotifyRegister fail");
        return false;
    }
    __brdebug(LOG_INFO, tag, "SHChangeNotifyRegister success: %d", static_cast<int>(mNotificationId));
    return true;
}

LRESULT CALLBACK StorageService::detectInternalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const char* tag = "StorageService::detectInternalProc";
    __brdebug(LOG_INFO, tag, "hwnd: %d, message: 0x%X, wParam: 0x%X, lParam: 0x%X",
              static_cast<int>(reinterpret_cast<intptr_t>(hwnd)), message, static_cast<unsigned>(wParam),
              static_cast<unsigned>(lParam));
    if (message == WM_APP_MEDIACHANGED) {
        // The drive of the event's first item, in UTF-8, without its trailing separator.
        const auto* items = reinterpret_cast<ITEMIDLIST* const*>(wParam);
        wchar_t path[MAX_PATH] = {};
        // `path` stays empty when the event carries no item or the item has no file system path;
        // such an event is logged and not passed on.
        const bool found = items && items[0] && SHGetPathFromIDListW(items[0], path) && path[0];
        std::string drive = INFFileData::Utf16ToUtf8(path);
        if (!found) {
            __brdebug(LOG_INFO, tag, "SHGetPathFromIDListA fail: %d, 0x%X, %s", static_cast<int>(GetLastError()),
                      static_cast<unsigned>(lParam), drive.c_str());
        } else {
            FileUtils::removeEndPathSeparators(drive);
            auto* service = reinterpret_cast<StorageService*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            double total = 0, free = 0;
            // Both sizes start at 0, so without a service the total is 0. The total decides below
            // whether the event is believed: with "E:\" the drive becomes "E:", an insertion
            // counts when its total is above 0, and a removal counts when its total is 0.
            if (service) service->getFreeSize(drive, total, free);
            __brdebug(LOG_INFO, tag, "WM_APP_MEDIACHANGED driveName: %s, watcher: 0x%X, totalSize: %f", drive.c_str(),
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(service)), total);
            switch (lParam) {
            case kMediaInserted:
            case kDriveAdded:
                if (service && total > 0) {
                    __brdebug(LOG_INFO, tag, "WM_APP_MEDIACHANGED USB INSERT: %s", drive.c_str());
                    service->onMediaChanged(drive, eDetectRemovableDrive::INSERT);
                }
                break;
            case kMediaRemoved:
            case kDriveRemoved:
                if (service && total == 0) {
                    __brdebug(LOG_INFO, tag, "WM_APP_MEDIACHANGED USB REMOVE: %s", drive.c_str());
                    service->onMediaChanged(drive, eDetectRemovableDrive::REMOVE);
                }
                break;
            default: __brdebug(LOG_ERROR, tag, "unexpected lParam: 0x%X", static_cast<unsigned>(lParam)); break;
            }
        }
    }
    // Runs for every message, the media message included, because the window relies on the default
    // handling for its creation and everything else.
    const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
    __brdebug(LOG_INFO, tag, "DefWindowProc result: 0x%X", static_cast<unsigned>(result));
    return result;
}

void StorageService::onMediaChanged(const std::string& drive, int event)
{
    if (drive.empty() || !mListener) return;
    StorageDeviceInfo info;
    info.volumeName = drive;
    info.volumePath = drive;
    // A list of one entry under the drive's text, which also serves as volume name and path; no
    // label is looked up here.
    const StorageDeviceList list{{drive, info}};
    if (event == eDetectRemovableDrive::INSERT) {
        mListener->onDetectDriverInfo(list, eDetectRemovableDrive::INSERT);
        return;
    }
    if (event != eDetectRemovableDrive::REMOVE) return;
    // A drive pulled may stay listed for a moment.
    for (int attempt = 0; attempt < 3; ++attempt) {
        StorageDeviceInfo found;
        if (getRemovableDriveInfo(drive, found)) return;
        if (attempt < 2) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    mListener->onDetectDriverInfo(list, eDetectRemovableDrive::REMOVE);
}
