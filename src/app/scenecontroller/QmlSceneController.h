#pragma once

#include "managers/scene/IHSceneListener.h"
#include "managers/update/IUpdateScreen.h"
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

    // Registers the type as "QmlSceneController" 1.0 and logs the type id it gets.
    static int registerOnQML();
};
