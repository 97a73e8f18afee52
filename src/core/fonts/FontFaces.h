#pragma once

#include <string>

// The screens name their fonts by resource ("qrc:/Resource/fonts/CorvaneSansHead-Regular.otf").
// The program ships no font files: each name stands for a family installed with the system
// (Debian's Noto and DejaVu fonts), chosen through fontconfig.
namespace fonts {

// Weights in Qt's numbers (QFont::Weight, QML's Font.Normal ...).
constexpr int WEIGHT_NORMAL = 50;
constexpr int WEIGHT_MEDIUM = 57;
constexpr int WEIGHT_BOLD = 75;

struct FontFace {
    // Empty for a name the table does not know.
    std::string family;
    int weight = WEIGHT_NORMAL;
};

// The family the table gives for a resource name (its file name decides) and the language it is
// meant for ("en", "ko", "ja", "ar"); empty texts for an unknown name.
struct FaceRule {
    std::string family;
    std::string language;
    int weight = WEIGHT_NORMAL;
};
FaceRule faceRule(std::string const& resource);

// The installed family that fontconfig picks for the rule of `resource`: the table's family when
// it is installed, else the best installed family for the rule's language. Any thread.
FontFace installedFace(std::string const& resource);

} // namespace fonts
