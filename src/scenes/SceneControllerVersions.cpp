// Scene-controller operations behind the selected vehicle's versions; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

bool SceneController::getExistSearchVersionShowHide()
{
    logPending("getExistSearchVersionShowHide");
    return false;
}

QString SceneController::getVerFileSwVersion()
{
    logPending("getVerFileSwVersion");
    return QString();
}

QString SceneController::getVerFileMapVersion()
{
    logPending("getVerFileMapVersion");
    return QString();
}

QString SceneController::getCurrSwVersion()
{
    logPending("getCurrSwVersion");
    return QString();
}

QString SceneController::getCurrMapVersion()
{
    logPending("getCurrMapVersion");
    return QString();
}

bool SceneController::getVehicleInfoChageMode() const
{
    logPending("getVehicleInfoChageMode");
    return false;
}

void SceneController::setVehicleInfoChageMode(bool)
{
    logPending("setVehicleInfoChageMode");
}
