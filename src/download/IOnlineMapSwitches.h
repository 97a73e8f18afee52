#pragma once

class CSubRegion;

// The online-map switches of the screens that the descriptor parse sets and reads, and the map
// sub-region list it rebuilds (the scene controller's nSupportOnlineMap, nDownloadSW, nDownloadMap,
// nSelectDownloadSWSubRegion and sub-region list). The program implements it above this library
// and installs it at start-up (DownloadService::setOnlineMapSwitches).
//
// Every call comes on the thread that asked for the descriptor, the GUI thread, and a change takes
// effect before the call returns (never by a queued call): the descriptor's views read the
// switches right after the parse.
class IOnlineMapSwitches {
public:
    virtual ~IOnlineMapSwitches() = default;

    // Each setter signals the change to the screens.
    virtual void setSupportOnlineMap(bool on) = 0;
    virtual void setDownloadSW(bool on) = 0;
    virtual void setDownloadMap(bool on) = 0;
    // The user's choice to take the software files into an online-map download.
    virtual bool isSelectDownloadSWSubRegion() const = 0;
    // The screens' list of map sub-regions.
    virtual CSubRegion& subRegionList() = 0;
};
