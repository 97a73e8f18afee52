#include "app/scenecontroller/SceneController.h"

#include "core/log/Log.h"
#include "core/thread/GuiThread.h"
#include "app/scenecontroller/QmlSceneController.h"
#include "domain/AuthenticationConstants.h"
#include "domain/SceneIds.h"

#include <QCoreApplication>

SceneController::SceneController() : QObject(nullptr)
{
    // Whichever thread asks first, the controller belongs to the GUI thread.
    if (QCoreApplication::instance()) moveToThread(QCoreApplication::instance()->thread());
    QmlSceneController::registerOnQML();
    mUnattendedWalk.setSteps(unattendedSteps());
}

SceneController* SceneController::getInstance()
{
    static SceneController* instance = [] {
        __brdebug(LOG_DEBUG, "getInstance", "[SYSTEM] New SceneController Start ...");
        return new SceneController();
    }();
    return instance;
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
        mBrandType = static_cast<int>(brand);
        emit brandChanged();
    });
}

Region SceneController::getRegionType() const
{
    std::lock_guard<std::mutex> lock(mRegionLock);
    return mRegionType;
}

void SceneController::setRegionType(Region region)
{
    runOnGuiThread(*this, [this, region] {
        std::lock_guard<std::mutex> lock(mRegionLock);
        mRegionType = region;
    });
}

void SceneController::setDealerCheck(bool dealer)
{
    runOnGuiThread(*this, [this, dealer] { mDealerCheck = dealer; });
}

QString SceneController::getAppVersion() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mAppVersion;
}

void SceneController::setAppVersion(QString const& version)
{
    std::lock_guard<std::mutex> lock(mLock);
    mAppVersion = version;
}

void SceneController::runOnGui(std::function<void()> change)
{
    runOnGuiThread(*this, std::move(change));
}

void SceneController::changeSelectedVehicle(std::function<void(VehicleInfo&)> const& change)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        change(mSelectedVehicle);
    }
    runOnGui([this] {
        emit selectedVehicleINFRemoteURLChanged();
        emit selectedVehicleNameChanged();
        emit selectedVehicleNameEngChanged();
        emit selectedVehicleNaviInfoChanged();
        emit selectedVehicleSaveTypeChanged();
        emit selectedVehicleImageNameChanged();
    });
}

std::string SceneController::getBrandName(int brand)
{
    // Any number but Tev's and Corvane's names Lumeris.
    return brand == BRAND_TV || brand == BRAND_CV ? static_cast<std::string>(Brand(brand)) : "LM";
}
