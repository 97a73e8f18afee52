#pragma once

#include "domain/SceneIds.h"
#include "server/ServerCodes.h"

// The error page for a package descriptor that did not load, by the last descriptor result code:
// the system-error page for the server's system failures, the network-error page for an unreadable
// reply (905), the descriptor-error page for any other code.
inline int descriptorErrorScene(int code)
{
    return servercodes::isSystemFailure(code) ? SCENE_LOGIN_SYSTEM_ERROR
           : code == 905                      ? SCENE_UPDATE_NETWORK_ERROR
                                              : SCENE_INF_DOWNLOAD_ERROR;
}
