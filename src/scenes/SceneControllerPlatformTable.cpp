// Scene-controller operations behind the server's platform table; not built yet: each logs its call and answers
// the value of an unset state.
#include "app/SceneController.h"

QString SceneController::getPlatformFormatEx()
{
    logPending("getPlatformFormatEx");
    return QString();
}

bool SceneController::isSupportedPlf_Data(int)
{
    logPending("isSupportedPlf_Data");
    return false;
}
