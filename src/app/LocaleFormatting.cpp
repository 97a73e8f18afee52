/*
 * Passes calls from QML on to the localeformat functions, which do the formatting. The object
 * holds no state of its own: the language comes in with each call, and the plain integers QML
 * sends for units and bases are turned into localeformat values before they go further.
 */
#include "app/LocaleFormatting.h"

#include "domain/LocaleFormat.h"

#include <QtQml>

namespace {

// The cast relies on the QML Unit numbers matching localeformat's. Out-of-range numbers are
// clamped, so one below KILOBYTES counts as kilobytes and one above GIGABYTES as gigabytes.
localeformat::Unit unitOf(int unit)
{
    return static_cast<localeformat::Unit>(qBound<int>(localeformat::KILOBYTES, unit, localeformat::GIGABYTES));
}

} // namespace

int LocaleFormatting::declareQML()
{
    return qmlRegisterSingletonType<LocaleFormatting>("LocaleFormat", 1, 0, "LocaleFormat",
                                                      &LocaleFormatting::qmlInstance);
}

QObject* LocaleFormatting::qmlInstance(QQmlEngine*, QJSEngine*)
{
    // The QML engine takes ownership of the returned singleton and deletes it.
    return new LocaleFormatting();
}

QString LocaleFormatting::number(double value, int decimals, QString const& language) const
{
    return localeformat::number(value, decimals, language);
}

QString LocaleFormatting::unitName(int unit, QString const& language) const
{
    return localeformat::unitName(unitOf(unit), language);
}

QString LocaleFormatting::amount(double value, int decimals, int unit, QString const& language) const
{
    return localeformat::amount(value, decimals, unitOf(unit), language);
}

QString LocaleFormatting::size(double gigabytes, int base, QString const& language) const
{
    // Any base other than DecimalGB counts as binary.
    return localeformat::size(gigabytes, base == DecimalGB ? localeformat::DECIMAL_GB : localeformat::BINARY_GB,
                              language);
}

QString LocaleFormatting::quantity(QString const& figure, QString const& unitWord, QString const& language) const
{
    return localeformat::quantity(figure, unitWord, language);
}

QString LocaleFormatting::percent(int value, QString const& language) const
{
    return localeformat::percent(value, language);
}

QString LocaleFormatting::labelled(QString const& label, QString const& value, QString const& language) const
{
    return localeformat::labelled(label, value, language);
}
