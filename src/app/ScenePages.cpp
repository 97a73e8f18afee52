/*
 * Turns a scene id, together with the region and the online-map state, into the QML page to load.
 * pageOf first settles the ids whose page depends on more than a simple region variant, then looks
 * the rest up in the sorted table kPages. variant makes the choice between a plain page and its
 * "_new" form, for the table as well as for the three page helpers, which serve callers that want
 * a page without going through a scene id. Nothing here changes at run time, so equal arguments
 * give equal pages.
 */
#include "app/ScenePages.h"

#include "core/region/Region.h"
#include "domain/SceneIds.h"

#include <algorithm>
#include <iterator>

namespace {

// A scene's page, and its page for the "_new" regions where it has one.
struct PageRow {
    // The key of the binary search in pageOf. Rows must rise by number, not by name or topic:
    // SCENE_LOGIN_SYSTEM_ERROR is 18, while SCENE_LOGIN_SYSTEM_ERROR_QUIT is 50625 and so stands
    // near the end. A row out of order can make its own id or others impossible to find, and a
    // second row with the same id would never be reached.
    int sceneId;
    // Several ids may share a page, as SCENE_UPDATE_DOWNLOAD and SCENE_UPDATE_PAUSE do. The folder
    // in the path carries meaning too, because isPopup in the navigation code tests it for
    // "/popup/".
    const char* page;
    // Null means that every region gets the plain page. Both pointers refer to string literals,
    // which live as long as the process, so a row owns nothing.
    const char* newPage;
};

// Sorted by scene id. 3, 32 and 100 are worked out below; 27, 28 and 29 have no page.
constexpr PageRow kPages[] = {
    {SCENE_HOME, "qrc:/qml/VtlHome.qml", nullptr},
    {SCENE_LOGIN, "qrc:/qml/scene/Login.qml", nullptr},
    {SCENE_VEHICLE_SELECT, "qrc:/qml/scene/VehicleInfoList.qml", "qrc:/qml/scene/VehicleInfoList_new.qml"},
    {SCENE_UPDATE_SD_CARD_INFO, "qrc:/qml/popup/SDCardInfo.qml", nullptr},
    {SCENE_UPDATE_SD_CARD_FORMAT_INFO, "qrc:/qml/popup/SDCardFormatInfo.qml", nullptr},
    {SCENE_UPDATE_SAVE_PATH, "qrc:/qml/scene/UpdateSavePath.qml", "qrc:/qml/scene/SelectedVehicleinfo_new.qml"},
    {SCENE_UPDATE_DOWNLOAD, "qrc:/qml/scene/UpdateDownload.qml", "qrc:/qml/scene/UpdateDownload_new.qml"},
    {SCENE_UPDATE_DOWNLOAD_COMPLETE, "qrc:/qml/scene/UpdateDownloadComplete.qml",
     "qrc:/qml/scene/UpdateDownloadComplete_new.qml"},
    {SCENE_UPDATE_NETWORK_ERROR, "qrc:/qml/popup/UpdateNetworkError.qml", nullptr},
    {SCENE_SETTINGS, "qrc:/qml/scene/Settings.qml", nullptr},
    {SCENE_LOADING, "qrc:/qml/popup/Loading.qml", nullptr},
    {SCENE_DEALER_MODE, "qrc:/qml/scene/UpdateDownloadCancel.qml", nullptr},
    {SCENE_UPDATE_INFO, "qrc:/qml/scene/UpdateDownloadCancel.qml", nullptr},
    {SCENE_LOGIN_NETWORK_ERROR, "qrc:/qml/popup/LoginNetworkError.qml", nullptr},
    {SCENE_LOGIN_INFORMATION_ERROR, "qrc:/qml/popup/LoginInformationError.qml", nullptr},
    {SCENE_LOGIN_PASSWORD_ERROR, "qrc:/qml/popup/LoginPasswordError.qml", nullptr},
    {SCENE_LOGIN_INPUT_INFORMATION_ERROR, "qrc:/qml/popup/LoginInputInformationError.qml", nullptr},
    {SCENE_LOGIN_SYSTEM_ERROR, "qrc:/qml/popup/LoginSystemError.qml", nullptr},
    {SCENE_LOGIN_SYSTEM_UPDATE, "qrc:/qml/popup/LoginSystemUpdate.qml", nullptr},
    {SCENE_LOGIN_CONNECTION_TIME_OUT, "qrc:/qml/popup/LoginConnectionTimeout.qml", nullptr},
    {SCENE_LOGIN_INACTIVE_ACCOUNT_ERROR, "qrc:/qml/popup/LoginInactiveAccountError.qml", nullptr},
    {SCENE_LOGIN_INTEGRATED_MEMBERSHIP, "qrc:/qml/popup/LoginIntegratedMembership.qml", nullptr},
    {SCENE_LOGIN_INITIAL_DEALER, "qrc:/qml/popup/LoginInitialDealer.qml", nullptr},
    {SCENE_INPUT_INFO_ERROR, "qrc:/qml/scene/UpdateDownloadCancel.qml", nullptr},
    {SCENE_UPDATE_STOP_CHECK, "qrc:/qml/scene/UpdateDownloadCancel.qml", nullptr},
    {SCENE_UPDATE_ERROR, "qrc:/qml/popup/UpdateDownloadError.qml", nullptr},
    {SCENE_REGISTRATION, "qrc:/qml/popup/Registration.qml", nullptr},
    {SCENE_SETTINGS_LICENSE, "qrc:/qml/popup/SettingsLicense.qml", nullptr},
    {SCENE_NETWORK_ERROR, "qrc:/qml/popup/NetworkError.qml", nullptr},
    {SCENE_TEMPFILE_DELETE, "qrc:/qml/popup/TempFileDelete.qml", nullptr},
    {SCENE_TEMPFILE_DELETE_INFO, "qrc:/qml/popup/TempFileDeleteInfo.qml", nullptr},
    {SCENE_SETTINGS_BRAND_CHANGE_INFO, "qrc:/qml/popup/BrandChangeInfo.qml", nullptr},
    {SCENE_SETTINGS_REGION_CHANGE_INFO, "qrc:/qml/popup/RegionChangeInfo.qml", nullptr},
    {SCENE_SETTINGS_LANG_REGION_CONNECTION_ERROR, "qrc:/qml/popup/LangRegionConnectionError.qml", nullptr},
    {SCENE_NO_IDLLING, "qrc:/qml/popup/NoIdling.qml", nullptr},
    {SCENE_SYSTEM_UPDATE_INFO, "qrc:/qml/popup/SystemUpdateInfo.qml", nullptr},
    {SCENE_AUTHENTICATED_VEHICLE, "qrc:/qml/popup/NotificationAuthenticatedVehicle.qml", nullptr},
    {SCENE_STORAGE_PATH, "qrc:/qml/scene/NotificationStoragePath.qml", nullptr},
    {SCENE_LICENSE, "qrc:/qml/popup/NotificationLicense.qml", nullptr},
    {SCENE_SEARCH_VERSION, "qrc:/qml/popup/NotificationSearchVersion.qml", nullptr},
    {SCENE_TOP_MODEL_VEHICLE, "qrc:/qml/popup/NotificationTopModelVehicle.qml", nullptr},
    {SCENE_OTHER_BRAND_VEHICLE_INFO, "qrc:/qml/popup/NotificationOtherBrandVehicleInfo.qml", nullptr},
    {SCENE_NEW_MAP, "qrc:/qml/popup/NotificationNewMap.qml", nullptr},
    {SCENE_NETWORK_INFO, "qrc:/qml/popup/NetworkInfo.qml", nullptr},
    {SCENE_DOWNLOAD_INFO, "qrc:/qml/popup/DownloadInfo.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_COPY_ERROR, "qrc:/qml/popup/PortableDeviceCopyError.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_FORMAT_ERROR, "qrc:/qml/popup/PortableDeviceFormatError.qml", nullptr},
    {SCENE_DECOMPRESSION_ERROR3, "qrc:/qml/popup/DecompressionError3.qml", nullptr},
    {SCENE_DECOMPRESSION_ERROR4, "qrc:/qml/popup/DecompressionError4.qml", nullptr},
    {SCENE_HARDDISK_MAP_SAVEFOLDER_ERROR, "qrc:/qml/popup/HardDiskMapSaveFolderError.qml", nullptr},
    {SCENE_HARDDISK_MAP_SAVEPATH_ERROR, "qrc:/qml/popup/HardDiskMapSavePathError.qml", nullptr},
    {SCENE_HARDDISK_FREESIZE_ERROR, "qrc:/qml/popup/HardDiskFreeSizeError.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_NOT_SUPPORT_RU, "qrc:/qml/popup/PortableDeviceNotSupportRU.qml", nullptr},
    {SCENE_VEHICLE_REMOVABLE_STORAGE_MEDIUM_SELECTION, "qrc:/qml/popup/VehicleRemovableStorageMediaSelection.qml",
     nullptr},
    {SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_16GB, "qrc:/qml/popup/VehicleRemovableStorageNotSupport16GB.qml",
     nullptr},
    {SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_32GB, "qrc:/qml/popup/VehicleRemovableStorageNotSupport32GB.qml",
     nullptr},
    {SCENE_VEHICLE_REMOVABLE_STORAGE_DRIVER_LOCK, "qrc:/qml/popup/VehicleRemovableStorageDriverLock.qml", nullptr},
    {SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_NTFS, "qrc:/qml/popup/VehicleRemovableStorageNotSupportNtfs.qml",
     nullptr},
    {SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_OS_EXTENTED,
     "qrc:/qml/popup/VehicleRemovableStorageNotSupportOsExtented.qml", nullptr},
    {SCENE_VEHICLE_LIST_MULTI_SELECTION, "qrc:/qml/scene/VehicleInfoListMultiSelection.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_COPY, "qrc:/qml/scene/PortableDeviceCopy.qml", "qrc:/qml/scene/PortableDeviceCopy_new.qml"},
    {SCENE_SDCARD_AFTER_INSERT_CONFIRM, "qrc:/qml/popup/SDCardAfterInsertConfirm.qml", nullptr},
    {SCENE_SDCARD_INSERT_CONFIRM, "qrc:/qml/popup/SDCardInsertConfirm.qml", nullptr},
    {SCENE_USB_AFTER_INSERT_CONFIRM, "qrc:/qml/popup/USBAfterInsertConfirm.qml", nullptr},
    {SCENE_USB_INSERT_CONFIRM, "qrc:/qml/popup/USBInsertConfirm.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_COPY_CANCEL, "qrc:/qml/scene/PortableDeviceCopyCancel.qml", nullptr},
    {SCENE_UPDATE_PAUSE, "qrc:/qml/scene/UpdateDownload.qml", "qrc:/qml/scene/UpdateDownload_new.qml"},
    {SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR, "qrc:/qml/popup/SettingHardDiskMapSaveFolderError.qml", nullptr},
    {SCENE_SETTING_HARDDISK_MAP_SAVEPATH_ERROR, "qrc:/qml/popup/SettingHardDiskMapSavePathError.qml", nullptr},
    {SCENE_SETTING_HARDDISK_FREESIZE_ERROR, "qrc:/qml/popup/SettingHardDiskFreeSizeError.qml", nullptr},
    {SCENE_INF_DOWNLOAD_ERROR, "qrc:/qml/popup/INFDownLoadError.qml", nullptr},
    {SCENE_UPDATE_DOWNLOAD_ABORT_INFO, "qrc:/qml/popup/UpdateDownloadAbortInfo.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO, "qrc:/qml/popup/PortableDeviceLackOfSpaceInfo.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_PAUSE, "qrc:/qml/scene/PortableDeviceCopy.qml", "qrc:/qml/scene/PortableDeviceCopy_new.qml"},
    {SCENE_AUTOTEST_LOGIN, "qrc:/qml/scene/AutoTestLogin.qml", nullptr},
    {SCENE_DEALER_DOWNLOAD_COMPLETED_INFO, "qrc:/qml/popup/DealerDownloadCompletedInfo.qml", nullptr},
    {SCENE_UPDATE_PREPARATION, "qrc:/qml/popup/NotificationUpdatePreparation.qml", nullptr},
    {SCENE_NETWORK_VEHICLE_ERROR, "qrc:/qml/popup/NetworkVehicleError.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_COPY_FILESIZE_ERROR, "qrc:/qml/popup/PortableDeviceCopyFileSizeError.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_COPY_CRC_ERROR, "qrc:/qml/popup/PortableDeviceCopyCrcError.qml", nullptr},
    {SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR, "qrc:/qml/popup/PortableDeviceCopyRemoveError.qml", nullptr},
    {SCENE_DEALER_INSUFFICIENT_HARDDISK_STORAGE_SPACE, "qrc:/qml/popup/DealerInsufficientHarddiskStorageSpace.qml",
     nullptr},
    {SCENE_DOWNLOAD_FILE_SIZE_ERROR, "qrc:/qml/popup/UpdateDownloadError.qml", nullptr},
    {SCENE_NOTICE_UPDATE_END, "qrc:/qml/popup/NotificationUpdateEnd.qml", nullptr},
    {SCENE_NETWORK_NOTICE_UPDATE_END_ERROR, "qrc:/qml/popup/NetworkNoticeUpdateEndError.qml", nullptr},
    {SCENE_SERVER_ERROR, "qrc:/qml/popup/ServerError.qml", nullptr},
    {SCENE_SERVER_ERROR2, "qrc:/qml/popup/ServerError2.qml", nullptr},
    {SCENE_AUTO_DOWNLOAD_LOGIN, "qrc:/qml/scene/AutoDownloadLogin.qml", nullptr},
    {SCENE_AUTO_DOWNLOAD, "qrc:/qml/scene/AutoDownload.qml", nullptr},
    {SCENE_CLOSE_PROGRAM, "qrc:/qml/popup/CloseProgram.qml", nullptr},
    {SCENE_LINK_ERROR, "qrc:/qml/popup/LinkError.qml", nullptr},
    {SCENE_HARDDISK_FOLDER_SAVE_PATH_ERROR, "qrc:/qml/popup/HardDiskFolderSavePathError.qml", nullptr},
    {SCENE_HARDDISK_FOLDER_PATH_LENGTH_ERROR, "qrc:/qml/popup/HardDiskFolderPathLengthError.qml", nullptr},
    {SCENE_SETTING_FOLDER_SAVE_PATH_ERROR, "qrc:/qml/popup/SettingFolderSavePathError.qml", nullptr},
    {SCENE_SETTING_FOLDER_PATH_LENGTH_ERROR, "qrc:/qml/popup/SettingFolderPathLengthError.qml", nullptr},
    {SCENE_UPDATE_COMPLETE_SAVE_PATH_ERROR, "qrc:/qml/popup/UpdateCompleteSavePathError.qml", nullptr},
    {SCENE_UPDATE_COMPLETE_DOWNLOAD_FOLDERNAME_ERROR, "qrc:/qml/popup/UpdateCompleteDownLoadFolderNameError.qml",
     nullptr},
    {SCENE_SETTINGS_REGION_SERVICE_CHANGE_INFO, "qrc:/qml/popup/RegionServiceChangeInfo.qml", nullptr},
    {SCENE_SETTINGS_REGION_SERVICE_DISABLE_INFO, "qrc:/qml/popup/RegionServiceDisableInfo.qml", nullptr},
    {SCENE_SETTINGS_REGION_TERMS_CHANGE_INFO, "qrc:/qml/popup/RegionTermsChangeInfo.qml", nullptr},
    {SCENE_HIDDEN_MENU, "qrc:/qml/scene/HiddenMenu.qml", nullptr},
    {SCENE_LOGIN_SYSTEM_ERROR_QUIT, "qrc:/qml/popup/LoginSystemError2.qml", nullptr},
    {SCENE_SCENARIO_TEST_LOGIN, "qrc:/qml/scene/ScenarioTestLogin.qml", nullptr},
    {SCENE_API_TEST, "qrc:/qml/scene/ApiTest.qml", nullptr},
};

// Narrower than takesNewPages: Korea takes the "_new" pages but is not in this group, so it never
// gets the sub-region page.
bool onlineMapRegion(int region)
{
    return region == REGION_EU || region == REGION_US;
}

// newPage is tested first, so a row without one falls back to page in any region. For
// SCENE_UPDATE_DOWNLOAD, REGION_US gives UpdateDownload_new.qml and region -1 gives
// UpdateDownload.qml; for SCENE_LOGIN both give Login.qml.
QString variant(const char* page, const char* newPage, int region)
{
    return QString::fromLatin1(newPage && scenepages::takesNewPages(region) ? newPage : page);
}

} // namespace

namespace scenepages {

// A region not named here, and -1 for none, takes the plain pages. Adding a region switches the
// three page helpers and every table row that has a newPage at once. The online-map branch of
// pageOf names its pages directly and does not follow, so it has to be changed by hand.
bool takesNewPages(int region)
{
    return region == REGION_KR || region == REGION_US || region == REGION_EU;
}

// The SCENE_VEHICLE_SELECT row of kPages holds the same pair of paths, so a rename must be made in
// both places or going back would load a different page than going forward.
QString vehicleListPage(int region)
{
    return variant("qrc:/qml/scene/VehicleInfoList.qml", "qrc:/qml/scene/VehicleInfoList_new.qml", region);
}

// This pair has no row of its own in kPages. Its "_new" page is also the newPage of
// SCENE_UPDATE_SAVE_PATH, so in the new-page regions both scenes can load the same file, while
// elsewhere each has its own.
QString selectedVehiclePage(int region)
{
    return variant("qrc:/qml/scene/SelectedVehicleinfo.qml", "qrc:/qml/scene/SelectedVehicleinfo_new.qml", region);
}

// Repeats the pair in the SCENE_UPDATE_DOWNLOAD_COMPLETE row, and the two must stay equal.
// backTargetOf uses it to return to the completion page from the scenes that follow inserting a
// card or USB drive.
QString completionPage(int region)
{
    return variant("qrc:/qml/scene/UpdateDownloadComplete.qml", "qrc:/qml/scene/UpdateDownloadComplete_new.qml",
                   region);
}

// An empty page is the answer for an id that cannot be resolved, so the caller has to check for it
// before loading. restoresOnlineChoices is true exactly where the sub-region page is returned and
// keeps its default of false elsewhere.
ScenePage pageOf(int sceneId, const PageContext& context)
{
    const int region = context.region;
    switch (sceneId) {
    case SCENE_VEHICLE_SELECT_INFO:
        // Without online-map support the region alone decides, and the two other online flags are
        // not read.
        if (!context.supportOnlineMap) return {selectedVehiclePage(region)};
        if (onlineMapRegion(region)) {
            // Both conditions are needed. With REGION_EU, online navigation enabled and no
            // sub-region number chosen, the sub-region page comes up; once a number is chosen the
            // same scene gives SelectedVehicleinfo_new.qml.
            if (context.onlineNaviEnable && context.subRegionNumberEmpty)
                return {QStringLiteral("qrc:/qml/scene/SelectedSubRegionOnlineVehicleinfo_new.qml"), true};
            return {QStringLiteral("qrc:/qml/scene/SelectedVehicleinfo_new.qml")};
        }
        // From here on the result equals selectedVehiclePage(region), so online-map support
        // changes the page only in the EU and US regions.
        if (region == REGION_KR) return {QStringLiteral("qrc:/qml/scene/SelectedVehicleinfo_new.qml")};
        return {QStringLiteral("qrc:/qml/scene/SelectedVehicleinfo.qml")};
    case SCENE_SETTINGS_TERMS:
        // Only the region counts here, not the language on screen; region -1 gets the general
        // page.
        return {region == REGION_KR ? QStringLiteral("qrc:/qml/popup/SettingsTermsAndConditionsKor.qml")
                                    : QStringLiteral("qrc:/qml/popup/SettingsTermsAndConditions.qml")};
    case SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO:
        // Outside the EU and US this scene has no page. Unlike SCENE_VEHICLE_SELECT_INFO, the
        // online flags are not consulted, so asking for this id directly in those two regions
        // always gives the sub-region page.
        if (!onlineMapRegion(region)) return {};
        return {QStringLiteral("qrc:/qml/scene/SelectedSubRegionOnlineVehicleinfo_new.qml"), true};
    default: break;
    }
    // Finds the first row whose id is not below sceneId. This relies on the order of kPages, and
    // the comparison takes the row first and the id second, as lower_bound calls it.
    const auto row = std::lower_bound(std::begin(kPages), std::end(kPages), sceneId,
                                      [](const PageRow& entry, int id) { return entry.sceneId < id; });
    // The end test must come first, because an id above the last row leaves no row to read. The
    // second test catches gaps: 27 lands on the next higher row, whose id differs, so the result
    // is empty.
    if (row == std::end(kPages) || row->sceneId != sceneId) return {};
    return {variant(row->page, row->newPage, region)};
}

} // namespace scenepages
