// Scene-controller operations behind the unattended download's screens: the walk over region and
// brand pairs (UnattendedDownloadWalk) and the engine's flags and results file (AutoDownload).
// They write no log: the dealer's password passes through here.
#include "app/scenecontroller/SceneController.h"

#include "domain/ApplicationContext.h"
#include "managers/login/LoginManager.h"
#include "qa/AutoDownload.h"

// Lets the screens configure and drive an unattended download while the state sits mainly in two
// other objects. mUnattendedWalk holds the walk's position, sign-in kind and dealer credentials,
// and the AutoDownload singleton holds the selected region, the run flags and the car count. The
// callbacks built in unattendedSteps lead the other way, letting a walk change region, change
// brand and sign in through this controller. Options are set first, because startUnattendedRun
// reads the all-regions choice when it begins.
UnattendedDownloadWalk::Steps SceneController::unattendedSteps()
{
    UnattendedDownloadWalk::Steps steps;
    // Each callback captures the raw controller pointer, so the steps must not be called after
    // this controller is destroyed.
    steps.changeRegion = [this](QString const& region) { changeRegion(region); };
    steps.changeBrand = [this](int brand) { changeBrand(brand); };
    steps.signIn = [this](bool dealer, QString const& id, QString const& password) {
        // The dealer's ID and password are stored on the controller before the login starts. For
        // any other sign-in both arguments are ignored and the user type is none.
        if (dealer) {
            setDealerUserID(id);
            setDealerUserPW(password);
        }
        LoginManager* login = mLoginManager;
        // Without a login manager no login begins and the caller gets no signal, though a dealer's
        // credentials have already been stored above.
        if (!login) return;
        login->createLoginContext(dealer ? AuthenticationConstants::UserTypes::dealer
                                         : AuthenticationConstants::UserTypes::none);
        // The context is created first so that the login starts with the user type chosen for this
        // step.
        login->startLogin();
    };
    return steps;
}

int SceneController::getSelectedRegionIdx()
{
    return AutoDownload::getInstance()->m_selectedRegionIdx;
}

void SceneController::setSelectedRegionIdx(int idx)
{
    // The index lives in the singleton, not in this controller, so anything else using
    // AutoDownload sees the change at once.
    AutoDownload::getInstance()->m_selectedRegionIdx = idx;
}

bool SceneController::isDnAll()
{
    return AutoDownload::getInstance()->m_dnAll;
}

void SceneController::setDnAll(bool bSet)
{
    AutoDownload::getInstance()->m_dnAll = bSet;
}

void SceneController::setAutoDnStarted(bool bSet)
{
    AutoDownload::getInstance()->m_autoDnStarted = bSet;
}

void SceneController::setStartCurrIdx_RegionBrand()
{
    mUnattendedWalk.setStartCurrIdx_RegionBrand();
}

void SceneController::setNextIdx_RegionBrand()
{
    mUnattendedWalk.setNextIdx_RegionBrand();
}

int SceneController::getNowValRegionBrand(int regionIdx)
{
    return mUnattendedWalk.getNowValRegionBrand(regionIdx);
}

void SceneController::setAutoDnLoginKind(int kind)
{
    mUnattendedWalk.setAutoDnLoginKind(kind);
}

int SceneController::getAutoDnLoginKind()
{
    return mUnattendedWalk.getAutoDnLoginKind();
}

void SceneController::setAutoDnAll_Region(bool bSet)
{
    mUnattendedWalk.setAutoDnAll_Region(bSet);
}

bool SceneController::isAutoDnAll_Region()
{
    return mUnattendedWalk.isAutoDnAll_Region();
}

void SceneController::setAutoDnAll_Region_CurrIdx(int idx)
{
    mUnattendedWalk.setAutoDnAll_Region_CurrIdx(idx);
}

int SceneController::getAutoDnAll_Region_CurrIdx()
{
    return mUnattendedWalk.getAutoDnAll_Region_CurrIdx();
}

void SceneController::setAutoDnDealerId(QString str)
{
    // The string arrives by value, so moving it hands over this method's own copy and leaves the
    // caller's string untouched.
    mUnattendedWalk.setAutoDnDealerId(std::move(str));
}

QString SceneController::getAutoDnDealerId()
{
    return mUnattendedWalk.getAutoDnDealerId();
}

void SceneController::setAutoDnDealerPass(QString str)
{
    mUnattendedWalk.setAutoDnDealerPass(std::move(str));
}

QString SceneController::getAutoDnDealerPass()
{
    return mUnattendedWalk.getAutoDnDealerPass();
}

void SceneController::setDownTotCarCount(int nCnt)
{
    AutoDownload::getInstance()->m_totCarCount = nCnt;
}

void SceneController::removeOldAutoDownInfoFile()
{
    AutoDownload::getInstance()->removeOldAutoDownInfoFile();
}

void SceneController::writeAutoDownInfo()
{
    AutoDownload::getInstance()->writeAutoDownInfo();
}

void SceneController::setDnRetryWhenLoginErr(bool bSet)
{
    AutoDownload::getInstance()->m_retryWhenLoginErr = bSet;
}

bool SceneController::isDnRetryWhenLoginErr()
{
    return AutoDownload::getInstance()->m_retryWhenLoginErr;
}

bool SceneController::startUnattendedRun()
{
    // With all regions chosen, the selected index is left as it is. Otherwise the run is tied to
    // the application's current region, which must have a position in the walk.
    if (!mUnattendedWalk.isAutoDnAll_Region()) {
        const auto region = static_cast<std::string>(ApplicationContext::getInstance()->getRegion());
        const int position = UnattendedDownloadWalk::regionPosition(QString::fromStdString(region));
        // A negative position means the walk does not know the region; returning here leaves the
        // selected index unchanged and the walk unstarted.
        if (position < 0) return false;
        // The index is stored before start() so the walk begins with it in place: a region at
        // position 2 sets the index to 2.
        setSelectedRegionIdx(position);
    }
    return mUnattendedWalk.start();
}

bool SceneController::finishUnattendedPair()
{
    return mUnattendedWalk.pairFinished();
}
