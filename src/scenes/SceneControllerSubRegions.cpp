// Scene-controller operations behind the map sub-regions; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

void SceneController::setSelectedSubRegionCode(QString, bool)
{
    logPending("setSelectedSubRegionCode");
}

QString SceneController::getSelectedSubRegionCode()
{
    logPending("getSelectedSubRegionCode");
    return QString();
}

void SceneController::setDownloadMapFileList()
{
    logPending("setDownloadMapFileList");
}

QVariantList SceneController::getSubRegionNameAllList()
{
    logPending("getSubRegionNameAllList");
    return QVariantList();
}

QVariantList SceneController::getSubRegionNameFilterList(QString)
{
    logPending("getSubRegionNameFilterList");
    return QVariantList();
}
