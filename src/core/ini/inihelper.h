#pragma once

namespace inihelper {

// Sections of the INI store; the brand sections follow the brand numbering (brand + 2).
enum eSection {
    SECTION_COMMON = 0,
    SECTION_GUID = 1,
    SECTION_LM = 2,
    SECTION_TV = 3,
    SECTION_CV = 4,
};

} // namespace inihelper
