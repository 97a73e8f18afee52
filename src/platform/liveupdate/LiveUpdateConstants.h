#pragma once

#include "core/settings/DeploymentSettings.h"
#include "core/settings/DeploymentValue.h"

#include <chrono>
#include <string>

// What the self-update check reports about the descriptor.
enum class eHLiveUpdateState : int {
    OK = 0,            // downloaded (reading follows)
    ParsingError = 1,  // never reported
    InfoFileError = 2, // no usable descriptor: not an https address, not HTTP 200, not XML, or not kept
    NetworkError = 3,  // the transfer failed
    Connection_Failure = 4,
    Host_Resoultion_Failure = 5,
    Internal_error = 6,
    Operation_TimedOut = 7,
    NotAsked = 8, // the check's value before it asks
};

// The name of an eHLiveUpdateState value (0-7) for log lines; empty for any other value.
std::string liveUpdateStateName(int state);

// The fixed names and places of the self-update.
struct LiveUpdateConstants {
    // Scheme and host of the self-update download server, a deployment setting.
    static constexpr DeploymentValue URL_HOST{DeploymentSettings::UPDATE_HOST};
    static constexpr const char* URL_PATH_VERSION_FILE_INFO =
        "/UPDATE_PROGRAM_DOWNLOAD/UPDATE_CLIENT/CrossPlatform/packageInfo.xml";
    static constexpr const char* PACKAGE_INFO_FILE = "packageInfo.xml";
    // The self-update program, installed beside the main program.
    static constexpr const char* QUILLON_EXEC = "Quillon";
    // The product name the self-update program is started with.
    static constexpr const char* PRODUCT_NAME = "Vantello";
    // The work folder shared with the self-update program, inside the program's data folder.
    static constexpr const char* WORK_FOLDER = "Vtl";
    // Limits of the descriptor's download, which the start-up waits for.
    static constexpr std::chrono::milliseconds CONNECT_TIMEOUT{10000};
    static constexpr std::chrono::milliseconds TIMEOUT{30000};
};
