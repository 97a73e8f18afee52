// Scene-controller operations behind the built-in tests; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

void SceneController::guideCompareURL()
{
    logPending("guideCompareURL");
}

void SceneController::setAPITestRegion(QString, bool)
{
    logPending("setAPITestRegion");
}

QString SceneController::getLanguageListFromUnitTest(QString)
{
    logPending("getLanguageListFromUnitTest");
    return QString();
}

void SceneController::startAPITest(QString, QString, QString, QString)
{
    logPending("startAPITest");
}

bool SceneController::getAPITestEnable()
{
    logPending("getAPITestEnable");
    return false;
}

bool SceneController::getInspectorDownloadEnable()
{
    logPending("getInspectorDownloadEnable");
    return false;
}

void SceneController::initCompare()
{
    logPending("initCompare");
}

void SceneController::startCompare()
{
    logPending("startCompare");
}

void SceneController::endCompare()
{
    logPending("endCompare");
}

void SceneController::setCarName(QString)
{
    logPending("setCarName");
}

void SceneController::setModelName(QString)
{
    logPending("setModelName");
}

void SceneController::setPlatform(QString)
{
    logPending("setPlatform");
}

void SceneController::setStorage(QString)
{
    logPending("setStorage");
}

void SceneController::setFormatName(QString)
{
    logPending("setFormatName");
}

void SceneController::setSystemGuideURL(QString)
{
    logPending("setSystemGuideURL");
}

void SceneController::setUpdateGuideURL(QString)
{
    logPending("setUpdateGuideURL");
}

void SceneController::write_TestCompareInfo_AllClientCarDeviceInfo()
{
    logPending("write_TestCompareInfo_AllClientCarDeviceInfo");
}
