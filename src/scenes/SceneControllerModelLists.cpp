// Scene-controller operations behind the model, software and device lists; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

QVariantList SceneController::getDeviceNameList(QString, QString)
{
    logPending("getDeviceNameList");
    return QVariantList();
}

QVariantList SceneController::getSWVersionList(QString, QString)
{
    logPending("getSWVersionList");
    return QVariantList();
}

void SceneController::getVehicleModelSWList(QString)
{
    logPending("getVehicleModelSWList");
}
