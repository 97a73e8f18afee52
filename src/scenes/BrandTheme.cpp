/*
 * Chooses fonts and accent colour from fixed tables by brand number, and for brands 1 and 2 also
 * by language. The theme in use before a choice is derived from the same table.
 */
#include "scenes/BrandTheme.h"

namespace {

const QString kFonts = QStringLiteral("qrc:/Resource/fonts/");

BrandTheme theme(const char* heavyStyle, const char* regular, const char* heavy, const char* color)
{
    return {QStringList{QStringLiteral("Regular"), QString::fromLatin1(heavyStyle)},
            kFonts + QString::fromLatin1(regular), kFonts + QString::fromLatin1(heavy), QString::fromLatin1(color)};
}

} // namespace

namespace brandtheme {

BrandTheme themeOf(int brand, const QString& language)
{
    // Languages without a line of their own get the brand's general fonts: brand 2 with "ko" does
    // not match "ko_KR". Unknown numbers share the fonts of brand 0 and differ in colour only.
    switch (brand) {
    case 2:
        if (language == QLatin1String("ko_KR"))
            return theme("Medium", "CorvaneSansHeadKROTFRegular.otf", "CorvaneSansHeadKROTFMedium.otf", "#002C5F");
        if (language == QLatin1String("ja_JP"))
            return theme("Medium", "New_PX2.1-Regular_JPN.ttf", "New_PX2.1-Medium_JPN.ttf", "#002C5F");
        return theme("Medium", "CorvaneSansHead-Regular.otf", "CorvaneSansHead-Medium.otf", "#002C5F");
    case 1:
        if (language == QLatin1String("ar_ME"))
            return theme("Bold", "NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "#05141F");
        return theme("Bold", "TevSignatureRegular.ttf", "TevSignatureBold.ttf", "#05141F");
    case 0: return theme("Medium", "LumerisSansTextGlobal-Regular.otf", "LumerisSansTextGlobal-Medium.otf", "#A36B4F");
    default: return theme("Medium", "LumerisSansTextGlobal-Regular.otf", "LumerisSansTextGlobal-Medium.otf", "#4B535D");
    }
}

BrandTheme startTheme()
{
    BrandTheme start = themeOf(0, QString());
    // The empty colour makes this theme compare unequal to each one themeOf() returns.
    start.brandColor.clear();
    return start;
}

} // namespace brandtheme
