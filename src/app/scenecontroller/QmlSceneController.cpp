/*
 * Makes the screen enumerations available to QML under one module name and version, so a single
 * import reaches them all. Pages can create the controller type, while the three id and status
 * types serve only as names for their values.
 */
#include "app/scenecontroller/QmlSceneController.h"

#include "core/log/Log.h"

#include <QtQml>

int QmlSceneController::registerOnQML()
{
    const int result = qmlRegisterType<QmlSceneController>("QmlSceneController", 1, 0, "QmlSceneController");
    __brdebug(LOG_INFO, "registerOnQML", "[SYSTEM] qmlRegisterType(QmlSceneController) result: %d", result);
    qmlRegisterUncreatableMetaObject(QmlSceneIds::staticMetaObject, "QmlSceneController", 1, 0, "SceneIds",
                                     QStringLiteral("SceneIds only names the scene ids"));
    qmlRegisterUncreatableMetaObject(QmlRunStatus::staticMetaObject, "QmlSceneController", 1, 0, "RunStatus",
                                     QStringLiteral("RunStatus only names the run statuses"));
    qmlRegisterUncreatableMetaObject(QmlFolderStatus::staticMetaObject, "QmlSceneController", 1, 0, "FolderStatus",
                                     QStringLiteral("FolderStatus only names the save-folder check's codes"));
    // This is the controller type's id only; the results of the three later registrations are not
    // looked at.
    return result;
}
