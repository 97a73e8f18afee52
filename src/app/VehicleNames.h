#pragma once

#include "domain/VehicleInfo.h"

#include <QString>

#include <string>
#include <vector>

class SceneController;

// The names the vehicle screens show for the login vehicle list, and the order of their lists.
namespace vehiclenames {

// The English vehicle (device) name, or the local one when the controller's checkKOR holds for the
// English name (it is empty, or Korea in Korean).
std::string vehicleName(const SceneController& scenes, const VehicleInfo& vehicle);
std::string deviceName(const SceneController& scenes, const VehicleInfo& vehicle);
// Name lists are sorted unless the language code holds "ko_KR"; in Korean they keep car-list order.
bool sortsNames(const QString& language);
// The pieces of a text joined with "|": none for an empty text.
std::vector<std::string> pieces(const std::string& joined);
// A device's priority: the leading decimal number of the text; a text without one sorts after
// every number.
int priorityOf(const std::string& text);

} // namespace vehiclenames

// Byte-wise order of two names (code-point order for UTF-8): the first differing byte, compared
// unsigned, decides; otherwise the shorter comes first. Equal names are not ordered.
bool compareKorean(const std::string& lhs, const std::string& rhs);
