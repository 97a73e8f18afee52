// Scene-controller operations behind the vehicle lists and their notices; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

bool SceneController::sendSelectVehicleInfo()
{
    logPending("sendSelectVehicleInfo");
    return false;
}
