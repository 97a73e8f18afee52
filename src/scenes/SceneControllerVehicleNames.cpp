// Scene-controller operations behind the vehicle name lists and their search; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

QVariantList SceneController::getVehicleNameList(QString)
{
    logPending("getVehicleNameList");
    return QVariantList();
}

QVariantList SceneController::getVehicleNameListSearch(QString)
{
    logPending("getVehicleNameListSearch");
    return QVariantList();
}

QVariantList SceneController::getOnlyVehicleNameList(QString)
{
    logPending("getOnlyVehicleNameList");
    return QVariantList();
}

void SceneController::setSelectedListVehicleName(QString)
{
    logPending("setSelectedListVehicleName");
}

QString SceneController::getSelectedListVehicleName()
{
    logPending("getSelectedListVehicleName");
    return QString();
}
