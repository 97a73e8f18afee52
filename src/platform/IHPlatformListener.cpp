/*
 * Supplies log-only bodies for the four events that IHPlatformListener adds to the service
 * interfaces it inherits. Each writes its text arguments to one INFO line and changes no state, so
 * an override also replaces that line unless it calls the base body.
 */
#include "platform/IHPlatformListener.h"

#include "core/log/Log.h"

void IHPlatformListener::onNewVtlVersionInfo(std::string const& state, std::string const& verInfo)
{
    __brdebug(LOG_INFO, "onNewVtlVersionInfo", "[NEW][VERSION] state[%s] verInfo[%s]", state.c_str(), verInfo.c_str());
}

void IHPlatformListener::onVehicleImageDownload(std::string const& srcpath)
{
    __brdebug(LOG_INFO, "onVehicleImageDownload", "[DOWNLOAD][VEHICLE][IMAGE] srcpath:%s", srcpath.c_str());
}

void IHPlatformListener::onServerVersionCarInfo(std::string const& versionCarInfo, std::string const& savePath)
{
    __brdebug(LOG_INFO, "onServerVersionCarInfo", "[VERSION][CAR][INFO] versionCarInfo:%s, savePath:%s",
              versionCarInfo.c_str(), savePath.c_str());
}

void IHPlatformListener::onUpdateLimited(std::string const& limite)
{
    __brdebug(LOG_INFO, "onUpdateLimited", "[UPDATE][LIMIT] limite:%s", limite.c_str());
}
