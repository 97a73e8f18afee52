/*
 * Turns version text into a list of digit strings and compares two such lists part by part. Parts
 * stay strings without leading zeros, so no length of number can overflow.
 */
#include "managers/liveupdate/ProgramVersion.h"

#include <algorithm>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// -1, 0 or 1 for two numbers written without leading zeros.
int compareNumbers(std::string const& a, std::string const& b)
{
    // Without leading zeros the longer number is the larger: "10" beats "9", though plain text
    // order would say otherwise.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return (order > 0) - (order < 0);
}

} // namespace

std::optional<ProgramVersion> ProgramVersion::parse(std::string const& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (begin == end) return std::nullopt;

    std::vector<std::string> parts;
    std::string part;
    bool digits = false;
    // Runs one step past the last character so that the end closes the final part as a dot does;
    // "1..2" and "1." fail for a part without digits.
    for (size_t i = begin; i <= end; ++i) {
        if (i == end || text[i] == '.') {
            if (!digits) return std::nullopt;
            parts.push_back(part);
            part.clear();
            digits = false;
        } else if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
            // Drops leading zeros: "007" becomes "7" and "0" becomes "", while the digits flag
            // still marks the part as present.
            if (!part.empty() || text[i] != '0') part += text[i];
        } else {
            return std::nullopt;
        }
    }
    return ProgramVersion(std::move(parts));
}

int ProgramVersion::compare(ProgramVersion const& other) const
{
    const size_t count = std::max(mParts.size(), other.mParts.size());
    static const std::string zero;
    for (size_t i = 0; i < count; ++i) {
        const std::string& mine = i < mParts.size() ? mParts[i] : zero;
        const std::string& theirs = i < other.mParts.size() ? other.mParts[i] : zero;
        if (const int order = compareNumbers(mine, theirs)) return order;
    }
    return 0;
}
