// Scene-controller operations behind the download start and the unattended download; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

// Answers 0 whatever setSelectedRegionIdx was given, because the setter drops its argument and the
// two share no stored value.
int SceneController::getSelectedRegionIdx()
{
    logPending("getSelectedRegionIdx");
    return 0;
}

void SceneController::setSelectedRegionIdx(int)
{
    logPending("setSelectedRegionIdx");
}

// Stays false even after setDnAll(true), since that call only logs its name.
bool SceneController::isDnAll()
{
    logPending("isDnAll");
    return false;
}

void SceneController::setDnAll(bool)
{
    logPending("setDnAll");
}

void SceneController::setAutoDnStarted(bool)
{
    logPending("setAutoDnStarted");
}

void SceneController::setStartCurrIdx_RegionBrand()
{
    logPending("setStartCurrIdx_RegionBrand");
}

void SceneController::setNextIdx_RegionBrand()
{
    logPending("setNextIdx_RegionBrand");
}

// The argument has no influence: 0 comes back for each value passed in.
int SceneController::getNowValRegionBrand(int)
{
    logPending("getNowValRegionBrand");
    return 0;
}

void SceneController::setAutoDnLoginKind(int)
{
    logPending("setAutoDnLoginKind");
}

// Answers 0 after each setAutoDnLoginKind call too, so a value set there cannot be read back here.
int SceneController::getAutoDnLoginKind()
{
    logPending("getAutoDnLoginKind");
    return 0;
}

void SceneController::setAutoDnAll_Region(bool)
{
    logPending("setAutoDnAll_Region");
}

bool SceneController::isAutoDnAll_Region()
{
    logPending("isAutoDnAll_Region");
    return false;
}

void SceneController::setAutoDnAll_Region_CurrIdx(int)
{
    logPending("setAutoDnAll_Region_CurrIdx");
}

// The 0 is a constant and not a position reached by setAutoDnAll_Region_CurrIdx.
int SceneController::getAutoDnAll_Region_CurrIdx()
{
    logPending("getAutoDnAll_Region_CurrIdx");
    return 0;
}

void SceneController::setAutoDnDealerId(QString)
{
    logPending("setAutoDnDealerId");
}

QString SceneController::getAutoDnDealerId()
{
    logPending("getAutoDnDealerId");
    return QString();
}

// The argument is unnamed and is neither stored nor handed to logPending, so getAutoDnDealerPass
// has nothing to return but a null string.
void SceneController::setAutoDnDealerPass(QString)
{
    logPending("setAutoDnDealerPass");
}

QString SceneController::getAutoDnDealerPass()
{
    logPending("getAutoDnDealerPass");
    return QString();
}

void SceneController::setDownTotCarCount(int)
{
    logPending("setDownTotCarCount");
}

void SceneController::removeOldAutoDownInfoFile()
{
    logPending("removeOldAutoDownInfoFile");
}

void SceneController::writeAutoDownInfo()
{
    logPending("writeAutoDownInfo");
}

void SceneController::setDnRetryWhenLoginErr(bool)
{
    logPending("setDnRetryWhenLoginErr");
}

// A caller that retries on true does not retry, whatever setDnRetryWhenLoginErr was given.
bool SceneController::isDnRetryWhenLoginErr()
{
    logPending("isDnRetryWhenLoginErr");
    return false;
}
