#pragma once

#include <string>

// What Quillon's screens take from the main program's stored profile: the region and brand
// numbers of its texts and the brand font, named as a font resource (see core/fonts).
namespace quillon {

// "KR" 0 ... "IN" 10 in the order of the region numbers; any other code, also the regions after
// "IN" and the empty one, -1.
int regionNumber(std::string const& code);
// "LM" 0, "TV" 1, "CV" 2; any other code 0.
int brandNumber(std::string const& code);
// The brand font for `brand` and `language`: Corvane (2) has a Korean face for "ko_KR", Tev (1) the
// Noto face for "ar_ME"; every other brand number gives Lumeris's.
std::string brandFont(int brand, std::string const& language);

// The font every message is measured against.
constexpr const char* REFERENCE_FONT = "qrc:/Resource/fonts/TevSignatureRegular.ttf";
constexpr const char* LUMERIS_FONT = "qrc:/Resource/fonts/LumerisSansTextGlobal-Regular.otf";

} // namespace quillon
