/*
 * Answers questions about a region code from two sources: fixed tables, built once from a single
 * array of rows, and a set of supported codes that setSupportedRegions replaces at run time.
 * Region numbers become codes, and codes numbers, through the fixed tables. While the supported
 * set is empty, the support checks fall back on those tables. A Region holds nothing but its code,
 * so a new supported set counts for existing objects from their next call.
 */
#include "core/region/Region.h"

#include "core/log/Log.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace {

// Must match both the rows below and the numbers 0 to 14 of E_REGION_ID, since an id serves
// directly as an array index. Rows missing from the initialiser would hold null codes, from which
// no string can be built.
constexpr int kRegionCount = 15;

struct RegionRow {
    const char* code;
    // Need not come first in locales: ME defaults to ar_ME, the third in its list.
    const char* defaultLocale;
    std::vector<std::string> locales;
};

// One row per E_REGION_ID, in number order.
const std::array<RegionRow, kRegionCount>& regionRows()
{
    static const std::array<RegionRow, kRegionCount> rows{{
        {"KR", "ko_KR", {"ko_KR", "en_US"}},
        {"US", "en_US", {"en_US", "ko_KR", "fr_CA", "es_EU"}},
        {"CA", "en_US", {"en_US", "ko_KR", "fr_CA", "es_EU"}},
        {"EU", "en_UK", {"en_UK", "ko_KR", "fr_EU", "es_EU", "pt_PT", "de_DE", "it_IT", "nl_NL", "bg_BG",
                         "hr_HR", "el_GR", "cs_CZ", "da_DK", "et_EE", "fi_FI", "hu_HU", "lv_LV", "lt_LT",
                         "pl_PL", "ro_RO", "sk_SK", "sl_SI", "sv_SE", "nb_NO", "uk_UA", "ru_RU", "tr_TR"}},
        {"RU", "ru_RU", {"ru_RU", "ko_KR", "en_UK"}},
        {"TR", "tr_TR", {"tr_TR", "ko_KR", "en_UK"}},
        {"AU", "en_UK", {"en_UK", "ko_KR"}},
        {"NZ", "en_UK", {"en_UK", "ko_KR"}},
        {"BR", "pt_PT", {"pt_PT", "ko_KR", "en_US", "es_EU"}},
        {"ME", "ar_ME", {"en_UK", "ko_KR", "ar_ME", "fr_EU"}},
        {"IN", "en_UK", {"en_UK", "ko_KR"}},
        {"JP", "ja_JP", {"ja_JP", "en_US", "ko_KR"}},
        {"SG", "en_UK", {"en_UK", "ko_KR"}},
        {"ID", "id_ID", {"id_ID", "en_UK", "ko_KR"}},
        {"MX", "es_MX", {"es_MX", "ko_KR", "en_US", "fr_CA"}},
    }};
    return rows;
}

// The fixed look-up tables, all built from the rows above on first use and never changed.
struct RegionTables {
    std::unordered_map<int, std::string> sRegionMap;
    std::unordered_map<std::string, std::string> sDefaultLanguageMap;
    Region::CodeSet sRegionSet;
    std::map<std::string, std::vector<std::string>> sRegionLanguagesMap;
    // Indexed by region number, for membership tests; the order of the locales survives only in
    // the rows and in sRegionLanguagesMap.
    std::array<std::unordered_set<std::string>, kRegionCount> sLanguageSets;

    RegionTables()
    {
        const auto& rows = regionRows();
        for (int id = 0; id < kRegionCount; ++id) {
            const RegionRow& row = rows[id];
            sRegionMap.emplace(id, row.code);
            sDefaultLanguageMap.emplace(row.code, row.defaultLocale);
            sRegionSet.insert(row.code);
            sRegionLanguagesMap.emplace(row.code, row.locales);
            sLanguageSets[id].insert(row.locales.begin(), row.locales.end());
        }
    }
};

const RegionTables& tables()
{
    // The language guarantees that a local static is initialised once even when threads race to
    // it, so later reads need no lock.
    static const RegionTables instance;
    return instance;
}

// The regions the server supports. Written on the GUI thread and read from worker threads,
// so it is swapped as a whole under a lock and readers keep their own snapshot.
std::mutex sSupportedLock;
// Starts as an empty set, not a null pointer, so readers can dereference it before a list has
// arrived.
std::shared_ptr<const Region::CodeSet> sSupportedRegionSet = std::make_shared<const Region::CodeSet>();

// The lock covers only the copy of the pointer. The caller's copy keeps its set alive even if a
// new one is swapped in meanwhile.
std::shared_ptr<const Region::CodeSet> supportedSnapshot()
{
    std::lock_guard<std::mutex> lock(sSupportedLock);
    return sSupportedRegionSet;
}

// The server's set when it has one, otherwise every region.
bool inSupportedSet(std::string const& code)
{
    // The snapshot needs a name here, because the reference below may point into it.
    const auto supported = supportedSnapshot();
    const Region::CodeSet& set = supported->empty() ? tables().sRegionSet : *supported;
    return set.count(code) != 0;
}

std::string trimLeadingBlanks(std::string const& item)
{
    const size_t first = item.find_first_not_of(" \t\r\n\f\v");
    return first == std::string::npos ? std::string() : item.substr(first);
}

// The item as a decimal number the way the standard conversion reads it; false when it holds none.
bool parseRegionNumber(std::string const& item, int& number)
{
    // With the blanks gone, an item made only of blanks is empty and fails at once.
    const std::string text = trimLeadingBlanks(item);
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left from
    // earlier would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // No digits leave end at the start of the text. Text after the digits is ignored, so "5x"
    // reads as 5. The int limits matter where long is wider: 4294967301 would otherwise be cut
    // down to 5 and name TR.
    if (end == text.c_str() || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return false;
    number = static_cast<int>(value);
    return true;
}

} // namespace

Region::Region(std::string code) : mCode(std::move(code)) {}

Region::Region(int id)
{
    const auto& map = tables().sRegionMap;
    const auto it = map.find(id);
    if (it != map.end()) mCode = it->second;
}

Region::operator int() const
{
    // Searches by value, as the map is keyed by number. An empty or unlisted code, such as "dev",
    // gives -1, the value of REGION_NONE.
    for (const auto& entry : tables().sRegionMap)
        if (entry.second == mCode) return entry.first;
    return -1;
}

Region::operator E_REGION_ID() const
{
    return static_cast<E_REGION_ID>(static_cast<int>(*this));
}

bool Region::isDefinedRegion(std::string const& code)
{
    return inSupportedSet(code);
}

bool Region::isNonMemberRegion() const
{
    return !isKorea() && !isUSA() && inSupportedSet(mCode);
}

Region::CodeSet Region::serviceSupportedRegions() const
{
    if (mCode.empty()) return {};
    // TR is served only in itself. KR and dev get all fifteen codes, and any other code, say US,
    // gets the fourteen without KR.
    if (mCode == "TR") return {"TR"};
    CodeSet all = tables().sRegionSet;
    if (mCode == "KR" || mCode == "dev") return all;
    all.erase("KR");
    return all;
}

bool Region::isServiceSupportedRegion(Region const& wanted) const
{
    // One snapshot serves the whole decision, so a list set meanwhile cannot mix old and new
    // answers.
    const auto supported = supportedSnapshot();
    CodeSet allowed;
    if (supported->empty()) {
        allowed = serviceSupportedRegions();
    } else if (mCode == "TR") {
        allowed = {"TR"};
    } else if (mCode == "KR" || mCode == "dev") {
        __brdebug(LOG_DEBUG, "isServiceSupportedRegion", "[SYSTEM][REGION][SET][SUPPORT][REGION][ALL]");
        allowed = *supported;
    } else {
        allowed = *supported;
        allowed.erase("KR");
    }
    return allowed.count(wanted.mCode) != 0;
}

void Region::setSupportedRegions(std::string list)
{
    // Starts from every region and takes away those listed. "0, 4,99,x" removes KR and RU, ignores
    // 99, which has no region, logs x and leaves thirteen codes; an empty list leaves all fifteen.
    CodeSet supported = tables().sRegionSet;
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        int number = 0;
        if (!parseRegionNumber(item, number)) {
            __brdebug(LOG_WARN, "setSupportedRegions",
                      "[SYSTEM][REGION][SET][SUPPORT][REGION] not a region number: '%s'", item.c_str());
            continue;
        }
        const auto& map = tables().sRegionMap;
        const auto it = map.find(number);
        if (it == map.end()) continue;
        __brdebug(LOG_INFO, "setSupportedRegions", "[SYSTEM][REGION][SET][SUPPORT][REGION] %s", it->second.c_str());
        supported.erase(it->second);
    }
    // The set is complete before the lock is taken, so readers wait only for the pointer swap and
    // cannot see a half-built set.
    auto replacement = std::make_shared<const CodeSet>(std::move(supported));
    std::lock_guard<std::mutex> lock(sSupportedLock);
    sSupportedRegionSet = std::move(replacement);
}

Region::CodeSet Region::getSupportedRegions()
{
    return *supportedSnapshot();
}

std::string Region::defaultLanguage() const
{
    const auto& map = tables().sDefaultLanguageMap;
    const auto it = map.find(mCode);
    if (it == map.end()) {
        __brdebug(LOG_ERROR, "defaultLanguage", "[SYSTEM][REGION][DEFAULT][LANGUAGE] matched region not found");
        return std::string();
    }
    __brdebug(LOG_INFO, "defaultLanguage", "[SYSTEM][REGION][DEFAULT][LANGUAGE] %s", it->second.c_str());
    return it->second;
}

bool Region::isLanguageSupported(std::string regionCode, std::string locale)
{
    const auto& map = tables().sRegionLanguagesMap;
    const auto it = map.find(regionCode);
    if (it == map.end()) {
        __brdebug(LOG_ERROR, "isLanguageSupported", "[SYSTEM][REGION][INCLUDE][LANGUAGE] matched region not found");
        return false;
    }
    // The comparison is exact, including case and underscore: "ko_kr" does not match "ko_KR".
    for (const std::string& candidate : it->second) {
        if (candidate == locale) {
            __brdebug(LOG_ERROR, "isLanguageSupported",
                      "[SYSTEM][REGION][SUPPORED][LANGUAGE] matched Language found !!");
            return true;
        }
    }
    __brdebug(LOG_ERROR, "isLanguageSupported", "[SYSTEM][REGION][INCLUDE][LANGUAGE] matched Language not found");
    return false;
}

bool Region::isLanguageinRegion(E_REGION_ID id, std::string locale)
{
    // As unsigned, REGION_NONE becomes a huge number, so the single comparison below rejects
    // negative ids too.
    const unsigned index = static_cast<unsigned>(id);
    if (index >= kRegionCount) return false;
    return tables().sLanguageSets[index].count(locale) != 0;
}

std::vector<std::string> Region::languagesOf(E_REGION_ID id)
{
    const unsigned index = static_cast<unsigned>(id);
    if (index >= kRegionCount) return {};
    // Taken from the rows because the sets used by isLanguageinRegion have no order.
    return regionRows()[index].locales;
}
