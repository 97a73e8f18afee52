#pragma once

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

// Region numbers used by the settings store, the server's lists and the screens.
enum E_REGION_ID : int {
    REGION_NONE = -1,
    REGION_KR = 0,
    REGION_US = 1,
    REGION_CA = 2,
    REGION_EU = 3,
    REGION_RU = 4,
    REGION_TR = 5,
    REGION_AU = 6,
    REGION_NZ = 7,
    REGION_BR = 8,
    REGION_ME = 9,
    REGION_IN = 10,
    REGION_JP = 11,
    REGION_SG = 12,
    REGION_ID = 13,
    REGION_MX = 14,
};

// The sales region the user works in, held as its two-letter code. Everything else comes from
// fixed tables and from the set of regions the server supports.
class Region {
public:
    using CodeSet = std::unordered_set<std::string>;

    // Keeps `code` as given, without any check.
    explicit Region(std::string code = std::string());
    // The code of `id`; an empty code for a number without a region.
    explicit Region(int id);

    operator int() const;
    operator E_REGION_ID() const;
    operator std::string() const { return mCode; }

    bool operator==(Region const& other) const { return mCode == other.mCode; }
    bool operator!=(Region const& other) const { return !(*this == other); }
    bool operator==(std::string const& code) const { return mCode == code; }
    bool operator!=(std::string const& code) const { return !(*this == code); }
    bool operator==(int id) const { return static_cast<int>(*this) == id; }
    bool operator!=(int id) const { return !(*this == id); }
    bool operator==(E_REGION_ID id) const { return *this == static_cast<int>(id); }
    bool operator!=(E_REGION_ID id) const { return !(*this == id); }

    bool isKorea() const { return mCode == "KR"; }
    bool hasBrandSelection() const { return mCode == "KR"; }
    bool isUSA() const { return mCode == "US"; }
    bool isIndia() const { return mCode == "IN"; }
    bool isSingapore() const { return mCode == "SG"; }
    bool isIndonesia() const { return mCode == "ID"; }
    bool isMexico() const { return mCode == "MX"; }
    bool isEurope() const { return mCode == "EU" || mCode == "RU" || mCode == "TR"; }
    bool isEuropeForLanguage() const { return mCode == "EU" || mCode == "TR"; }
    bool isOnlyEuropeForLanguage() const { return mCode == "EU"; }
    bool isTurkeyForLanguage() const { return mCode == "TR"; }
    bool is3depthProcessRegion() const { return mCode == "EU" || mCode == "KR" || mCode == "US"; }
    bool isUndefined() const { return mCode.empty(); }

    // `code` is one of the regions the server supports.
    static bool isDefinedRegion(std::string const& code);
    // A supported region without membership sign-in (every supported one but KR and US).
    bool isNonMemberRegion() const;
    // The regions a user of this region may be served in, from the fixed table.
    CodeSet serviceSupportedRegions() const;
    // Whether `wanted` may be served to a user of this region, given the server's list.
    bool isServiceSupportedRegion(Region const& wanted) const;

    // Rebuilds the supported set from the server's comma-separated list of unsupported region numbers.
    static void setSupportedRegions(std::string list);
    // A copy of the supported set; empty while no list has been set.
    static CodeSet getSupportedRegions();

    // The region's default locale; empty for a code without one.
    std::string defaultLanguage() const;
    static bool isLanguageSupported(std::string regionCode, std::string locale);
    static bool isLanguageinRegion(E_REGION_ID id, std::string locale);
    // The locales region `id` keeps, in the table's order; none for a number outside 0-14.
    static std::vector<std::string> languagesOf(E_REGION_ID id);

private:
    std::string mCode;
};
