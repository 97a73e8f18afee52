#pragma once

#include <QString>

// Numbers and data amounts as an interface language writes them (its digits, decimal and group
// separators and the short names of its units), for the texts the program builds itself. The
// language is a locale name of the program ("de_DE", "ar_ME").
namespace localeformat {

enum Unit { KILOBYTES = 1, MEGABYTES = 2, GIGABYTES = 3 };

// `value` with `decimals` decimals, without group separators: "1234.50" in en_US, "1234,50" in
// de_DE, "١٢٣٤٫٥٠" in ar_ME.
QString number(double value, int decimals, QString const& language);

// The short name of `unit`: "GB", "Go" in French, "ГБ" in Russian.
QString unitName(Unit unit, QString const& language);

// `value` in `unit` with its name, in the language's order and spacing: "12.50 GB", "12,50 Go".
QString amount(double value, int decimals, Unit unit, QString const& language);

} // namespace localeformat
