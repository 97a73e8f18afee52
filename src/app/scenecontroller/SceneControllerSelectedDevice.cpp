// Scene-controller operations behind the selected device, the other-brand vehicle's texts and the
// personal-information terms documents.
#include "app/UpdateSceneController.h"
#include "app/scenecontroller/SceneController.h"

#include "app/TermsOfUse.h"
#include "app/VehicleNames.h"
#include "core/log/Log.h"
#include "domain/DefLanguages.h"
#include "domain/Language.h"

#include <chrono>

namespace {

// Dealer batch mode of the update pages (eDealerMode DM_Batch): a device is chosen by its name alone.
constexpr int kDealerBatchMode = 2;

long long clockMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The translated name of a two-letter brand code (any case); an unknown code gives Corvane's.
QString brandNameOf(const QString& brandCode)
{
    const char* textId = brandCode.compare(QLatin1String("LM"), Qt::CaseInsensitive) == 0   ? "LID_PC_10100_01"
                         : brandCode.compare(QLatin1String("TV"), Qt::CaseInsensitive) == 0 ? "LID_PC_10100_02"
                                                                                            : "LID_PC_10100_03";
    return DefLanguages::tr(textId);
}

} // namespace

// Works as a pair of calls: false stores the start, true logs the time since that start. The start
// is kept after a finish, so a second finish measures from the same point.
void SceneController::setDurationTime(bool isFinish)
{
    const long long now = clockMicroseconds();
    if (!isFinish) {
        mDurationStartTime = now;
        return;
    }
    // The difference is in microseconds, so dividing by 1000 gives whole milliseconds with the
    // rest cut off: 1,234,567 becomes 1234. The cast to int matches the %d in the format.
    __brdebug(LOG_DEBUG, "setDurationTime", "Time duration: %d [ms]",
              static_cast<int>((now - mDurationStartTime.load()) / 1000));
}

// Looks the device up in the login list and makes the first match the selected vehicle. The
// vehicle name stored by setSelectedListVehicleName is part of the match, so that call has to come
// first outside dealer batch mode. Without a match the selection stays as it was.
void SceneController::setSelectedDeviceName(QString deviceName)
{
    __brdebug(LOG_INFO, "setSelectedDeviceName", "%s", deviceName.toStdString().c_str());
    const std::string vehicleName = mVehicleName.toStdString();
    const std::string device = deviceName.toStdString();
    const bool byDeviceAlone = mPages.getDealerModeJoin() == kDealerBatchMode;
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        // The English device name decides, per vehicle, whether the local or the English pair of
        // names is compared. Device and vehicle name must come from the same pair.
        const bool local = checkKOR(QString::fromStdString(vehicle.deviceNameEng));
        if ((local ? vehicle.deviceName : vehicle.deviceNameEng) != device) continue;
        // Vehicles can share a device name, so the vehicle name settles which one is meant; batch
        // mode skips this test.
        if (!byDeviceAlone && (local ? vehicle.vehicleName : vehicle.vehicleNameEng) != vehicleName) continue;
        changeSelectedVehicle([&vehicle](VehicleInfo& selected) { selected = vehicle; });
        return;
    }
}

// The log shows the stored device name, while the caller gets the one vehiclenames::deviceName
// picks, so the two can differ.
QString SceneController::getSelectedDeviceName()
{
    const VehicleInfo selected = getSelectedVehicle();
    __brdebug(LOG_INFO, "getSelectedDeviceName", "[DEVICE][SELECT][GET] deviceName [%s]", selected.deviceName.c_str());
    return QString::fromStdString(vehiclenames::deviceName(*this, selected));
}

VehicleInfo SceneController::getOtherBrandVehicle() const
{
    return mLists.otherBrandVehicle();
}

QString SceneController::getMatchedBrand() const
{
    return brandNameOf(QString::fromStdString(getOtherBrandVehicle().brand));
}

QString SceneController::getMatchedModel() const
{
    return QString::fromStdString(vehiclenames::deviceName(*this, getOtherBrandVehicle()));
}

QString SceneController::getCollectionPersonalInformation() const
{
    // Read once, so that the terms and the language are built for the same region.
    const Region region = getRegionType();
    return QString::fromStdString(
        TermsOfUse(region, Language(getCurrentLanguage().toStdString(), region)).collectionOfPersonalInformation());
}

QString SceneController::getProcessingPersonalInformation() const
{
    const Region region = getRegionType();
    return QString::fromStdString(
        TermsOfUse(region, Language(getCurrentLanguage().toStdString(), region)).processingPersonalInformation());
}
