/*
 * Maps the stored codes to numbers by way of Region and Brand and folds what the screens do not
 * know into a default, so callers need no error path.
 */
#include "updater/ProfileTables.h"

#include "core/region/Region.h"
#include "domain/Brand.h"

namespace quillon {

int regionNumber(std::string const& code)
{
    const int number = Region(code);
    return number >= REGION_KR && number <= REGION_IN ? number : REGION_NONE;
}

int brandNumber(std::string const& code)
{
    const int number = Brand(code);
    return number == BRAND_TV || number == BRAND_CV ? number : BRAND_LM;
}

std::string brandFont(int brand, std::string const& language)
{
    // REFERENCE_FONT doubles as the ordinary face of this brand.
    if (brand == BRAND_TV) return language == "ar_ME" ? "qrc:/Resource/fonts/NotoSans-Regular.ttf" : REFERENCE_FONT;
    if (brand == BRAND_CV)
        return language == "ko_KR" ? "qrc:/Resource/fonts/CorvaneSansHeadKROTFRegular.otf"
                                   : "qrc:/Resource/fonts/CorvaneSansHead-Regular.otf";
    return LUMERIS_FONT;
}

} // namespace quillon
