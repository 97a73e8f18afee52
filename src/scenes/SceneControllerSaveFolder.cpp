// Scene-controller operations behind the save-folder checks; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

void SceneController::sendSaveFolder(QString)
{
    logPending("sendSaveFolder");
}

bool SceneController::isRemovalDisk(QString)
{
    logPending("isRemovalDisk");
    return false;
}

int SceneController::sendSaveFolderCheck(QString, bool, bool)
{
    logPending("sendSaveFolderCheck");
    return 0;
}

void SceneController::sendSaveFolderModify(QString)
{
    logPending("sendSaveFolderModify");
}

void SceneController::sendSaveDownloadFolder(QString)
{
    logPending("sendSaveDownloadFolder");
}

void SceneController::sendSaveFolderINI()
{
    logPending("sendSaveFolderINI");
}

QString SceneController::getSaveFolderINI()
{
    logPending("getSaveFolderINI");
    return QString();
}

bool SceneController::getHardDiskFreeSize(qlonglong)
{
    logPending("getHardDiskFreeSize");
    return false;
}
