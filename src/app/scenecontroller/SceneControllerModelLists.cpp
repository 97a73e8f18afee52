// Scene-controller operations behind the vehicle list page's search: the versions and model names
// that match the typed text, and the device lists of one vehicle.
#include "app/scenecontroller/SceneController.h"

#include "app/VehicleNames.h"
#include "core/log/Log.h"
#include "core/text/VersionMatch.h"

#include <algorithm>
#include <functional>

namespace {

// One match of a search: its device, vehicle and the version or model name it was found by.
struct VehicleListRecord {
    int priority = 0;
    std::string deviceName;
    std::string vehicleName;
    std::string swVersion;
    std::string modelName;
};

bool compareByVehicleName(const VehicleListRecord& lhs, const VehicleListRecord& rhs)
{
    return compareKorean(lhs.vehicleName, rhs.vehicleName);
}

// A lower priority number comes first, and devices of equal priority are ordered by name.
bool compareByPriorityAndDevice(const VehicleListRecord& lhs, const VehicleListRecord& rhs)
{
    if (lhs.priority != rhs.priority) return lhs.priority < rhs.priority;
    return compareKorean(lhs.deviceName, rhs.deviceName);
}

} // namespace

// Walks the login vehicles once and collects two kinds of match, software versions and model
// names. In the emitted lists, swModelList and deviceList run in parallel: the same index holds a
// matched text and its device.
void SceneController::getVehicleModelSWList(QString searchName)
{
    const QString search = normaliseSearchText(searchName);
    QVariantList swModelList, deviceList, vehicleList, duplicateSWList;
    // An empty search still emits, with four empty lists, so that listeners drop the matches of
    // the previous search.
    if (search.isEmpty()) {
        emit vehicleModeSwListChanged(swModelList, deviceList, vehicleList, duplicateSWList);
        return;
    }
    std::vector<VehicleListRecord> records;
    // Lives across the whole vehicle loop, so a version counts as a duplicate even when the
    // earlier hit belonged to another vehicle.
    std::vector<std::string> seen;
    // Model matches are gathered apart from the versions, so that they can be put behind all of
    // them at the end.
    QVariantList modelTexts, modelDevices;
    for (const VehicleInfo& vehicle : getLoginVehicleList()) {
        const std::string device = vehiclenames::deviceName(*this, vehicle);
        const std::string name = vehiclenames::vehicleName(*this, vehicle);
        const std::vector<std::string> versions = vehiclenames::pieces(vehicle.swVersion);
        // The typed text is compared with the index patterns, not with the versions. A pattern
        // that fits then leads to the first version of this vehicle that matches it, and a pattern
        // without such a version adds nothing.
        for (const std::string& pattern : vehiclenames::pieces(vehicle.swVersionIndex)) {
            if (!matchesVersionIndex(search, pattern)) continue;
            const auto version = std::find_if(versions.begin(), versions.end(), [&](const std::string& v) {
                return matchesSoftwareVersion(v, pattern);
            });
            if (version == versions.end()) continue;
            // A repeated version is noted in duplicateSWList in addition, not instead: the code
            // below still adds it to the main lists. The entry carries the vehicle's raw names,
            // not the ones worked out by vehiclenames.
            if (std::find(seen.begin(), seen.end(), *version) != seen.end()) {
                duplicateSWList.append(QVariantMap{{"SWVersion", QString::fromStdString(*version)},
                                                   {"vehicleName", QString::fromStdString(vehicle.vehicleName)},
                                                   {"isRegister", false},
                                                   {"device", QString::fromStdString(vehicle.deviceName)},
                                                   {"modelName", QString::fromStdString(vehicle.modelNames)},
                                                   {"isAppend", false}});
            }
            seen.push_back(*version);
            swModelList.append(QString::fromStdString(*version));
            deviceList.append(QString::fromStdString(device));
            // Version and model stay empty because this method reads only the vehicle name back
            // from its records, for sorting and for the output.
            records.push_back({0, device, name, {}, {}});
        }
        // Model names are not checked for duplicates: the same name under two vehicles gives two
        // entries.
        for (const std::string& model : vehiclenames::pieces(vehicle.modelNames)) {
            if (!matchesModelName(model, search)) continue;
            modelTexts.append(QString::fromStdString(model));
            modelDevices.append(QString::fromStdString(device));
            records.push_back({0, device, name, {}, {}});
        }
    }
    // Both appends must stay in step. With versions A and B and model X the texts become A, B, X,
    // and the devices follow in the same order, which keeps each index pointing at its own device.
    swModelList.append(modelTexts);
    deviceList.append(modelDevices);
    // Sorting depends on the current language; for the others the vehicles stay in the order of
    // the login list. The stable sort keeps that order among equal names too.
    if (vehiclenames::sortsNames(getCurrentLanguage()))
        std::stable_sort(records.begin(), records.end(), compareByVehicleName);
    for (const VehicleListRecord& record : records)
        vehicleList.append(QVariantMap{{"vehicleName", QString::fromStdString(record.vehicleName)}, {"isRegister", false}});
    emit vehicleModeSwListChanged(swModelList, deviceList, vehicleList, duplicateSWList);
}

namespace {

// The devices of the vehicles named `vehicleName`: every one (split into registered and others)
// for an empty search, else each device once, by its first version or model name that matches.
void collectDevices(const SceneController& scenes, const QString& vehicleName, const QString& search,
                    const std::function<bool(const VehicleInfo&)>& isRegistered,
                    std::vector<VehicleListRecord>& registered, std::vector<VehicleListRecord>& others)
{
    // Compared with the name that vehiclenames works out, not with the raw field, so the caller
    // has to pass a name in that displayed form.
    const std::string wanted = vehicleName.toStdString();
    std::vector<std::string> seen;
    for (const VehicleInfo& vehicle : scenes.getLoginVehicleList()) {
        if (vehiclenames::vehicleName(scenes, vehicle) != wanted) continue;
        VehicleListRecord record;
        record.priority = vehiclenames::priorityOf(vehicle.priority);
        record.deviceName = vehiclenames::deviceName(scenes, vehicle);
        // Without a search each vehicle of that name is kept, repeated device names included. This
        // is the only place where isRegistered is asked, so during a search the registered list
        // stays empty and all hits go to the others.
        if (search.isEmpty()) {
            (isRegistered(vehicle) ? registered : others).push_back(record);
            continue;
        }
        // Keeps the first hit per device name and ignores later ones, also those from another
        // vehicle with the same device name. The record is filled in place, which is harmless to
        // earlier hits because push_back stores a copy.
        auto add = [&](std::string swVersion, std::string modelName) {
            if (std::find(seen.begin(), seen.end(), record.deviceName) != seen.end()) return;
            seen.push_back(record.deviceName);
            record.swVersion = std::move(swVersion);
            record.modelName = std::move(modelName);
            others.push_back(record);
        };
        // Versions are tried before model names, so a device that matches both ways is recorded
        // with its version and an empty model name.
        const std::vector<std::string> versions = vehiclenames::pieces(vehicle.swVersion);
        for (const std::string& pattern : vehiclenames::pieces(vehicle.swVersionIndex)) {
            if (!matchesVersionIndex(search, pattern)) continue;
            for (const std::string& version : versions)
                if (matchesSoftwareVersion(version, pattern)) add(version, std::string());
        }
        for (const std::string& model : vehiclenames::pieces(vehicle.modelNames))
            if (matchesModelName(model, search)) add(std::string(), model);
    }
    // Both lists are sorted separately, and entries equal in priority and name keep the order in
    // which the vehicles were listed.
    std::stable_sort(registered.begin(), registered.end(), compareByPriorityAndDevice);
    std::stable_sort(others.begin(), others.end(), compareByPriorityAndDevice);
}

QVariantMap deviceEntry(const VehicleListRecord& record, bool registered)
{
    return {{"deviceName", QString::fromStdString(record.deviceName)}, {"isRegister", registered}};
}

} // namespace

QVariantList SceneController::getDeviceNameList(QString vehicleName, QString searchName)
{
    __brdebug(LOG_INFO, "getDeviceNameList", "[VEHICLE][LIST][SEARCH] vehicle_view.currentText[%s], search[%s]",
              vehicleName.toStdString().c_str(), searchName.toStdString().c_str());
    // In a deeplink run the vehicle codes of the link decide what counts as registered. If the run
    // has no codes, or there is no such run, the vehicle's own flag is used.
    const QStringList codes = isDeeplinkRun() ? getDeeplinkVehicleCodes() : QStringList();
    std::vector<VehicleListRecord> registered, others;
    collectDevices(*this, vehicleName, normaliseSearchText(searchName),
                   [&](const VehicleInfo& vehicle) {
                       return codes.isEmpty() ? vehicle.isRegistered
                                              : codes.contains(QString::fromStdString(vehicle.mcode));
                   },
                   registered, others);
    // Registered devices come first, each group in its own sorted order. With a search text there
    // are none, so the result holds only unregistered entries.
    QVariantList result;
    for (const VehicleListRecord& record : registered)
        result.append(deviceEntry(record, true));
    for (const VehicleListRecord& record : others)
        result.append(deviceEntry(record, false));
    return result;
}

// Takes the same path as getDeviceNameList but goes by the vehicle's own flag alone, deeplink
// codes or not, and adds what the device was found by.
QVariantList SceneController::getSWVersionList(QString vehicleName, QString searchName)
{
    std::vector<VehicleListRecord> registered, others;
    collectDevices(*this, vehicleName, normaliseSearchText(searchName),
                   [](const VehicleInfo& vehicle) { return vehicle.isRegistered; }, registered, others);
    QVariantList result;
    for (const VehicleListRecord& record : registered)
        result.append(deviceEntry(record, true));
    // Only these entries carry SWVersion and ModelName. After a search one of the two is filled,
    // depending on the kind of match; without a search both are empty texts.
    for (const VehicleListRecord& record : others) {
        QVariantMap entry = deviceEntry(record, false);
        entry["SWVersion"] = QString::fromStdString(record.swVersion);
        entry["ModelName"] = QString::fromStdString(record.modelName);
        result.append(entry);
    }
    return result;
}
