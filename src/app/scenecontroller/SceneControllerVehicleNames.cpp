// Scene-controller operations behind the vehicle name lists of the vehicle list page and their search.
#include "app/scenecontroller/SceneController.h"

#include "app/VehicleNames.h"
#include "core/log/Log.h"

#include <algorithm>
#include <map>

namespace {

QVariantMap nameEntry(const std::string& name, bool registered)
{
    return {{"vehicleName", QString::fromStdString(name)}, {"isRegister", registered}};
}

bool containsIgnoringCase(const std::string& text, const QString& part)
{
    return QString::fromStdString(text).contains(part, Qt::CaseInsensitive);
}

// Compares whole pieces, case-sensitively: the piece "AB" is not found in a text whose only piece
// is "ABC".
bool hasPiece(const std::string& joined, const std::string& piece)
{
    const std::vector<std::string> all = vehiclenames::pieces(joined);
    return std::find(all.begin(), all.end(), piece) != all.end();
}

} // namespace

// Builds two name lists in one pass, the registered vehicles and those matching the search, and
// returns the registered ones first. Registered names appear whether or not they match the search.
QVariantList SceneController::getVehicleNameList(QString searchName)
{
    const std::string search = searchName.toStdString();
    __brdebug(LOG_INFO, "getVehicleNameList", "[VEHICLE][LIST] vehicle_view.currentText : [%s]", search.c_str());
    // Left empty outside a deeplink run, which switches off the code handling in the loop.
    const QStringList codes = isDeeplinkRun() ? getDeeplinkVehicleCodes() : QStringList();
    std::vector<std::string> registered, matching;
    std::string lastRegistered, lastMatching;
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        const std::string name = vehiclenames::vehicleName(*this, vehicle);
        bool isRegistered = vehicle.isRegistered;
        if (!codes.isEmpty()) {
            const QString code = QString::fromStdString(vehicle.mcode);
            // The list is known to be non-empty here, so front() is valid. The first code alone
            // determines the deeplink's vehicle and device names.
            if (code == codes.front()) {
                // Outside Korea and in Korea in Korean the local names, else the English ones.
                const bool local = static_cast<int>(getRegionType()) != REGION_KR ||
                                   getCurrentLanguage() == QLatin1String("ko_KR");
                setDeeplinkVehiclename(QString::fromStdString(local ? vehicle.vehicleName : vehicle.vehicleNameEng));
                setDeeplinkDevicename(QString::fromStdString(local ? vehicle.deviceName : vehicle.deviceNameEng));
            }
            // In a deeplink run with codes, being among them replaces the vehicle's own registered
            // flag.
            isRegistered = codes.contains(code);
        }
        if (isRegistered && name != lastRegistered) {
            lastRegistered = name;
            registered.push_back(name);
        }
        // An empty search text is contained in every string, so all vehicles match then.
        const bool matches = containsIgnoringCase(vehiclenames::deviceName(*this, vehicle), searchName) ||
                             containsIgnoringCase(vehicle.swVersion, searchName);
        if (matches && name != lastMatching) {
            lastMatching = name;
            // The test against the last name catches neighbouring repeats cheaply; this search
            // also catches a name that returns later in the list.
            if (std::find(matching.begin(), matching.end(), name) == matching.end()) matching.push_back(name);
        }
    }
    // Sorting touches the matching names alone; the registered ones keep the order of the login
    // list.
    if (vehiclenames::sortsNames(getCurrentLanguage())) std::stable_sort(matching.begin(), matching.end(), compareKorean);

    QVariantList result;
    for (const std::string& name : registered) {
        result.append(nameEntry(name, true));
        // Keeps a registered name from being listed again as a plain match. With B registered and
        // A, B, C matching, the result is B as registered, then A and C as not registered.
        matching.erase(std::remove(matching.begin(), matching.end(), name), matching.end());
    }
    for (const std::string& name : matching)
        result.append(nameEntry(name, false));
    return result;
}

// Finds vehicles by a whole model name or software version, where getVehicleNameList accepts a
// part of the text.
QVariantList SceneController::getVehicleNameListSearch(QString searchName)
{
    const std::string search = searchName.toStdString();
    __brdebug(LOG_INFO, "getVehicleNameListSearch", "[VEHICLE][LIST][SEARCH] vehicle_view.currentText : [%s]",
              search.c_str());
    QVariantList result;
    std::string last;
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        const bool found = hasPiece(vehicle.modelNames, search) || hasPiece(vehicle.swVersion, search);
        const std::string name = vehiclenames::vehicleName(*this, vehicle);
        // A name is skipped when it repeats the last one added, so vehicles of one name that
        // follow each other give one entry.
        if (!found || name == last) continue;
        last = name;
        result.append(nameEntry(name, name.empty()));
    }
    return result;
}

// The device name has to equal the search text in full, apart from case. The result holds plain
// strings, not the maps that the other two lists return.
QVariantList SceneController::getOnlyVehicleNameList(QString searchName)
{
    __brdebug(LOG_INFO, "getOnlyVehicleNameList", "[VEHICLE][LIST][SELECT] vehicle_view.currentText : [%s]",
              searchName.toStdString().c_str());
    QVariantList result;
    std::string last;
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        const QString device = QString::fromStdString(vehiclenames::deviceName(*this, vehicle));
        const std::string name = vehiclenames::vehicleName(*this, vehicle);
        if (device.compare(searchName, Qt::CaseInsensitive) != 0 || name == last) continue;
        last = name;
        result.append(QString::fromStdString(name));
    }
    return result;
}

// The name kept here is what setSelectedDeviceName later uses to tell vehicles with the same
// device name apart.
void SceneController::setSelectedListVehicleName(QString vehicleName)
{
    __brdebug(LOG_INFO, "setSelectedListVehicleName", "%s", vehicleName.toStdString().c_str());
    mVehicleName = vehicleName;
}

QString SceneController::getSelectedListVehicleName()
{
    __brdebug(LOG_INFO, "getSelectedListVehicleName", "mVehicleName [%s]", mVehicleName.toStdString().c_str());
    return mVehicleName;
}

// Counts the vehicles per shown name. The map orders by name, so the counts follow that order and
// not the login list's: B, A, B gives 1 for A and then 2 for B.
void SceneController::getDeviceModelCounts(std::vector<int>& counts) const
{
    std::map<std::string, int> devices;
    for (const VehicleInfo& vehicle : getLoginVehicleList())
        ++devices[vehiclenames::vehicleName(*this, vehicle)];
    // Appends to what the caller passed in, so a vector that is reused has to be cleared first.
    for (const auto& name : devices)
        counts.push_back(name.second);
}
