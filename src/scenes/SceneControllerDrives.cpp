// Scene-controller operations behind the target drives of the storage pages; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

QVariantList SceneController::getStorageFolderList()
{
    logPending("getStorageFolderList");
    return QVariantList();
}

bool SceneController::getAllowSDCardInfoValue()
{
    logPending("getAllowSDCardInfoValue");
    return false;
}

void SceneController::sendAllowSDCardInfo(bool)
{
    logPending("sendAllowSDCardInfo");
}

void SceneController::sendSaveAllowSDCardInfo()
{
    logPending("sendSaveAllowSDCardInfo");
}

void SceneController::setSelectDiskInfo()
{
    logPending("setSelectDiskInfo");
}

std::string SceneController::getExtractDiskName(std::string)
{
    logPending("getExtractDiskName");
    return std::string();
}

QString SceneController::getSelectDrivePathInfo()
{
    logPending("getSelectDrivePathInfo");
    return QString();
}

bool SceneController::existSelectedDrive()
{
    logPending("existSelectedDrive");
    return false;
}
