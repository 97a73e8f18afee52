// Scene-controller operations behind the built-in tests: the API-test page (ApiTestRun), the
// test configuration's switches and the all-vehicle compare (VehicleTestTools). The guide-link
// compare is not built yet: each of its operations logs its call and answers the value of an unset
// state.
#include "app/SceneController.h"

#include "platform/ConfigScript.h"
#include "platform/HPlatformInterface.h"
#include "scenes/VehicleTestTools.h"

void SceneController::guideCompareURL()
{
    logPending("guideCompareURL");
}

// Hands the choice to mApiTestRun, the one object that getLanguageListFromUnitTest and
// startAPITest also use, so whatever state a test run needs is kept there and not in the
// controller.
void SceneController::setAPITestRegion(QString qsRegion, bool bAll)
{
    mApiTestRun.setAPITestRegion(qsRegion, bAll);
}

QString SceneController::getLanguageListFromUnitTest(QString qsRegion)
{
    return mApiTestRun.getLanguageListFromUnitTest(qsRegion);
}

void SceneController::startAPITest(QString qsLanguage, QString qsBrand, QString qsID, QString qsPassword)
{
    mApiTestRun.startAPITest(qsLanguage, qsBrand, qsID, qsPassword);
}

bool SceneController::getAPITestEnable()
{
    // The member is read once into a local, so the null test and the call below use the same
    // pointer.
    HPlatformInterface* facade = mFacade;
    const ConfigScript* config = facade ? facade->getConfigScript() : nullptr;
    // A missing facade, a missing configuration and a switch that is off all give false, so the
    // API test counts as disabled until a configuration says otherwise.
    return config && config->mUnitTestEnable;
}

bool SceneController::getInspectorDownloadEnable()
{
    HPlatformInterface* facade = mFacade;
    const ConfigScript* config = facade ? facade->getConfigScript() : nullptr;
    // Follows the same rule as getAPITestEnable: without a facade or a configuration the inspector
    // download counts as disabled.
    return config && config->mInspectorDownloadEnable;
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
    // The helper is a temporary that lives until the end of this statement. The compare is called
    // on the caller's thread, with this controller and its facade as its inputs.
    VehicleTestTools(*this, mFacade).writeAllVehicleCompare();
}
