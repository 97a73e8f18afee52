#pragma once

#include <QString>

#include <string>

// Where the compare file's region, brand and language come from: the saved settings and the
// screens, connected by the program. Called on the GUI thread.
class ICompareSource {
public:
    virtual ~ICompareSource() = default;
    // The saved region code (the settings' Region).
    virtual std::string savedRegion() = 0;
    // The brand type the screens show: 0 LM, 1 TV, 2 CV, any other none.
    virtual int brandType() = 0;
    // The screens' language locale, such as "en_US".
    virtual std::string currentLanguage() = 0;
    // The form a language code takes in the guide links of a region.
    virtual std::string getChangedCountryLang(std::string const& language, std::string const& region) = 0;
};

// The compare CSV of the guide-link and all-vehicle tests: one row of seven values per vehicle,
// appended to "<region>_<brand>_<language>_scenario.cmp" (with its header line first) and copied
// whole to the ".csv" of the same name after every row. Used on the GUI thread while the scenario
// mode is on.
class scenarioTestCompare {
public:
    static scenarioTestCompare* getInstance();

    void setSource(ICompareSource* source) { m_source = source; }
    // At start-up: with the scenario mode on, the files go to the home folder's
    // "Applications/Vantello/test_compare"; otherwise to the current folder.
    void setStartUp(bool simulationMode);

    // The current region, brand and language codes and the file name without extension.
    void getRegionBrandLangFileName(std::string& region, std::string& brand, std::string& language,
                                    std::string& fileName);
    // Starts a fresh pair of files for the current region, brand and language.
    void initCompare();
    // Empties the row (and the codes).
    void startCompare();
    // Appends the row, every value quoted (a quote doubled), and refreshes the ".csv" file.
    void writeCompare();

    // The row, set between startCompare and writeCompare.
    std::string m_carName;
    std::string m_modelName;
    std::string m_platform;
    std::string m_mediaType;
    std::string m_formatType;
    std::string m_systemGuide;
    std::string m_platformGuide;

private:
    ICompareSource* m_source = nullptr;
    QString m_appDirPath;
    std::string m_region;
    std::string m_brand;
    std::string m_language;
};
