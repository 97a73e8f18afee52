#pragma once

#include <optional>
#include <string>
#include <vector>

// A program version of dot-separated decimal numbers such as "260.109.0.215", ordered part by
// part as numbers: 1.10 is newer than 1.9, 1.2 equals 1.2.0, parts of any length. Blanks and
// line breaks around the text are not part of it.
class ProgramVersion {
public:
    // Nothing for a text that is not such a version (empty, a part without digits, other signs).
    static std::optional<ProgramVersion> parse(std::string const& text);

    // Negative, 0 or positive as this version is older than, equal to or newer than `other`.
    int compare(ProgramVersion const& other) const;

private:
    explicit ProgramVersion(std::vector<std::string> parts) : mParts(std::move(parts)) {}

    // The numbers without leading zeros ("" for 0).
    std::vector<std::string> mParts;
};
