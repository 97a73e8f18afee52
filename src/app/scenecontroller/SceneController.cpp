/*
 * Carries state changes from the calling thread to the GUI thread and announces them to the pages
 * there. Setters capture their argument by value, because the change may run after the caller has
 * returned. Getters read the guarded state directly, so a value set from another thread may not
 * show at once.
 */
#include "app/scenecontroller/SceneController.h"

#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "app/ScreenControllers.h"
#include "app/scenecontroller/QmlSceneController.h"
#include "domain/AuthenticationConstants.h"
#include "domain/SceneIds.h"

#include <QCoreApplication>

// Built without a parent, since Qt does not move an object that has one to another thread. Before
// the application object exists, the controller stays on the creating thread.
SceneController::SceneController(UpdateSceneController& pages) : QObject(nullptr), mPages(pages)
{
    // Whichever thread asks first, the controller belongs to the GUI thread.
    if (QCoreApplication::instance()) moveToThread(QCoreApplication::instance()->thread());
    QmlSceneController::registerOnQML();
    mUnattendedWalk.setSteps(unattendedSteps());
}

SceneController* SceneController::getInstance()
{
    return &screenControllers().scenes;
}

void SceneController::setPubErrCode(int code)
{
    runOnGuiThread(*this, [this, code] { mPubErrCode = code; });
}

void SceneController::showSystemFailure(int requestType)
{
    sendCurrentViewMode(requestType == AuthenticationConstants::regionCheck ? SCENE_LOGIN_SYSTEM_ERROR_QUIT
                                                                           : SCENE_LOGIN_SYSTEM_ERROR);
}

void SceneController::setBrandType(Brand brand)
{
    runOnGuiThread(*this, [this, brand] {
        // Stored before the signal, so that a page reading the brand in its handler gets the new
        // one.
        mRegionBrand.brand = static_cast<int>(brand);
        emit brandChanged();
    });
}

Region SceneController::getRegionType() const
{
    return mRegionBrand.region();
}

void SceneController::setRegionType(Region region)
{
    // Emits no signal, unlike the brand's setter.
    runOnGuiThread(*this, [this, region] { mRegionBrand.setRegion(region); });
}

void SceneController::setDealerCheck(bool dealer)
{
    runOnGuiThread(*this, [this, dealer] { mAccount.dealer = dealer; });
}

QString SceneController::getAppVersion() const
{
    return screen(&ScreenState::appVersion);
}

void SceneController::setAppVersion(QString const& version)
{
    setScreen(&ScreenState::appVersion, version);
}

void SceneController::runOnGui(std::function<void()> change)
{
    runOnGuiThread(*this, std::move(change));
}

void SceneController::changeSelectedVehicle(std::function<void(VehicleInfo&)> const& change)
{
    mSelection.change(change);
    announceSelectedVehicle();
}

void SceneController::announceSelectedVehicle()
{
    // All six signals go out whichever field changed, as the change function does not tell what it
    // touched.
    runOnGui([this] {
        emit selectedVehicleINFRemoteURLChanged();
        emit selectedVehicleNameChanged();
        emit selectedVehicleNameEngChanged();
        emit selectedVehicleNaviInfoChanged();
        emit selectedVehicleSaveTypeChanged();
        emit selectedVehicleImageNameChanged();
    });
}

// The value 3, kept for no brand, therefore also gives "LM".
std::string SceneController::getBrandName(int brand)
{
    // Any number but Tev's and Corvane's names Lumeris.
    return brand == BRAND_TV || brand == BRAND_CV ? static_cast<std::string>(Brand(brand)) : "LM";
}
