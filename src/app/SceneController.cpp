/*
 * Creates the shared controller on the first getInstance call, logging that once, and gives brand
 * codes for logs, where every number but 1 and 2 yields "LM".
 */
#include "app/SceneController.h"

#include "core/log/Log.h"

SceneController::SceneController() : QObject(nullptr) {}

SceneController* SceneController::getInstance()
{
    static SceneController* instance = [] {
        __brdebug(LOG_DEBUG, "getInstance", "[SYSTEM] New SceneController Start ...");
        return new SceneController();
    }();
    return instance;
}

std::string SceneController::getBrandName(int brand)
{
    switch (brand) {
    case 1: return "TV";
    case 2: return "CV";
    default: return "LM";
    }
}
