#pragma once

#include <string>
#include <utility>
#include <vector>

// One choosable map area: a US state or territory, or a European country.
struct SubRegionItem {
    std::string name;    // translated display name, UTF-8
    std::string number;  // code of the map package that covers the area, e.g. "US005"
    std::string code;    // the area's own code, e.g. "US023"
    double fileSize = 0; // size of the covering package in units of 2^30 bytes
};

// The map sub-regions of the current region ("US" and "EU" have them) with their package sizes
// and a search over their names. Not locked: its owners keep calls from overlapping.
class CSubRegion {
public:
    // One map-file record of a download descriptor: its (key, value) pairs in order.
    using Record = std::vector<std::pair<std::string, std::string>>;

    void Init(std::string region);
    void SetUSAll();
    void SetEUAll();
    void Add(std::string name, std::string number, std::string code, double fileSize);
    void Sort(bool ascending);
    void MakeRegionVector();
    void Clear();
    void ReloadAllList(std::string region);

    void SetFilesSizeList(std::vector<Record> const& records);
    void SetFileSizeItem();

    // The items whose search form contains the filter's search form; all items for an empty filter.
    std::vector<SubRegionItem> CreateList(std::string filter);
    std::vector<SubRegionItem> GetRegion() const { return mItems; }
    std::vector<SubRegionItem> GetFilterRegion() const { return mFilterItems; }

    static std::string RemoveWhitesSpace(std::string text);
    static std::string ToLower(std::string text);
    static std::string GetMapName(std::string name);

private:
    static std::string searchForm(std::string const& text);

    std::vector<SubRegionItem> mItems;
    std::vector<std::string> mSearchNames;
    std::vector<SubRegionItem> mFilterItems;
    std::vector<std::pair<std::string, double>> mFileSizes;
};
