// What the managers and the facade change of the screens beyond the QML properties: the system
// service's region list and what a package descriptor found.
#include "app/scenecontroller/SceneController.h"

#include "core/file/FileUtils.h"
#include "platform/HPlatformInterface.h"

void SceneController::setUnsupportedRegions(std::string const& regions)
{
    setUnsupportedRegions(QString::fromStdString(regions));
}

// Each finding is optional and is handled on its own: one that is absent leaves the matching state
// of the screens as it was. Both load methods below end up here.
void SceneController::applyDescriptorFindings(DescriptorFindings const& found)
{
    if (found.movedCode) {
        const std::string link = found.movedCode->infDownloadPath;
        changeSelectedVehicle([&link](VehicleInfo& selected) { selected.infDownloadPath = link; });
    }
    if (found.onlineMap) {
        const DescriptorFindings::OnlineMap& switches = *found.onlineMap;
        // Both map switches drop to false before the new values are looked at, so a descriptor
        // without online map support leaves them off. The downloadSW switch is different: it is
        // only ever raised here, and a false value leaves it as it stands.
        setSupportOnlineMap(false);
        setDownloadMap(false);
        if (switches.supportOnlineMap) {
            setSupportOnlineMap(true);
            if (switches.downloadSW) setDownloadSW(true);
            setDownloadMap(switches.downloadMap);
        }
    }
    if (found.subRegions) found.subRegions->rebuild(mSubRegions);
}

bool SceneController::loadDescriptor(HPlatformInterface& facade, VehicleInfo const& vehicle)
{
    const DescriptorLoad load = facade.requestINFFileDownload(vehicle, descriptorChoices());
    // The findings are applied before the result is returned and whatever load.loaded says, so a
    // false return does not mean that the screens' state is unchanged.
    applyDescriptorFindings(load.found);
    return load.loaded;
}

bool SceneController::loadDealerDescriptor(HPlatformInterface& facade, VehicleInfo const& vehicle, long long& size)
{
    // The descriptor's name is joined straight to the folder, with no separator added here.
    const DescriptorLoad load = facade.requestDealerINFFileParser(FileUtils::infsPath() + vehicle.commonInfoName,
                                                                  vehicle, size, descriptorChoices());
    applyDescriptorFindings(load.found);
    return load.loaded;
}
