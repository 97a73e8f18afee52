.pragma library
.import QmlSceneController 1.0 as Controller
.import LoginConstants 1.0 as Login

// The popups that show a title, a message and up to two buttons, by scene id: the text ids, what
// each button does (see ScenePopup.qml) and, with `safeDefault`, that Enter takes the reject button
// (a question whose yes erases data or ends a running update).

var Scenes = Controller.SceneIds
var Actions = Controller.QmlSceneController
var LoginButtons = Login.LoginConstants

// A button's event for the vehicle manager: its sub-state and the action in it.
function vehicle(subState, action) {
    return "vehicle:" + (subState + action)
}

var popups = {
    [Scenes.SCENE_LOGIN_NETWORK_ERROR]: { title: "LID_PC_10200_01", message: "LID_PC_10200_02", accept: "LID_PC_10000_11", onAccept: "login:" + LoginButtons.RetryLogin, reject: "LID_PC_10000_12", onReject: "close", error: true },
    [Scenes.SCENE_LOGIN_INFORMATION_ERROR]: { title: "LID_PC_10204_01", message: "LID_PC_10204_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_LOGIN_PASSWORD_ERROR]: { title: "LID_PC_10204_03", message: "LID_PC_10204_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_LOGIN_INPUT_INFORMATION_ERROR]: { title: "LID_PC_10204_05", message: "LID_PC_10204_06", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_LOGIN_SYSTEM_ERROR]: { title: "LID_PC_10205_01", message: "LID_PC_10205_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_LOGIN_SYSTEM_UPDATE]: { title: "LID_PC_10205_03", message: "LID_PC_10205_04", accept: "LID_PC_10000_12", onAccept: "close", error: true },
    [Scenes.SCENE_LOGIN_CONNECTION_TIME_OUT]: { title: "LID_PC_10300_01", message: "LID_PC_10300_02", accept: "LID_PC_10000_11", onAccept: "login:" + LoginButtons.RetryLogin, reject: "LID_PC_10000_12", onReject: "close", error: true },
    [Scenes.SCENE_LOGIN_INACTIVE_ACCOUNT_ERROR]: { title: "LID_PC_10300_03", message: "LID_PC_10300_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_UPDATE_NETWORK_ERROR]: { title: "LID_PC_70002_03", message: "LID_PC_70002_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_NETWORK_ERROR]: { title: "LID_PC_70002_05", message: "LID_PC_70002_06", accept: "LID_PC_70000_01", onAccept: "quit", error: true },
    [Scenes.SCENE_INF_DOWNLOAD_ERROR]: { title: "LID_PC_70100_01", message: "LID_PC_70100_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_NETWORK_VEHICLE_ERROR]: { title: "LID_PC_70100_03", message: "LID_PC_70100_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_SERVER_ERROR]: { title: "LID_PC_70002_01", message: "LID_PC_70200_01", accept: "LID_PC_70000_01", onAccept: "quit", error: true },
    [Scenes.SCENE_SERVER_ERROR2]: { title: "LID_PC_70002_01", message: "LID_PC_70300_01", accept: "LID_PC_70000_01", onAccept: "quit", error: true },
    [Scenes.SCENE_LINK_ERROR]: { title: "LID_PC_70002_07", message: "LID_PC_70002_08", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_PORTABLE_DEVICE_NOT_SUPPORT_RU]: { title: "LID_PC_20701_01", message: "LID_PC_20701_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_VEHICLE_REMOVABLE_STORAGE_MEDIUM_SELECTION]: { title: "LID_PC_20701_03", message: "LID_PC_20701_04", accept: "LID_PC_30002_02", onAccept: vehicle(Actions.VMSS_SelectedVehicleInfo, Actions.VMA_RemovableMediaSelect_OK), reject: "LID_PC_10000_10", onReject: "close", error: false },
    [Scenes.SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_16GB]: { title: "LID_PC_20702_01", message: "LID_PC_20702_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_32GB]: { title: "LID_PC_20702_03", message: "LID_PC_20702_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_VEHICLE_REMOVABLE_STORAGE_DRIVER_LOCK]: { title: "LID_PC_20703_01", message: "LID_PC_20703_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_NTFS]: { title: "LID_PC_20703_03", message: "LID_PC_20703_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_VEHICLE_REMOVABLE_STORAGE_NOT_SUPPORT_OS_EXTENTED]: { title: "LID_PC_20704_01", message: "LID_PC_20704_03", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_HARDDISK_MAP_SAVEFOLDER_ERROR]: { title: "LID_PC_20601_01", message: "LID_PC_20601_05", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_HARDDISK_MAP_SAVEPATH_ERROR]: { title: "LID_PC_20600_01", message: "LID_PC_20600_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_HARDDISK_FREESIZE_ERROR]: { title: "LID_PC_20602_01", message: "LID_PC_20602_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_HARDDISK_FOLDER_SAVE_PATH_ERROR]: { title: "LID_PC_40106_01", message: "LID_PC_40106_02", accept: "LID_PC_10000_09", onAccept: "saveFolderModify", error: true },
    [Scenes.SCENE_HARDDISK_FOLDER_PATH_LENGTH_ERROR]: { title: "LID_PC_40107_01", message: "LID_PC_40107_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_UPDATE_ERROR]: { title: "LID_PC_30200_01", message: "LID_PC_30200_02", accept: "LID_PC_10000_11", onAccept: "update:" + Actions.UMA_RETRY, reject: "LID_PC_30002_01", onReject: "update:" + Actions.UMA_CANCEL, error: true },
    [Scenes.SCENE_DOWNLOAD_FILE_SIZE_ERROR]: { title: "LID_PC_30200_03", message: "LID_PC_30200_04", accept: "LID_PC_10000_11", onAccept: "update:" + Actions.UMA_RETRY, reject: "LID_PC_30002_01", onReject: "update:" + Actions.UMA_CANCEL, error: true },
    [Scenes.SCENE_DOWNLOAD_INFO]: { title: "LID_PC_30200_05", message: "LID_PC_30200_06", accept: "LID_PC_10000_09", onAccept: vehicle(Actions.VMSS_DownloadInfo, Actions.VMA_OK), error: false },
    [Scenes.SCENE_PORTABLE_DEVICE_COPY_ERROR]: { title: "LID_PC_30300_01", message: "LID_PC_30300_02", accept: "LID_PC_10000_11", onAccept: "update:" + Actions.UMA_PortableFileCopyRetry, reject: "LID_PC_30002_01", onReject: "update:" + Actions.UMA_PortableFileCopyAbort, error: true },
    [Scenes.SCENE_PORTABLE_DEVICE_FORMAT_ERROR]: { title: "LID_PC_30300_03", message: "LID_PC_30300_04", accept: "LID_PC_10000_09", onAccept: "scene:" + Scenes.SCENE_VEHICLE_SELECT_INFO, error: true },
    [Scenes.SCENE_DECOMPRESSION_ERROR3]: { title: "LID_PC_30300_05", message: "LID_PC_30300_06", accept: "LID_PC_10000_11", onAccept: "update:" + Actions.UMA_RETRY, reject: "LID_PC_30002_01", onReject: "update:" + Actions.UMA_CANCEL, error: true },
    [Scenes.SCENE_DECOMPRESSION_ERROR4]: { title: "LID_PC_30300_07", message: "LID_PC_30300_08", accept: "LID_PC_10000_11", onAccept: "update:" + Actions.UMA_RETRY, reject: "LID_PC_30002_01", onReject: "update:" + Actions.UMA_CANCEL, error: true },
    [Scenes.SCENE_PORTABLE_DEVICE_LACK_OF_SPACE_INFO]: { title: "LID_PC_30301_01", message: "LID_PC_30301_02", accept: "LID_PC_10000_09", onAccept: "update:" + Actions.UMA_OK, error: true },
    [Scenes.SCENE_PORTABLE_DEVICE_COPY_FILESIZE_ERROR]: { title: "LID_PC_30301_03", message: "LID_PC_30301_04", accept: "LID_PC_10000_11", onAccept: "update:" + Actions.UMA_PortableFileCopyRetry, reject: "LID_PC_30002_01", onReject: "update:" + Actions.UMA_PortableFileCopyAbort, error: true },
    [Scenes.SCENE_PORTABLE_DEVICE_COPY_CRC_ERROR]: { title: "LID_PC_30301_05", message: "LID_PC_30301_06", accept: "LID_PC_10000_11", onAccept: "update:" + Actions.UMA_PortableFileCopyRetry, reject: "LID_PC_30002_01", onReject: "update:" + Actions.UMA_PortableFileCopyAbort, error: true },
    [Scenes.SCENE_PORTABLE_DEVICE_COPY_REMOVE_ERROR]: { title: "LID_PC_30301_07", message: "LID_PC_30301_08", accept: "LID_PC_10000_11", onAccept: "update:" + Actions.UMA_PortableFileCopyRetry, reject: "LID_PC_30002_01", onReject: "update:" + Actions.UMA_PortableFileCopyAbort, error: true },
    [Scenes.SCENE_UPDATE_DOWNLOAD_ABORT_INFO]: { title: "LID_PC_30002_03", message: "LID_PC_30002_04", accept: "LID_PC_10000_09", onAccept: "scene:" + Scenes.SCENE_VEHICLE_SELECT_INFO, error: false },
    [Scenes.SCENE_UPDATE_COMPLETE_SAVE_PATH_ERROR]: { title: "LID_PC_40106_01", message: "LID_PC_40106_03", accept: "LID_PC_10000_09", onAccept: "openStorageFolder", error: true },
    [Scenes.SCENE_UPDATE_COMPLETE_DOWNLOAD_FOLDERNAME_ERROR]: { title: "LID_PC_40107_01", message: "LID_PC_40107_03", accept: "LID_PC_10000_09", onAccept: "openStorageFolder", error: true },
    [Scenes.SCENE_NO_IDLLING]: { title: "LID_PC_40108_01", message: "LID_PC_40108_02", accept: "LID_PC_10000_09", onAccept: "scene:" + Scenes.SCENE_UPDATE_DOWNLOAD_COMPLETE, error: false },
    [Scenes.SCENE_SDCARD_AFTER_INSERT_CONFIRM]: { title: "LID_PC_20705_01", message: "LID_PC_20705_02", accept: "LID_PC_10000_09", onAccept: "update:" + Actions.UMA_OK, reject: "LID_PC_10000_10", onReject: "close", error: false },
    [Scenes.SCENE_SDCARD_INSERT_CONFIRM]: { title: "LID_PC_20705_03", message: "LID_PC_20705_04", accept: "LID_PC_10000_09", onAccept: "update:" + Actions.UMA_OK, reject: "LID_PC_10000_10", onReject: "close", error: false },
    [Scenes.SCENE_USB_AFTER_INSERT_CONFIRM]: { title: "LID_PC_20705_05", message: "LID_PC_20705_07", accept: "LID_PC_10000_09", onAccept: "update:" + Actions.UMA_OK, reject: "LID_PC_10000_10", onReject: "close", error: false },
    [Scenes.SCENE_USB_INSERT_CONFIRM]: { title: "LID_PC_20705_09", message: "LID_PC_20705_10", accept: "LID_PC_10000_09", onAccept: "update:" + Actions.UMA_OK, reject: "LID_PC_10000_10", onReject: "close", error: false },
    [Scenes.SCENE_UPDATE_SD_CARD_FORMAT_INFO]: { title: "LID_PC_20700_02", message: "LID_PC_20700_03", accept: "LID_PC_20700_01", onAccept: "format", reject: "LID_PC_10000_10", onReject: "close", safeDefault: true, error: false },
    [Scenes.SCENE_AUTHENTICATED_VEHICLE]: { title: "LID_PC_10400_01", message: "LID_PC_10400_02", accept: "LID_PC_10000_09", onAccept: vehicle(Actions.VMSS_AuthenticatedVehicle, Actions.VMA_OK), error: false },
    [Scenes.SCENE_LICENSE]: { title: "LID_PC_10501_01", message: "LID_PC_10501_02", accept: "LID_PC_10000_09", onAccept: "license", error: false },
    [Scenes.SCENE_LOGIN_INTEGRATED_MEMBERSHIP]: { title: "LID_PC_10203_01", message: "LID_PC_10203_02", accept: "LID_PC_10000_09", onAccept: "close", error: false },
    [Scenes.SCENE_LOGIN_INITIAL_DEALER]: { title: "LID_PC_10210_01", message: "LID_PC_10213_01", accept: "LID_PC_10000_09", onAccept: "close", error: false },
    [Scenes.SCENE_LOGIN_SYSTEM_ERROR_QUIT]: { title: "LID_PC_10205_01", message: "LID_PC_10205_02", accept: "LID_PC_70000_01", onAccept: "quit", error: true },
    [Scenes.SCENE_SYSTEM_UPDATE_INFO]: { title: "LID_PC_10503_01", message: "LID_PC_10503_02", accept: "LID_PC_10000_09", onAccept: "close", error: false },
    [Scenes.SCENE_SEARCH_VERSION]: { title: "LID_PC_10504_01", message: "LID_PC_10504_02", accept: "LID_PC_10000_09", onAccept: vehicle(Actions.VMSS_NotificationSearchVersion, Actions.VMA_OK), error: false },
    [Scenes.SCENE_TOP_MODEL_VEHICLE]: { title: "LID_PC_10505_01", message: "LID_PC_10505_02", accept: "LID_PC_10000_09", onAccept: vehicle(Actions.VMSS_NotificationTopModelVehicle, Actions.VMA_OK), error: false },
    [Scenes.SCENE_OTHER_BRAND_VEHICLE_INFO]: { title: "LID_PC_10506_01", message: "LID_PC_10506_02", accept: "LID_PC_10506_03", onAccept: vehicle(Actions.VMSS_NotificationOtherBrandVehicleInfo, Actions.VMA_OK), reject: "LID_PC_10000_10", onReject: vehicle(Actions.VMSS_NotificationOtherBrandVehicleInfo, Actions.VMA_Cancel), error: false },
    [Scenes.SCENE_NEW_MAP]: { title: "LID_PC_10507_01", message: "LID_PC_10507_02", accept: "LID_PC_70000_01", onAccept: vehicle(Actions.VMSS_NotificationNewMap, Actions.VMA_OK), error: false },
    [Scenes.SCENE_NETWORK_INFO]: { title: "LID_PC_10508_01", message: "LID_PC_10508_02", accept: "LID_PC_10000_11", onAccept: vehicle(Actions.VMSS_NetworkInfo, Actions.VMA_ReTry), reject: "LID_PC_10000_10", onReject: vehicle(Actions.VMSS_NetworkInfo, Actions.VMA_Cancel), error: true },
    [Scenes.SCENE_UPDATE_PREPARATION]: { title: "LID_PC_10509_01", message: "LID_PC_10509_02", accept: "LID_PC_10000_09", onAccept: "close", error: false },
    [Scenes.SCENE_NOTICE_UPDATE_END]: { title: "LID_PC_10509_03", message: "LID_PC_10509_04", accept: "LID_PC_10000_09", onAccept: vehicle(Actions.VMSS_SelectedVehicleInfo, Actions.VMA_StartRequestUpdateEndLimited), error: false },
    [Scenes.SCENE_NETWORK_NOTICE_UPDATE_END_ERROR]: { title: "LID_PC_10509_05", message: "LID_PC_10509_06", accept: "LID_PC_10000_11", onAccept: vehicle(Actions.VMSS_SelectedVehicleInfo, Actions.VMA_StartRequestUpdateLimited), reject: "LID_PC_10000_10", onReject: "close", error: true },
    [Scenes.SCENE_DEALER_DOWNLOAD_COMPLETED_INFO]: { title: "LID_PC_10600_01", message: "LID_PC_10600_02", accept: "LID_PC_10000_09", onAccept: "close", reject: "LID_PC_70000_01", onReject: "finish", error: false },
    [Scenes.SCENE_DEALER_INSUFFICIENT_HARDDISK_STORAGE_SPACE]: { title: "LID_PC_84000_02", message: "LID_PC_84000_01", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_CLOSE_PROGRAM]: { title: "LID_PC_70000_02", message: "LID_PC_70000_03", accept: "LID_PC_70000_01", onAccept: "finish", reject: "LID_PC_10000_10", onReject: "close", safeDefault: true, error: false },
    [Scenes.SCENE_SETTINGS_LICENSE]: { title: "LID_PC_50000_09", message: "LID_PC_50100_04", accept: "LID_PC_10000_12", onAccept: "close", error: false },
    [Scenes.SCENE_SETTINGS_TERMS]: { title: "LID_PC_50000_10", message: "LID_PC_50200_01", accept: "LID_PC_10000_09", onAccept: "close", reject: "LID_PC_10000_10", onReject: "close", error: false },
    [Scenes.SCENE_TEMPFILE_DELETE]: { title: "LID_PC_50300_01", message: "LID_PC_50300_02", accept: "LID_PC_50000_16", onAccept: "tempDelete", reject: "LID_PC_10000_10", onReject: "close", safeDefault: true, error: false },
    [Scenes.SCENE_TEMPFILE_DELETE_INFO]: { title: "LID_PC_50400_01", message: "LID_PC_50400_02", accept: "LID_PC_10000_09", onAccept: "close", error: false },
    [Scenes.SCENE_SETTINGS_BRAND_CHANGE_INFO]: { title: "LID_PC_50500_01", message: "LID_PC_50500_02", accept: "LID_PC_10000_09", onAccept: "close", error: false },
    [Scenes.SCENE_SETTINGS_REGION_CHANGE_INFO]: { title: "LID_PC_50500_03", message: "LID_PC_50500_04", accept: "LID_PC_10000_09", onAccept: "scene:" + Scenes.SCENE_SETTINGS_TERMS, error: false },
    [Scenes.SCENE_SETTINGS_LANG_REGION_CONNECTION_ERROR]: { title: "LID_PC_50500_05", message: "LID_PC_50500_06", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR]: { title: "LID_PC_20601_01", message: "LID_PC_20601_06", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_SETTING_HARDDISK_MAP_SAVEPATH_ERROR]: { title: "LID_PC_20600_01", message: "LID_PC_20600_04", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_SETTING_HARDDISK_FREESIZE_ERROR]: { title: "LID_PC_20602_01", message: "LID_PC_20602_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_SETTING_FOLDER_SAVE_PATH_ERROR]: { title: "LID_PC_40106_01", message: "LID_PC_40106_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_SETTING_FOLDER_PATH_LENGTH_ERROR]: { title: "LID_PC_40107_01", message: "LID_PC_40107_02", accept: "LID_PC_10000_09", onAccept: "close", error: true },
    [Scenes.SCENE_SETTINGS_REGION_SERVICE_CHANGE_INFO]: { title: "LID_PC_50620_01", message: "LID_PC_50620_02", accept: "LID_PC_70000_01", onAccept: "finish", error: false },
    [Scenes.SCENE_SETTINGS_REGION_SERVICE_DISABLE_INFO]: { title: "LID_PC_50620_03", message: "LID_PC_50620_04", accept: "LID_PC_70000_01", onAccept: "finish", reject: "LID_PC_50000_01", onReject: "scene:" + Scenes.SCENE_SETTINGS, error: true },
    [Scenes.SCENE_SETTINGS_REGION_TERMS_CHANGE_INFO]: { title: "LID_PC_50620_05", message: "LID_PC_50610_01", accept: "LID_PC_10000_09", onAccept: "scene:" + Scenes.SCENE_SETTINGS_TERMS, error: false }
}

// The lack-of-space popup of a run that found the drive full, whose drive holds the update as a
// whole: Try again once space is freed, or Back to the drive choice.
var lackOfSpaceDuringRun = { title: "LID_PC_30301_01", message: "LID_PC_30300_11", accept: "LID_PC_10000_11", onAccept: "update:" + Actions.UMA_RETRY, reject: "LID_PC_10000_13", onReject: "update:" + Actions.UMA_CANCEL, error: true }

// Whether a button's action tries a run's failure again.
function isRetry(action) {
    return action === "update:" + Actions.UMA_RETRY || action === "update:" + Actions.UMA_PortableFileCopyRetry
}

// Whether a popup offers Try again for a run's failure.
function offersRetry(entry) {
    return isRetry(entry.onAccept)
}

function entry(sceneId) {
    var found = popups[String(sceneId)]
    return found !== undefined ? found : null
}
