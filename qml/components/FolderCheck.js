.import QmlSceneController 1.0 as Controller

// The popups of the save-folder check's codes (SceneController.sendSaveFolderCheck): 1 the folder
// lies on a removable drive, 2 it is missing, read-only or protected, 3 its drive is short of
// space, 4 it cannot be saved, 5 its path is too long.

var Scenes = Controller.SceneIds

var downloadFolderErrors = {
    1: Scenes.SCENE_HARDDISK_MAP_SAVEPATH_ERROR,
    2: Scenes.SCENE_HARDDISK_MAP_SAVEFOLDER_ERROR,
    3: Scenes.SCENE_HARDDISK_FREESIZE_ERROR,
    4: Scenes.SCENE_HARDDISK_FOLDER_SAVE_PATH_ERROR,
    5: Scenes.SCENE_HARDDISK_FOLDER_PATH_LENGTH_ERROR
}
var storageFolderErrors = {
    1: Scenes.SCENE_SETTING_HARDDISK_MAP_SAVEPATH_ERROR,
    2: Scenes.SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR,
    4: Scenes.SCENE_SETTING_FOLDER_SAVE_PATH_ERROR,
    5: Scenes.SCENE_SETTING_FOLDER_PATH_LENGTH_ERROR
}

// Whether a download may go into the folder checked with `code`; if not, its popup is shown.
function downloadFolderPasses(code) {
    if (code === 0) return true
    SceneController.sendCurrentViewMode(downloadFolderErrors[code])
    return false
}

// Whether the folder checked with `code` may be kept as the download folder (one short of space
// may); if not, its popup is shown.
function storageFolderPasses(code) {
    if (code === 0 || code === 3) return true
    SceneController.sendCurrentViewMode(storageFolderErrors[code])
    return false
}
