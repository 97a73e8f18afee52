/*
 * Answers platform, storage and file system questions for any login vehicle, and writes them as
 * compare rows in simulation mode. Rows are built in two passes: the displayed names are first
 * resolved back to full vehicle records, then the lookups run on each record. File system answers
 * come from the platform table or from a freshly fetched descriptor. Such a fetch overwrites the
 * shared descriptor, so a keeper object saves and restores the program's own around it.
 */
#include "app/VehicleTestTools.h"

#include "app/VehicleNames.h"
#include "app/scenecontroller/SceneController.h"
#include "catalogue/INFFileData.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "domain/DefLanguages.h"
#include "managers/vehicle/DriveFormatFlow.h"
#include "platform/HPlatformInterface.h"
#include "qa/ScenarioTestCompare.h"
#include "qa/ScenarioTestRunner.h"

#include <algorithm>
#include <cstdlib>

namespace {

// In bytes, 2^32 - 1, the largest file FAT32 can hold. The test is "greater than", so a file of
// exactly this size still fits.
constexpr long long kLargestFat32File = 4294967295LL;
// The limit for all files of a package together, 2^35 - 1 bytes, also compared with "greater
// than".
constexpr long long kLargestFat32Package = 34359738367LL;

// The codes whose compare row takes the platform's file system rather than the descriptor's.
bool selectsFormatByPlatform(std::string const& code)
{
    // Compared as whole strings, so "02" does not match "2". Codes such as "17", "18" and "24" are
    // absent and take the descriptor's answer.
    static const std::vector<std::string> codes{"2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12",
                                                "13", "14", "15", "16", "19", "20", "21", "22", "23", "25"};
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The distinct displayed vehicle names of a list, in the order of their first appearance.
std::vector<std::string> distinctNames(SceneController const& scenes, std::vector<VehicleInfo> const& vehicles)
{
    std::vector<std::string> names;
    for (const VehicleInfo& vehicle : vehicles) {
        const std::string name = vehiclenames::vehicleName(scenes, vehicle);
        // The linear search keeps the order of first appearance, which a sorted set would lose.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

// Keeps the program's descriptor (and the session's descriptor path and result) while a test
// fetches another vehicle's into the process-wide one, and puts it back afterwards.
class SelectedDescriptorKeeper {
public:
    // Must be created before the fetch, because it copies the values as they are at that moment.
    SelectedDescriptorKeeper()
        : mDescriptor(INFFileData::getInstance()),
          mPath(ApplicationContext::getInstance()->getInfDownloadPath()),
          mResult(ApplicationContext::getInstance()->getInfResultCode())
    {
    }
    // Restoring in the destructor covers every way out of the scope, including an exception.
    ~SelectedDescriptorKeeper()
    {
        // Assigns into the existing instance, so references to it held elsewhere stay valid.
        INFFileData::getInstance() = mDescriptor;
        ApplicationContext::getInstance()->setInfDownloadPath(mPath);
        ApplicationContext::getInstance()->setInfResultCode(mResult);
    }
    // A copy would restore the same values a second time, possibly over newer ones, so copying is
    // ruled out.
    SelectedDescriptorKeeper(SelectedDescriptorKeeper const&) = delete;
    SelectedDescriptorKeeper& operator=(SelectedDescriptorKeeper const&) = delete;

private:
    const INFFileData mDescriptor;
    const std::string mPath;
    const int mResult;
};

} // namespace

void VehicleTestTools::getDeviceModelCounts(std::vector<int>& counts) const
{
    // Emptied first, so the caller may pass a vector that was used before.
    counts.clear();
    const std::vector<VehicleInfo> vehicles = mScenes.getLoginVehicleList();
    std::vector<std::string> names = distinctNames(mScenes, vehicles);
    // The counts carry no names, so their order is the only link to them. Vehicles named B, A, B
    // give the distinct names B, A, sorted to A, B, and the counts 1, 2.
    std::sort(names.begin(), names.end(), compareKorean);
    for (const std::string& name : names)
        counts.push_back(static_cast<int>(std::count_if(vehicles.begin(), vehicles.end(), [&](VehicleInfo const& v) {
            return vehiclenames::vehicleName(mScenes, v) == name;
        })));
}

QString VehicleTestTools::getPlatformName2(VehicleInfo const& vehicle) const
{
    const QString name = platformDisplayName(mScenes, vehicle);
    __brdebug(LOG_INFO, "getPlatformName2",
              "[SENARIO][VEHICLE][PLATFORM] deviceName [%s] length[%d], sel_platform[%s], res_platform[%s]",
              vehicle.deviceName.c_str(), static_cast<int>(vehicle.deviceName.size()), vehicle.platformCode.c_str(),
              name.toUtf8().constData());
    return name;
}

QString VehicleTestTools::getStorageType2(VehicleInfo const& vehicle) const
{
    const QString type = QString::fromStdString(vehicle.mediaType);
    QString result;
    // Only the start is tested, and with case: "SD card" matches while "sd" leaves the result
    // empty.
    if (type.startsWith(QLatin1String("SD")))
        result = DefLanguages::tr("LID_PC_30000_10");
    else if (type.startsWith(QLatin1String("USB")))
        result = DefLanguages::tr("LID_PC_30000_11");
    else if (type.startsWith(QLatin1String("DVD")))
        result = DefLanguages::tr("LID_PC_30000_12");
    __brdebug(LOG_INFO, "getStorageType2", "[VEHICLE][PLATFORM][STROAGE] type[%s], res_type[%s]",
              vehicle.mediaType.c_str(), result.toUtf8().constData());
    return result;
}

QString VehicleTestTools::getPlatformFormat2(VehicleInfo const& vehicle) const
{
    if (vehicle.mapImageName.empty()) return getPlatformFormatEx2(vehicle);
    // atoi gives 0 for a code that does not start with a number, so the table is then asked for
    // platform 0.
    const std::string format = mScenes.getPlf_plfFmt(std::atoi(vehicle.platformCode.c_str()));
    if (!format.empty()) __brdebug(LOG_INFO, "getPlatformFormat2", "[VTL_011][PLATFORM] plfForm (%s)", format.c_str());
    // The table's answer is passed on even when empty; the platform code then settles the choice.
    const std::string result = chooseFormatFileSystem(vehicle.platformCode, format);
    __brdebug(LOG_INFO, "getPlatformFormat2", "[VEHICLE][PLATFORM][FORMAT] platform_name[%s], formatName[%s]",
              vehicle.platformCode.c_str(), result.c_str());
    return QString::fromStdString(result);
}

QString VehicleTestTools::getPlatformFormatEx2(VehicleInfo const& vehicle) const
{
    // This default stands when there is no facade or the fetch fails.
    QString result = QStringLiteral("exFAT");
    if (mFacade) {
        // Has to precede the fetch and stay in scope until the sizes are read; leaving the block
        // puts the program's descriptor back.
        const SelectedDescriptorKeeper kept;
        if (mFacade->requestINFFileDownload(vehicle, mScenes.descriptorChoices())) {
            // Takes its own copy of the fetched descriptor, and the sizes are read from that.
            const INFFileData own = INFFileData::getInstance();
            std::vector<long long> sizes;
            for (int i = 0; i < static_cast<int>(own.getVectorDownloadInfo().size()); ++i)
                sizes.push_back(own.getAgFileSize(i));
            result = formatForSizes(sizes);
        }
    }
    __brdebug(LOG_INFO, "getPlatformFormatEx2", "[VEHICLE][HDD][USB][FORMAT] %s", result.toUtf8().constData());
    return result;
}

QString VehicleTestTools::formatForSizes(std::vector<long long> const& sizes)
{
    // Either limit alone is enough. Nine files of 4000000000 bytes each pass the file limit, but
    // their total of 36000000000 exceeds the package limit, giving exFAT; eight total 32000000000
    // and give FAT32. An empty list also gives FAT32.
    long long total = 0;
    bool largeFile = false;
    for (const long long size : sizes) {
        total += size;
        largeFile = largeFile || size > kLargestFat32File;
    }
    return largeFile || total > kLargestFat32Package ? QStringLiteral("exFAT") : QStringLiteral("FAT32");
}

void VehicleTestTools::writeAllVehicleCompare() const
{
    // Outside the simulation mode it returns before a compare file is begun.
    if (!ScenarioTestRunner::GetInstance()->getSimulationModeEnable()) return;
    const std::vector<VehicleInfo> vehicles = mScenes.getLoginVehicleList();
    std::vector<VehicleInfo> devices;
    for (const std::string& name : distinctNames(mScenes, vehicles)) {
        for (const QVariant& entry : mScenes.getDeviceNameList(QString::fromStdString(name), QString())) {
            const std::string device = entry.toMap().value(QStringLiteral("deviceName")).toString().toStdString();
            // The name list holds displayed names, so the vehicle's name is put in the same
            // displayed form before comparing. The first match supplies the full record the
            // lookups need.
            const auto match = std::find_if(vehicles.begin(), vehicles.end(), [&](VehicleInfo const& v) {
                return vehiclenames::deviceName(mScenes, v) == device;
            });
            if (match != vehicles.end()) devices.push_back(*match);
        }
    }
    scenarioTestCompare& compare = *scenarioTestCompare::getInstance();
    // Called once ahead of the rows; startCompare and writeCompare then enclose the filling of
    // each row's fields.
    compare.initCompare();
    for (const VehicleInfo& vehicle : devices) {
        compare.startCompare();
        compare.m_carName = vehiclenames::vehicleName(mScenes, vehicle);
        compare.m_modelName = vehiclenames::deviceName(mScenes, vehicle);
        compare.m_platform = getPlatformName2(vehicle).toStdString();
        compare.m_mediaType = getStorageType2(vehicle).toStdString();
        // Code "2" asks the platform table first, while "17" goes straight to the descriptor,
        // which means a fetch for that row.
        compare.m_formatType = (selectsFormatByPlatform(vehicle.platformCode) ? getPlatformFormat2(vehicle)
                                                                               : getPlatformFormatEx2(vehicle))
                                   .toStdString();
        compare.writeCompare();
    }
}
