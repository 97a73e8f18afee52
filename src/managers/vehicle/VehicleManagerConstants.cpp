/*
 * Holds the spellings that turn one form of a software version into another: a text at one
 * position of a find list gives way to the text at the same position of its replace list, so
 * ".KR." becomes ".KOR.". Both find lists are equal; the replace lists differ in their last entry
 * only.
 */
#include "managers/vehicle/VehicleManagerConstants.h"

namespace VehicleManagerConstants {

const std::array<std::string_view, 2> VERSION_LOCATION_KOR_STRING_LIST = {".KR.", ".KOR."};
const ExceptionList VERSION_EXCEPTION_FIND_KOR_STRING_LIST = {".KR.", ".INT_", "ZQ.KOR.0000.", "RWNA.KOR.SOP.05."};
const ExceptionList VERSION_EXCEPTION_REPLACE_KOR_STRING_LIST = {".KOR.", ".STD_", "ZQ.KOR.SOP.", "RWNA.KOR.SOP.00."};
const ExceptionList VERSION_EXCEPTION_FIND_NONKOR_STRING_LIST = {".KR.", ".INT_", "ZQ.KOR.0000.", "RWNA.KOR.SOP.05."};
const ExceptionList VERSION_EXCEPTION_REPLACE_NONKOR_STRING_LIST = {".KOR.", ".STD_", "ZQ.KOR.SOP.",
                                                                    "RW24NX.KOR.SOP.00."};

} // namespace VehicleManagerConstants
