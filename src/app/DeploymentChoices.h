#pragma once

#include "storage/drives/IDriveBackend.h"

#include <memory>

// What a deployment file chooses besides the hosts and keys.
namespace deploymentchoices {

// The drives the program works on: a folder acting as the only removable drive when the
// deployment names one ("drives/folder"; made when missing, no drive when it cannot be made),
// otherwise null for the computer's drives.
std::unique_ptr<IDriveBackend> driveBackend();

} // namespace deploymentchoices
