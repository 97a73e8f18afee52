#pragma once

#include "core/EnumList.h"

// The codes of the save-folder check (SceneController::sendSaveFolderCheck): the folder passes,
// lies on a removable drive, is missing, read-only or protected, its drive is short of space, it
// cannot be saved (the popup offers its parent), its path is too long. The check itself returns
// only 0, 1, 2 and 5.
#define VTL_FOLDER_STATUSES(X) \
    X(SettingFolderNormal, 0) \
    X(SettingFolderMapSavePathError, 1) \
    X(SettingFolderMapSaveFolderError, 2) \
    X(SettingFolderFreeSizeError, 3) \
    X(SettingFolderSavePathError, 4) \
    X(SettingFolderPathLengthError, 5)
enum eFolderStatus : int { VTL_FOLDER_STATUSES(VTL_ENUMERATOR) };
