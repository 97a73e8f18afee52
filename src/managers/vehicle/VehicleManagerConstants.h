#pragma once

#include <array>
#include <string_view>

// Find-and-replace lists that normalise software-version texts before they are compared. A find
// list and its replace list go together position by position; their shared length is part of
// their type.
namespace VehicleManagerConstants {

using ExceptionList = std::array<std::string_view, 4>;

// A version holding any of these is a Korean one and takes the KOR lists.
extern const std::array<std::string_view, 2> VERSION_LOCATION_KOR_STRING_LIST;
extern const ExceptionList VERSION_EXCEPTION_FIND_KOR_STRING_LIST;
extern const ExceptionList VERSION_EXCEPTION_REPLACE_KOR_STRING_LIST;
extern const ExceptionList VERSION_EXCEPTION_FIND_NONKOR_STRING_LIST;
extern const ExceptionList VERSION_EXCEPTION_REPLACE_NONKOR_STRING_LIST;

} // namespace VehicleManagerConstants
