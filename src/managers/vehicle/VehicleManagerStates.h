#pragma once

#include <cstdint>
#include <string>

// The vehicle manager's sub-states: multiples of 100, so that a screen sends a sub-state and an
// action added into one event number.
enum eVehicleMSubState : int {
    VMSS_None = 0,
    VMSS_LoginComplete = 100,
    VMSS_GetRemovableStorageDeviceInfo = 200,
    VMSS_GetVersionOnRemovableStorageDevice = 300,
    VMSS_GetMatchingVehicleInfoWithVersion = 400,
    VMSS_VehicleMatched = 500,
    VMSS_VehicleNotMatched = 600,
    VMSS_CheckLastMode = 700,
    VMSS_VehicleInfoList = 800,
    VMSS_SelectedVehicleInfo = 900,
    VMSS_AuthenticatedVehicle = 1000,
    VMSS_NotificationOtherBrandVehicleInfo = 1100,
    VMSS_NotificationNewMap = 1200,
    VMSS_NotificationSearchVersion = 1300,
    VMSS_NotificationTopModelVehicle = 1400,
    VMSS_NetworkInfo = 1500,
    VMSS_DownloadInfo = 1600,
    VMSS_NotificationStoragePath = 1800,
    VMSS_NotificationLicense = 1900,
    VMSS_CheckVehicleRegisteration = 2000,
    VMSS_NotificationUpdatePreparation = 17000,
};

// The user's or the flow's action inside a sub-state.
enum eVehicleMAction : int {
    VMA_OK = 0,
    VMA_Cancel = 1,
    VMA_ReTry = 2,
    VMA_Back = 3,
    VMA_DealerMode = 4,
    VMA_VehicleChange = 5,
    VMA_StartRequestNewVersion = 6,
    VMA_StartRequestUpdateLimited = 7,
    VMA_StartUpdate = 8,
    VMA_BrandChage = 9,
    VMA_OnCompleted = 10,
    VMA_RemovableMediaSelect_OK = 11,
    VMA_ModelMultiSelection = 12,
    VMA_StartRequestUpdateEndLimited = 13,
    VMA_PrivateDelaerDownload_OK = 14,
    VMA_SopDelaerDownload_OK = 15,
};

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
