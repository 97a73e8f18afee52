/*
 * Turns a font resource name into an installed family in two steps: faceRule looks the file name
 * up in a fixed table, and matchFamily asks fontconfig for the best match to that rule.
 * installedFace joins them and keeps each answer for the life of the process, so a font installed
 * later is not noticed for a face already asked for.
 */
#include "core/fonts/FontFaces.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>

namespace fonts {

namespace {

// Plain pointers to literals let the whole table be a compile-time constant.
struct Row {
    const char* file;
    const char* family;
    const char* language;
    int weight;
};

// Latin: Lumeris in Noto Sans, Tev in DejaVu Sans, Corvane in Noto Sans Display; Korean, Japanese
// and Arabic in the Noto families of those scripts.
constexpr Row kRows[] = {
    {"LumerisSansTextGlobal-Regular.otf", "Noto Sans", "en", WEIGHT_NORMAL},
    {"LumerisSansTextGlobal-Medium.otf", "Noto Sans", "en", WEIGHT_MEDIUM},
    {"TevSignatureRegular.ttf", "DejaVu Sans", "en", WEIGHT_NORMAL},
    {"TevSignatureBold.ttf", "DejaVu Sans", "en", WEIGHT_BOLD},
    {"CorvaneSansHead-Regular.otf", "Noto Sans Display", "en", WEIGHT_NORMAL},
    {"CorvaneSansHead-Medium.otf", "Noto Sans Display", "en", WEIGHT_MEDIUM},
    {"CorvaneSansHeadKROTFRegular.otf", "Noto Sans CJK KR", "ko", WEIGHT_NORMAL},
    {"CorvaneSansHeadKROTFMedium.otf", "Noto Sans CJK KR", "ko", WEIGHT_MEDIUM},
    {"New_PX2.1-Regular_JPN.ttf", "Noto Sans CJK JP", "ja", WEIGHT_NORMAL},
    {"New_PX2.1-Medium_JPN.ttf", "Noto Sans CJK JP", "ja", WEIGHT_MEDIUM},
    {"NotoSans-Regular.ttf", "Noto Sans Arabic", "ar", WEIGHT_NORMAL},
    {"NotoSans-Bold.ttf", "Noto Sans Arabic", "ar", WEIGHT_BOLD},
};

std::string fileNameOf(std::string const& resource)
{
    const size_t slash = resource.find_last_of('/');
    return slash == std::string::npos ? resource : resource.substr(slash + 1);
}

// Weights between the steps round down: 57 and 60 give medium, 75 and above bold, anything under
// 57 regular.
int fontconfigWeight(int weight)
{
    if (weight >= WEIGHT_BOLD) return FC_WEIGHT_BOLD;
    if (weight >= WEIGHT_MEDIUM) return FC_WEIGHT_MEDIUM;
    return FC_WEIGHT_REGULAR;
}

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct LangSetDeleter {
    void operator()(FcLangSet* set) const { FcLangSetDestroy(set); }
};

std::string matchFamily(FaceRule const& rule)
{
    Pattern pattern(FcPatternCreate());
    if (!pattern) return {};
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(rule.family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, fontconfigWeight(rule.weight));
    // The language makes the fallback, when the family is missing, one that has the script.
    std::unique_ptr<FcLangSet, LangSetDeleter> languages(FcLangSetCreate());
    if (languages && FcLangSetAdd(languages.get(), reinterpret_cast<const FcChar8*>(rule.language.c_str())))
        FcPatternAddLangSet(pattern.get(), FC_LANG, languages.get());
    // Both substitutions must run before FcFontMatch: first the configuration's rules, then
    // defaults for what the pattern still lacks.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* family = nullptr;
    // The string belongs to `match`, so it is copied into the result before `match` is destroyed.
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family) return {};
    return reinterpret_cast<const char*>(family);
}

} // namespace

FaceRule faceRule(std::string const& resource)
{
    const std::string file = fileNameOf(resource);
    // The comparison is exact, case included; a name that is not in the table gives an empty
    // family.
    for (const Row& row : kRows)
        if (file == row.file) return {row.family, row.language, row.weight};
    return {};
}

FontFace installedFace(std::string const& resource)
{
    static std::mutex lock;
    static std::map<std::string, FontFace> found;
    const FaceRule rule = faceRule(resource);
    if (rule.family.empty()) return {};
    // Held during the match as well, so threads asking at once for the same face run a single
    // match and share its result.
    std::lock_guard<std::mutex> guard(lock);
    // The key looks like "Noto Sans/50". The language can stay out of it because each family in
    // the table goes with one language; a row that breaks this needs a longer key.
    const auto known = found.find(rule.family + "/" + std::to_string(rule.weight));
    if (known != found.end()) return known->second;
    // An empty family from a failed match is kept too, and is not tried again.
    FontFace face{matchFamily(rule), rule.weight};
    found.emplace(rule.family + "/" + std::to_string(rule.weight), face);
    return face;
}

} // namespace fonts
