// Scene-controller operations behind the dealer's model selection and the platform model lists; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

QStringList SceneController::getVehiclePlatformModelList(QString)
{
    logPending("getVehiclePlatformModelList");
    return QStringList();
}

void SceneController::setCommonModelListZero()
{
    logPending("setCommonModelListZero");
}

void SceneController::addCommonModelList(QString)
{
    logPending("addCommonModelList");
}

void SceneController::setCommonModelReg()
{
    logPending("setCommonModelReg");
}

void SceneController::setVehiclePlatformModelList(QString)
{
    logPending("setVehiclePlatformModelList");
}

qlonglong SceneController::getDealerSelectedDeivceName(QString)
{
    logPending("getDealerSelectedDeivceName");
    return 0;
}

void SceneController::eraseCommonsFolder()
{
    logPending("eraseCommonsFolder");
}

void SceneController::setCarSelectedCount(int)
{
    logPending("setCarSelectedCount");
}

bool SceneController::isCommonSource()
{
    logPending("isCommonSource");
    return false;
}

bool SceneController::is_2777()
{
    logPending("is_2777");
    return false;
}
