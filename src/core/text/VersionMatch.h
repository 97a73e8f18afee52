#pragma once

#include <QString>

#include <string>

// The tests of the vehicle search: a typed text or a software version against a vehicle's
// software-version index pattern (with the wildcards of core/text/Wildcard.h), and a typed text
// against the beginning of a model name. Patterns, versions and model names are UTF-8 texts.

// The typed text as the tests take it: every '.', '|' and '_' removed.
QString normaliseSearchText(QString search);

// True when the normalised `search` matches `indexPattern`; the pattern is cut to the length of
// the text, so a text that agrees with the pattern's beginning matches while the user types.
bool matchesVersionIndex(const QString& search, const std::string& indexPattern);

// True when `version`, without blanks, '.', '|' and '_', matches `indexPattern`, both upper-cased.
bool matchesSoftwareVersion(const std::string& version, const std::string& indexPattern);

// True when `modelName`, without '.', '|' and '_', begins with the normalised `search`, regardless
// of case.
bool matchesModelName(const std::string& modelName, const QString& search);
