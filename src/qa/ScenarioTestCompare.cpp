/*
 * Collects the values of one vehicle and writes them as a CSV row to a file named after region,
 * brand and language. initCompare() removes the files of the current name, startCompare() empties
 * the values, and writeCompare() adds the row to a ".cmp" file and copies that to ".csv".
 */
#include "qa/ScenarioTestCompare.h"

#include "core/file/FileUtils.h"
#include "core/file/PrivateFolder.h"
#include "qa/AutoDownload.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>

namespace {

// The columns have to stay in the order of the value list in writeCompare().
const char kHeader[] = "CarName,ModelName,Platform,MediaType,FormatType,SystemGuide,PlatformGuide\n";

} // namespace

scenarioTestCompare* scenarioTestCompare::getInstance()
{
    static scenarioTestCompare* instance = new scenarioTestCompare();
    return instance;
}

void scenarioTestCompare::setStartUp(bool simulationMode)
{
    // Only whether this is empty matters later: it decides if the files go into the test folder.
    m_appDirPath = simulationMode ? QCoreApplication::applicationDirPath() : QString();
}

void scenarioTestCompare::getRegionBrandLangFileName(std::string& region, std::string& brand, std::string& language,
                                                     std::string& fileName)
{
    std::string prefix;
    if (!m_appDirPath.isEmpty()) {
        const std::string folder = FileUtils::homePath() + "/Applications/Vantello/test_compare";
        PrivateFolder::makeFolders(folder);
        prefix = folder + "/";
    }
    // Without a source the three strings keep what the caller passed in.
    if (m_source) {
        region = m_source->savedRegion();
        switch (m_source->brandType()) {
        case 0: brand = "LM"; break;
        case 1: brand = "TV"; break;
        case 2: brand = "CV"; break;
        default: break;
        }
        std::string code = m_source->currentLanguage();
        // Without '_' find() gives npos, and the minimum keeps the whole code. "en_US" becomes
        // "en", then "EN".
        code.resize(std::min(code.find('_'), code.size()));
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        language = m_source->getChangedCountryLang(code, region);
    }
    fileName = prefix;
    // Empty parts leave no underscore: "EU", "LM", "EN" give "EU_LM_EN_scenario", all empty just
    // "scenario".
    for (std::string const* part : {&region, &brand, &language})
        if (!part->empty()) fileName += *part + "_";
    fileName += "scenario";
}

void scenarioTestCompare::initCompare()
{
    std::string name;
    getRegionBrandLangFileName(m_region, m_brand, m_language, name);
    FileUtils::removeFile((name + ".cmp").c_str());
    FileUtils::removeFile((name + ".csv").c_str());
}

void scenarioTestCompare::startCompare()
{
    for (std::string* member : {&m_region, &m_brand, &m_language, &m_carName, &m_modelName, &m_platform, &m_mediaType,
                                &m_formatType, &m_systemGuide, &m_platformGuide})
        member->clear();
}

void scenarioTestCompare::writeCompare()
{
    std::string name;
    getRegionBrandLangFileName(m_region, m_brand, m_language, name);
    const std::string working = name + ".cmp";
    // The header goes in only when the file is new, ahead of its first row.
    if (!FileUtils::fileExists(working.c_str())) AutoDownload::writeFileToStrText(working, kHeader);
    std::string row;
    for (std::string const* value :
         {&m_carName, &m_modelName, &m_platform, &m_mediaType, &m_formatType, &m_systemGuide, &m_platformGuide})
        row += (row.empty() ? "" : ",") + AutoDownload::quoted(*value);
    AutoDownload::writeFileToStrText(working, row + "\n");
    // Copied last, so that the ".csv" includes the row just written.
    FileUtils::copyFile(working.c_str(), (name + ".csv").c_str());
}
