// Scene-controller operations behind the vehicle list page's confirmation: the selected vehicle's
// package descriptor.
#include "app/scenecontroller/SceneController.h"

#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "managers/vehicle/DescriptorErrorScene.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLog.h"

// Returns true when the descriptor request succeeded. Otherwise it has recorded the failure, if
// there is a facade, and moved to an error scene unless that scene is already shown, so the caller
// only has to stop.
bool SceneController::sendSelectVehicleInfo()
{
    HPlatformInterface* facade = mFacade;
    // A missing facade is treated like a missing network: the same scene appears, but no error
    // entry can be added.
    if (!facade || !facade->requestNetworkState()) {
        if (facade)
            facade->addState(std::move(errorlog::ErrorLog(1, 1)
                                           .addArgument(errorlog::_ProcessState("1"))
                                           .addArgument(errorlog::_ErrorDetail("1000"))));
        if (getSceneID() != SCENE_NETWORK_VEHICLE_ERROR) sendCurrentViewMode(SCENE_NETWORK_VEHICLE_ERROR);
        return false;
    }
    // One copy serves both the request and the error entry, so the logged path belongs to the
    // vehicle that was requested.
    const VehicleInfo selected = getSelectedVehicle();
    if (facade->requestINFFileDownload(selected, descriptorChoices())) return true;
    facade->addState(std::move(errorlog::ErrorLog(1, 2)
                                   .addArgument(errorlog::_ProcessState("1"))
                                   .addArgument(errorlog::_ErrorDetail("1000"))
                                   .addArgument(errorlog::_InfPath(selected.infDownloadPath))));
    // The scene depends on the result code in the context, so it is read after the request has
    // failed.
    if (getSceneID() != SCENE_INF_DOWNLOAD_ERROR)
        sendCurrentViewMode(descriptorErrorScene(ApplicationContext::getInstance()->getInfResultCode()));
    return false;
}
