#include "app/ScreenControllers.h"

#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"
#include "core/log/Log.h"

ScreenControllers& screenControllers()
{
    static ScreenControllers made = [] {
        __brdebug(LOG_DEBUG, "getInstance", "[SYSTEM] New SceneController Start ...");
        // Never destroyed: threads and QML may reach them until the process ends.
        auto* pages = new UpdateSceneController();
        auto* scenes = new SceneController(*pages);
        pages->setScenes(*scenes);
        return ScreenControllers{*scenes, *pages};
    }();
    return made;
}
