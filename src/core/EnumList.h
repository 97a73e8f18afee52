#pragma once

// Turns a list of (name, value) pairs into enumerators, so that one list makes the enumeration
// the managers use, its QML twin and its log names: enum e { VTL_LIST(VTL_ENUMERATOR) };
#define VTL_ENUMERATOR(name, value) name = value,
// A `case` of a switch that returns the enumerator's name.
#define VTL_ENUMERATOR_NAME(name, value) \
    case value: return #name;
