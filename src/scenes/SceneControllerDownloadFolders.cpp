// Scene-controller operations behind the download folders on the computer; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

QString SceneController::getRemainStorageSize()
{
    logPending("getRemainStorageSize");
    return QString();
}

void SceneController::sendTempFileDelete()
{
    logPending("sendTempFileDelete");
}

void SceneController::sendTempFolderDelete(bool)
{
    logPending("sendTempFolderDelete");
}

bool SceneController::sendDownloadFolderOpen(QString, bool)
{
    logPending("sendDownloadFolderOpen");
    return false;
}

void SceneController::doDelDownloadedFolder(QString)
{
    logPending("doDelDownloadedFolder");
}

bool SceneController::isExistIniFile(QString)
{
    logPending("isExistIniFile");
    return false;
}
