.import QmlSceneController 1.0 as Controller

// The popups of the save-folder check's codes (SceneController.sendSaveFolderCheck, FolderStatus).

var Scenes = Controller.SceneIds
var Status = Controller.FolderStatus

var downloadFolderErrors = {
    [Status.SettingFolderMapSavePathError]: Scenes.SCENE_HARDDISK_MAP_SAVEPATH_ERROR,
    [Status.SettingFolderMapSaveFolderError]: Scenes.SCENE_HARDDISK_MAP_SAVEFOLDER_ERROR,
    [Status.SettingFolderFreeSizeError]: Scenes.SCENE_HARDDISK_FREESIZE_ERROR,
    [Status.SettingFolderSavePathError]: Scenes.SCENE_HARDDISK_FOLDER_SAVE_PATH_ERROR,
    [Status.SettingFolderPathLengthError]: Scenes.SCENE_HARDDISK_FOLDER_PATH_LENGTH_ERROR
}
var storageFolderErrors = {
    [Status.SettingFolderMapSavePathError]: Scenes.SCENE_SETTING_HARDDISK_MAP_SAVEPATH_ERROR,
    [Status.SettingFolderMapSaveFolderError]: Scenes.SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR,
    [Status.SettingFolderSavePathError]: Scenes.SCENE_SETTING_FOLDER_SAVE_PATH_ERROR,
    [Status.SettingFolderPathLengthError]: Scenes.SCENE_SETTING_FOLDER_PATH_LENGTH_ERROR
}

// Whether a download may go into the folder checked with `code`; if not, its popup is shown.
function downloadFolderPasses(code) {
    if (code === Status.SettingFolderNormal) return true
    SceneController.sendCurrentViewMode(downloadFolderErrors[code])
    return false
}

// Whether the folder checked with `code` may be kept as the download folder (one short of space
// may); if not, its popup is shown.
function storageFolderPasses(code) {
    if (code === Status.SettingFolderNormal || code === Status.SettingFolderFreeSizeError) return true
    SceneController.sendCurrentViewMode(storageFolderErrors[code])
    return false
}
