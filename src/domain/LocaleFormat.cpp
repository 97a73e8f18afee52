#include "domain/LocaleFormat.h"

#include <QLocale>

namespace localeformat {

namespace {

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
    const QLocale locale = localeOf(language);
    return twoOf(unit, locale).replace(locale.toString(2), locale.toString(value, 'f', decimals));
}

} // namespace localeformat
