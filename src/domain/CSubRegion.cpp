/*
 * Fills the list of map areas from fixed package tables, gives each area the size of its package
 * and filters the areas by name. A reload empties the list, adds the region's rows, sorts them,
 * derives the search forms and copies in the sizes. Items and search forms are paired by index, so
 * sorting or adding has to happen before MakeRegionVector. SetFilesSizeList must have run before
 * the reload that is to show its sizes.
 */
#include "domain/CSubRegion.h"

#include "core/log/Log.h"
#include "domain/AsciiCase.h"
#include "domain/DefLanguages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kBytesToGiB = 9.313225746154785e-10; // 2^-30

// Rows `first`..`last` (counting from 1) are covered by the package `number`.
struct PackageRows {
    int first;
    int last;
    const char* number;
};

// The ranges follow each other without gap or overlap, so each row gets exactly one package.
const PackageRows kUsPackages[] = {{1, 12, "US001"},  {13, 16, "US002"}, {17, 20, "US003"},
                                   {21, 22, "US004"}, {23, 28, "US005"}, {29, 33, "US006"},
                                   {34, 39, "US007"}, {40, 41, "US008"}, {42, 52, "US009"}};

const PackageRows kEuPackages[] = {{1, 3, "EU001"},   {4, 12, "EU002"},  {13, 16, "EU003"}, {17, 24, "EU004"},
                                   {25, 37, "EU005"}, {38, 44, "EU006"}, {45, 45, "EU007"}, {46, 48, "EU008"},
                                   {49, 52, "EU009"}, {53, 56, "EU010"}};

// The display name of a text id in the loaded translation.
std::string translatedName(std::string const& textId)
{
    // The name is fixed when the row is added; after a change of translation the list has to be
    // reloaded.
    return DefLanguages::tr(textId.c_str()).toUtf8().toStdString();
}

// Adds the rows of one region: row n has the text id number n + `idOffset` and the area code
// `prefix` followed by n in three digits.
template <size_t N>
void addRows(CSubRegion& list, const char* prefix, int idOffset, const PackageRows (&packages)[N])
{
    for (const PackageRows& package : packages) {
        for (int row = package.first; row <= package.last; ++row) {
            char textId[32];
            char code[16];
            // US row 23 gives "LID_PC_20203_28", code "US023" and package "US005". The offsets
            // keep the regions apart: US rows use ids 6 to 57, EU rows 58 to 113.
            std::snprintf(textId, sizeof textId, "LID_PC_20203_%02d", row + idOffset);
            std::snprintf(code, sizeof code, "%s%03d", prefix, row);
            list.Add(translatedName(textId), package.number, code, 0);
        }
    }
}

// The leading decimal number of `text`; false when it has none.
bool leadingNumber(std::string const& text, long long& number)
{
    // strtoll leaves errno alone on success, so an old ERANGE would otherwise reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    number = std::strtoll(text.c_str(), &end, 10);
    // Text after the digits is ignored, so "12 MB" reads as 12; a number too large for long long
    // is refused.
    return end != text.c_str() && errno != ERANGE;
}

} // namespace

void CSubRegion::Init(std::string region)
{
    if (region == "US")
        SetUSAll();
    else if (region == "EU")
        SetEUAll();
    // Sorting comes before the search forms are built, because those take over the item order.
    // Init only appends, so a list already filled needs Clear first; a region other than "US" or
    // "EU" adds no rows.
    Sort(true);
    MakeRegionVector();
}

void CSubRegion::SetUSAll()
{
    addRows(*this, "US", 5, kUsPackages);
}

void CSubRegion::SetEUAll()
{
    addRows(*this, "EU", 57, kEuPackages);
}

void CSubRegion::Add(std::string name, std::string number, std::string code, double fileSize)
{
    mItems.push_back(SubRegionItem{std::move(name), std::move(number), std::move(code), fileSize});
}

void CSubRegion::Sort(bool ascending)
{
    std::stable_sort(mItems.begin(), mItems.end(), [ascending](SubRegionItem const& a, SubRegionItem const& b) {
        // The operands are swapped for descending order, not the result negated, since equal names
        // must compare false both ways. Names compare byte by byte in UTF-8.
        return ascending ? a.name < b.name : b.name < a.name;
    });
}

void CSubRegion::MakeRegionVector()
{
    for (const SubRegionItem& item : mItems)
        mSearchNames.push_back(searchForm(item.name));
}

void CSubRegion::Clear()
{
    // The package sizes stay, which lets ReloadAllList apply them again to the new items.
    mItems.clear();
    mSearchNames.clear();
}

void CSubRegion::ReloadAllList(std::string region)
{
    Clear();
    Init(std::move(region));
    SetFileSizeItem();
}

void CSubRegion::SetFilesSizeList(std::vector<Record> const& records)
{
    // Each call replaces the sizes of the one before; items change only at the next
    // SetFileSizeItem.
    mFileSizes.clear();
    for (const Record& record : records) {
        const std::string* sizeText = nullptr;
        const std::string* package = nullptr;
        for (const auto& pair : record) {
            if (pair.first == "AG_FILESIZE")
                sizeText = &pair.second;
            else if (pair.first == "AG_SUB_REGION")
                package = &pair.second;
        }
        if (!sizeText || !package) continue;
        long long bytes = 0;
        if (!leadingNumber(*sizeText, bytes)) {
            __brdebug(LOG_WARN, "SetFilesSizeList", "[SUBREGION][FILESIZE] %s: size '%s' is not a number, skipped",
                      package->c_str(), sizeText->c_str());
            continue;
        }
        // 3221225472 bytes become 3.0.
        mFileSizes.emplace_back(*package, static_cast<double>(bytes) * kBytesToGiB);
    }
}

void CSubRegion::SetFileSizeItem()
{
    for (SubRegionItem& item : mItems) {
        // All areas of a package get its full size. If a package is listed twice the last size
        // wins, and an area without a match keeps the size it had.
        for (const auto& size : mFileSizes)
            if (size.first == item.number) item.fileSize = size.second;
    }
}

std::vector<SubRegionItem> CSubRegion::CreateList(std::string filter)
{
    mFilterItems.clear();
    if (filter.empty()) {
        mFilterItems = mItems;
        return mFilterItems;
    }
    // Case, spaces and dots do not count: "w Y" becomes "wy" and finds "New York". A filter of
    // only spaces and dots becomes empty here and matches every item.
    const std::string wanted = searchForm(filter);
    for (size_t i = 0; i < mSearchNames.size() && i < mItems.size(); ++i)
        if (mSearchNames[i].find(wanted) != std::string::npos) mFilterItems.push_back(mItems[i]);
    return mFilterItems;
}

std::string CSubRegion::RemoveWhitesSpace(std::string text)
{
    // Only spaces and dots go; tabs and other white space stay.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '.'; }), text.end());
    return text;
}

std::string CSubRegion::ToLower(std::string text)
{
    return domain::asciiLower(std::move(text));
}

std::string CSubRegion::GetMapName(std::string name)
{
    // "US023" gives "img_map_us023.png".
    return name.empty() ? std::string() : "img_map_" + ToLower(std::move(name)) + ".png";
}

std::string CSubRegion::searchForm(std::string const& text)
{
    return RemoveWhitesSpace(ToLower(text));
}
