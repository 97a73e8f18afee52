#pragma once

#include <QString>
#include <QStringList>

// The text fonts and accent colour of the screens.
struct BrandTheme {
    QStringList fontStyle; // the regular and the heavy weight's names
    QString fontInfo;      // resource path of the regular font file
    QString boldFontInfo;  // resource path of the heavy font file
    QString brandColor;    // "#RRGGBB"

    bool operator==(const BrandTheme& other) const
    {
        return fontStyle == other.fontStyle && fontInfo == other.fontInfo && boldFontInfo == other.boldFontInfo &&
               brandColor == other.brandColor;
    }
};

namespace brandtheme {

// The theme of a Brand number (0 LM, 1 TV, 2 CV; any other number none) in the language
// `language` (a locale name, compared exactly).
BrandTheme themeOf(int brand, const QString& language);
// The theme before the first brand choice: the fonts of brand 0 without a colour.
BrandTheme startTheme();

} // namespace brandtheme
