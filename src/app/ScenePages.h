#pragma once

#include <QString>

// What a page lookup reads of the screens' state besides the scene id.
struct PageContext {
    int region = -1;                  // the E_REGION_ID number of nRegionType (-1: none)
    bool supportOnlineMap = false;    // nSupportOnlineMap
    bool onlineNaviEnable = false;    // nOnlineNaviEnable
    bool subRegionNumberEmpty = true; // nSelectSubRegionNumber is empty
};

// The page of a scene id, and whether its lookup restores the online-map choices of an
// unfinished download first (setOnlineSwDownloadCheckButton).
struct ScenePage {
    QString page;
    bool restoresOnlineChoices = false;
};

namespace scenepages {

// The regions whose screens take the "_new" pages: KR, US and EU.
bool takesNewPages(int region);
// The vehicle-list, selected-vehicle and completion pages of a region.
QString vehicleListPage(int region);
QString selectedVehiclePage(int region);
QString completionPage(int region);

// The page of `sceneId`: empty for a value that is not a scene id and for 27, 28 and 29.
ScenePage pageOf(int sceneId, const PageContext& context);

} // namespace scenepages
