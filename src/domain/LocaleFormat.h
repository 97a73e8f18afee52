#pragma once

#include <QString>

// Numbers, data amounts and the other figures of the interface as an interface language writes
// them (its digits, decimal separator, the short names of its units and how a figure joins its
// unit or its label), for the texts the program builds itself. The language is a locale name of
// the program ("de_DE", "ar_ME").
namespace localeformat {

enum Unit { KILOBYTES = 1, MEGABYTES = 2, GIGABYTES = 3 };

// How many bytes the GB of a size count: drives and map areas count 2^30, the free space of a
// folder's volume and package sizes 10^9.
enum GigabyteBytes { BINARY_GB, DECIMAL_GB };

// `value` with `decimals` decimals, without group separators: "1234.50" in en_US, "1234,50" in
// de_DE, "١٢٣٤٫٥٠" in ar_ME.
QString number(double value, int decimals, QString const& language);

// The short name of `unit`: "GB", "Go" in French, "ГБ" in Russian.
QString unitName(Unit unit, QString const& language);

// `value` in `unit` with its name, in the language's order and spacing: "12.50 GB", "12,50 Go"
// (a no-break space), "12.50GB" in Korean.
QString amount(double value, int decimals, Unit unit, QString const& language);

// How a size given in GB is shown: in GB with two decimals from 1 GB, in whole MB below, in whole kB
// below 1 MB (at least 1 kB); 0 is "0 GB".
struct ShownSize {
    double value = 0;
    int decimals = 0;
    Unit unit = GIGABYTES;
};
ShownSize shownSize(double gigabytes, GigabyteBytes base);

// A size given in GB, shown as `shownSize` says: "14.91 GB", "512 MB", "512 Mo", "40 kB".
QString size(double gigabytes, GigabyteBytes base, QString const& language);

// A figure already written (`figure`) with a unit of the language's own words (minutes,
// seconds): "5 minutes"; Korean and Japanese join them without a space ("5분", "5分").
QString quantity(QString const& figure, QString const& unitWord, QString const& language);

// A whole percentage: "45%", "45 %" in German, "45 %" (narrow no-break space) in French,
// "%45" in Turkish, "٤٥٪" in Arabic.
QString percent(int value, QString const& language);

// A label and its value: "Speed: 5 MB/s"; French sets a no-break space before the colon
// ("Vitesse : 5 Mo/s").
QString labelled(QString const& label, QString const& value, QString const& language);

} // namespace localeformat
