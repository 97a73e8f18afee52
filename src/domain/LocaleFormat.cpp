#include "domain/LocaleFormat.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace localeformat {

namespace {

constexpr QChar kNoBreakSpace(0x00A0);
constexpr QChar kNarrowNoBreakSpace(0x202F);

// Two of `unit` as the language writes an amount ("2 GB", "2 Go"): Qt keeps the units' names of
// each locale (CLDR) only in the amounts it formats.
QString twoOf(Unit unit, QLocale const& locale)
{
    qint64 bytes = 2;
    for (int power = 0; power < unit; ++power) bytes *= 1000;
    return locale.formattedDataSize(bytes, 0, QLocale::DataSizeSIFormat);
}

// The language's locale; numbers go without group separators, as the program's texts write them.
QLocale localeOf(QString const& language)
{
    QLocale locale(language);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The language part of a locale name ("fr" of "fr_CA").
QString languageOf(QString const& language)
{
    return language.left(language.indexOf(QLatin1Char('_')));
}

bool isFrench(QString const& language)
{
    return languageOf(language) == QLatin1String("fr");
}

// What stands between a figure and its unit: Korean writes them together ("16GB"), French keeps
// them together with a no-break space.
QString unitSpace(QString const& language)
{
    if (languageOf(language) == QLatin1String("ko")) return QString();
    return isFrench(language) ? QString(kNoBreakSpace) : QStringLiteral(" ");
}

} // namespace

QString number(double value, int decimals, QString const& language)
{
    return localeOf(language).toString(value, 'f', decimals);
}

QString unitName(Unit unit, QString const& language)
{
    const QLocale locale = localeOf(language);
    return twoOf(unit, locale).remove(locale.toString(2)).trimmed();
}

QString amount(double value, int decimals, Unit unit, QString const& language)
{
    return number(value, decimals, language) + unitSpace(language) + unitName(unit, language);
}

ShownSize shownSize(double gigabytes, GigabyteBytes base)
{
    const double perUnit = base == BINARY_GB ? 1024.0 : 1000.0;
    if (gigabytes <= 0.0) return {0.0, 0, GIGABYTES};
    // From the largest unit down, the first in which the size rounds to at least one.
    const double megabytes = gigabytes * perUnit;
    if (std::round(megabytes) >= perUnit) return {gigabytes, 2, GIGABYTES};
    if (std::round(megabytes) >= 1.0) return {std::round(megabytes), 0, MEGABYTES};
    return {std::max(1.0, std::round(megabytes * perUnit)), 0, KILOBYTES};
}

QString size(double gigabytes, GigabyteBytes base, QString const& language)
{
    const ShownSize shown = shownSize(gigabytes, base);
    return amount(shown.value, shown.decimals, shown.unit, language);
}

QString quantity(QString const& figure, QString const& unitWord, QString const& language)
{
    const QString code = languageOf(language);
    if (code == QLatin1String("ko") || code == QLatin1String("ja")) return figure + unitWord;
    return figure + kNoBreakSpace + unitWord;
}

QString percent(int value, QString const& language)
{
    const QString figure = number(value, 0, language);
    const QString code = languageOf(language);
    if (code == QLatin1String("tr")) return QLatin1Char('%') + figure;
    if (code == QLatin1String("ar")) return figure + QChar(0x066A);
    if (language == QLatin1String("fr_EU")) return figure + kNarrowNoBreakSpace + QLatin1Char('%');
    // The languages that set a space before the sign (CLDR); the others join them.
    static const QStringList spaced = {"cs", "da", "de", "fi", "hr", "lt", "nb", "ro", "ru", "sk", "sl", "sv"};
    if (spaced.contains(code) || language == QLatin1String("es_EU") || language == QLatin1String("fr_CA"))
        return figure + kNoBreakSpace + QLatin1Char('%');
    return figure + QLatin1Char('%');
}

QString labelled(QString const& label, QString const& value, QString const& language)
{
    if (language == QLatin1String("fr_EU")) return label + kNarrowNoBreakSpace + QStringLiteral(": ") + value;
    if (isFrench(language)) return label + kNoBreakSpace + QStringLiteral(": ") + value;
    return label + QStringLiteral(": ") + value;
}

} // namespace localeformat
