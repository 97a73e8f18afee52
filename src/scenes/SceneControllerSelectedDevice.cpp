// Scene-controller operations behind the selected device, the matched vehicle and the terms texts; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

void SceneController::setDurationTime(bool)
{
    logPending("setDurationTime");
}

void SceneController::setSelectedDeviceName(QString)
{
    logPending("setSelectedDeviceName");
}

QString SceneController::getSelectedDeviceName()
{
    logPending("getSelectedDeviceName");
    return QString();
}

QString SceneController::getMatchedBrand() const
{
    logPending("getMatchedBrand");
    return QString();
}

QString SceneController::getMatchedModel() const
{
    logPending("getMatchedModel");
    return QString();
}

QString SceneController::getCollectionPersonalInformation() const
{
    logPending("getCollectionPersonalInformation");
    return QString();
}

QString SceneController::getProcessingPersonalInformation() const
{
    logPending("getProcessingPersonalInformation");
    return QString();
}
