#pragma once

#include "core/EnumList.h"

#include <cstdint>
#include <string>

// The vehicle manager's sub-states: multiples of 100, so that a screen sends a sub-state and an
// action added into one event number (the update-preparation notice is 17000, not 1700).
#define VTL_VEHICLE_SUB_STATES(X) \
    X(VMSS_None, 0) \
    X(VMSS_LoginComplete, 100) \
    X(VMSS_GetRemovableStorageDeviceInfo, 200) \
    X(VMSS_GetVersionOnRemovableStorageDevice, 300) \
    X(VMSS_GetMatchingVehicleInfoWithVersion, 400) \
    X(VMSS_VehicleMatched, 500) \
    X(VMSS_VehicleNotMatched, 600) \
    X(VMSS_CheckLastMode, 700) \
    X(VMSS_VehicleInfoList, 800) \
    X(VMSS_SelectedVehicleInfo, 900) \
    X(VMSS_AuthenticatedVehicle, 1000) \
    X(VMSS_NotificationOtherBrandVehicleInfo, 1100) \
    X(VMSS_NotificationNewMap, 1200) \
    X(VMSS_NotificationSearchVersion, 1300) \
    X(VMSS_NotificationTopModelVehicle, 1400) \
    X(VMSS_NetworkInfo, 1500) \
    X(VMSS_DownloadInfo, 1600) \
    X(VMSS_NotificationUpdatePreparation, 17000) \
    X(VMSS_NotificationStoragePath, 1800) \
    X(VMSS_NotificationLicense, 1900) \
    X(VMSS_CheckVehicleRegisteration, 2000)
enum eVehicleMSubState : int { VTL_VEHICLE_SUB_STATES(VTL_ENUMERATOR) };

// The user's or the flow's action inside a sub-state.
#define VTL_VEHICLE_ACTIONS(X) \
    X(VMA_OK, 0) \
    X(VMA_Cancel, 1) \
    X(VMA_ReTry, 2) \
    X(VMA_Back, 3) \
    X(VMA_DealerMode, 4) \
    X(VMA_VehicleChange, 5) \
    X(VMA_StartRequestNewVersion, 6) \
    X(VMA_StartRequestUpdateLimited, 7) \
    X(VMA_StartUpdate, 8) \
    X(VMA_BrandChage, 9) \
    X(VMA_OnCompleted, 10) \
    X(VMA_RemovableMediaSelect_OK, 11) \
    X(VMA_ModelMultiSelection, 12) \
    X(VMA_StartRequestUpdateEndLimited, 13) \
    X(VMA_PrivateDelaerDownload_OK, 14) \
    X(VMA_SopDelaerDownload_OK, 15)
enum eVehicleMAction : int { VTL_VEHICLE_ACTIONS(VTL_ENUMERATOR) };

// What the drive search found, field by field 0 or the field's own position number.
struct VehicleMatchState {
    int32_t RemovableState = 0;
    int32_t MatchState = 0;
    int32_t RegisterState = 0;
    int32_t RepresentativeState = 0;
    int32_t LastModeState = 0;
    int32_t OtherBrandState = 0;
    int32_t SameSoftWareState = 0;
    int32_t StoragePathState = 0;
};

// The name of a sub-state for log lines; empty for a value that is not a sub-state.
std::string getVehicleMSubState(int subState);
