/*
 * Picks the English or local text of a vehicle for display and gives name lists their order. Both
 * name getters share one choice, so a vehicle and its device follow the same language rule.
 */
#include "app/VehicleNames.h"

#include "app/scenecontroller/SceneController.h"
#include "managers/vehicle/VehicleVersionMatch.h"
#include "server/ServerCodes.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vehiclenames {

namespace {

// Returns a reference to one of its arguments; the callers copy it into the string they return.
const std::string& displayed(const SceneController& scenes, const std::string& english, const std::string& local)
{
    return scenes.checkKOR(QString::fromStdString(english)) ? local : english;
}

} // namespace

std::string vehicleName(const SceneController& scenes, const VehicleInfo& vehicle)
{
    return displayed(scenes, vehicle.vehicleNameEng, vehicle.vehicleName);
}

std::string deviceName(const SceneController& scenes, const VehicleInfo& vehicle)
{
    return displayed(scenes, vehicle.deviceNameEng, vehicle.deviceName);
}

bool sortsNames(const QString& language)
{
    return !language.contains(QLatin1String("ko_KR"));
}

std::vector<std::string> pieces(const std::string& joined)
{
    std::vector<std::string> out;
    vehiclematch::getDataParsing(out, joined);
    return out;
}

int priorityOf(const std::string& text)
{
    return servercodes::startsWithNumber(text) ? servercodes::leadingNumber(text) : INT_MAX;
}

} // namespace vehiclenames

bool compareKorean(const std::string& lhs, const std::string& rhs)
{
    const size_t common = std::min(lhs.size(), rhs.size());
    // Comparing just the common length keeps memcmp inside both buffers. "ab" and "abc" tie over 2
    // bytes, so the sizes put "ab" first.
    const int order = std::memcmp(lhs.data(), rhs.data(), common);
    return order != 0 ? order < 0 : lhs.size() < rhs.size();
}
