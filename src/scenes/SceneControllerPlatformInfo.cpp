// Scene-controller operations behind the selected vehicle's platform names, formats and images; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

// Both arguments are ignored, so a caller sees the check as failed for each image name.
bool SceneController::getImageFileCheck(QString, bool)
{
    logPending("getImageFileCheck");
    return false;
}

// The map has no keys, so looking one up with value() gives an invalid QVariant, which converts to
// an empty string or zero.
QVariantMap SceneController::getVehicleNoticeData()
{
    logPending("getVehicleNoticeData");
    return QVariantMap();
}

void SceneController::setStartDownloadCrateAtTime()
{
    logPending("setStartDownloadCrateAtTime");
}

void SceneController::setCompleteDownloadCrateAtTime()
{
    logPending("setCompleteDownloadCrateAtTime");
}

// The null QString also counts as empty, so a caller can test for a missing name with isEmpty().
// The other text getters here answer in the same way.
QString SceneController::getPlatformName()
{
    logPending("getPlatformName");
    return QString();
}

QString SceneController::getPlatformFormat()
{
    logPending("getPlatformFormat");
    return QString();
}

QString SceneController::getCurrentPlatform()
{
    logPending("getCurrentPlatform");
    return QString();
}

QString SceneController::getVehicleImageName()
{
    logPending("getVehicleImageName");
    return QString();
}

QString SceneController::getDeviceImageName()
{
    logPending("getDeviceImageName");
    return QString();
}

QString SceneController::getMapImageName()
{
    logPending("getMapImageName");
    return QString();
}

QString SceneController::getVehicleName()
{
    logPending("getVehicleName");
    return QString();
}

QString SceneController::getReleaseDate()
{
    logPending("getReleaseDate");
    return QString();
}

QString SceneController::getDevServerName()
{
    logPending("getDevServerName");
    return QString();
}

// The method is const, so logPending must stay callable on a const controller.
bool SceneController::getDevServer() const
{
    logPending("getDevServer");
    return false;
}
