#pragma once

#include "app/scenecontroller/FolderStatus.h"
#include "domain/SceneIds.h"
#include "managers/scene/IHSceneListener.h"
#include "managers/update/IUpdateScreen.h"
#include "managers/update/RunStatus.h"
#include "managers/update/UpdateNames.h"
#include "managers/vehicle/VehicleManagerStates.h"

#include <QObject>

// The enumerations by which the screens build and decode screen events, for QML (import
// QmlSceneController 1.0). The managers use the same lists by their own enumerations.
class QmlSceneController : public QObject {
    Q_OBJECT
public:
    enum eSceneFilter { VTL_SCENE_FILTERS(VTL_ENUMERATOR) };
    Q_ENUM(eSceneFilter)
    enum eVehicleMSubState { VTL_VEHICLE_SUB_STATES(VTL_ENUMERATOR) };
    Q_ENUM(eVehicleMSubState)
    enum eVehicleMAction { VTL_VEHICLE_ACTIONS(VTL_ENUMERATOR) };
    Q_ENUM(eVehicleMAction)
    enum eUpdateMAction { VTL_UPDATE_ACTIONS(VTL_ENUMERATOR) };
    Q_ENUM(eUpdateMAction)
    enum eRemovableStatus { VTL_REMOVABLE_STATUSES(VTL_ENUMERATOR) };
    Q_ENUM(eRemovableStatus)
    enum eDealerMode { VTL_DEALER_MODES(VTL_ENUMERATOR) };
    Q_ENUM(eDealerMode)
    enum eHUpdateManagerState { VTL_UPDATE_STATES(VTL_ENUMERATOR) };
    Q_ENUM(eHUpdateManagerState)

    // Registers the type as "QmlSceneController" 1.0 and logs the type id it gets; registers
    // QmlSceneIds, QmlRunStatus and QmlFolderStatus in the same module.
    static int registerOnQML();
};

// The scene ids, for QML: the pages that import QmlSceneController 1.0 name them as
// SceneIds.SCENE_HOME and so on.
class QmlSceneIds {
    Q_GADGET
public:
    enum eSceneId {
        VTL_SCENE_IDS(VTL_ENUMERATOR)
        SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO = ::SCENE_SUBREGION_ONLINE_VEHICLE_SELECT_INFO,
        SCENE_SCENARIO_TEST_LOGIN = ::SCENE_SCENARIO_TEST_LOGIN,
        SCENE_API_TEST = ::SCENE_API_TEST
    };
    Q_ENUM(eSceneId)
};

// The run statuses (nUpdateStatus), for QML: RunStatus.DOWNLOADING and so on.
class QmlRunStatus {
    Q_GADGET
public:
    enum eRunStatus { VTL_RUN_STATUSES(VTL_ENUMERATOR) };
    Q_ENUM(eRunStatus)
};

// The codes of the save-folder check, for QML: FolderStatus.SettingFolderNormal and so on.
class QmlFolderStatus {
    Q_GADGET
public:
    enum eFolderStatus { VTL_FOLDER_STATUSES(VTL_ENUMERATOR) };
    Q_ENUM(eFolderStatus)
};
