/*
 * Keeps the switch of the unattended download mode and turns the outcome of a model into one CSV
 * row. startItem stamps the time and clears the row, setRunFigures adds the counts, and
 * recordFailure marks the row failed and writes it at once; for a passed model the driving code
 * calls writeAutoDownInfo itself. Rows are appended to a ".cmp" working file, which is then copied
 * to a ".csv" beside it. Both names come from the current region and brand, so a change of either
 * moves later rows to another pair of files. The row members have no lock; the dealer id has its
 * own mutex.
 */
#include "qa/AutoDownload.h"

#include "catalogue/XmlFile.h"
#include "core/file/FileUtils.h"
#include "core/file/PrivateFolder.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"

#include <QCoreApplication>
#include <QDateTime>

#include <tinyxml2.h>

#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

namespace {

// The 13 column names stand in the same order as the fields in writeAutoDownInfo; a column added
// to one needs its place in the other.
const char kHeader[] = "Start Time,Region,Platform,ModelName,version,mCode,Files Count,Total Size,Download(Root) "
                       "URL,Download Succ,File Name,Error Kind,Reason\n";

} // namespace

AutoDownload* AutoDownload::getInstance()
{
    static AutoDownload instance;
    return &instance;
}

void AutoDownload::verifyConfigInfo_AutoDownload()
{
    m_homePath = FileUtils::homePath();
    m_configFile = m_homePath + "/Applications/Vantello/configInfo.xml";
    __brdebug(LOG_INFO, "verifyConfigInfo_AutoDownload", "[AUTODOWNLOAD] : Config Load: %s", m_configFile.c_str());
    if (!FileUtils::fileExists(m_configFile.c_str())) {
        __brdebug(LOG_INFO, "verifyConfigInfo_AutoDownload", "[AUTODOWNLOAD] : Config : File Not Found.");
        return;
    }
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // Cleared before parsing, so every early return below leaves the mode off, even when an
    // earlier load had switched it on.
    m_enabled = false;
    if (xmlfile::loadTrusted(document, m_configFile, "verifyConfigInfo_AutoDownload") != tinyxml2::XML_SUCCESS) return;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    const tinyxml2::XMLElement* group = root ? root->FirstChildElement("AutoDownload") : nullptr;
    const tinyxml2::XMLElement* enable = group ? group->FirstChildElement("AutoDownloadEnable") : nullptr;
    const char* text = enable ? enable->GetText() : nullptr;
    if (!text) return;
    m_enabled = QString::fromUtf8(text).toLower() == QLatin1String("true");
    if (m_enabled) std::printf("[AutoDownload] : Enable: %s\n", "true");
}

void AutoDownload::setRunFigures(int filesCount, long long totalSize, const std::string& rootUrl)
{
    m_filesCount = filesCount;
    m_totalSize = totalSize;
    m_rootUrl = rootUrl;
}

// The stamp survives startRow, which leaves m_startTime alone; code that calls startRow directly
// has to call setStartTime as well.
void AutoDownload::startItem(const VehicleInfo& vehicle)
{
    setStartTime();
    startRow(vehicle.platformCode, ApplicationContext::getInstance()->getRegion(), vehicle.deviceName,
             vehicle.swVersion, vehicle.mcode);
}

void AutoDownload::startRow(std::string platform, std::string region, std::string model, std::string version,
                            std::string modelCode)
{
    m_platform = std::move(platform);
    m_region = std::move(region);
    m_modelName = std::move(model);
    m_version = std::move(version);
    m_mCode = std::move(modelCode);
    // The figures go back to zero here, so setRunFigures has to come after the row is started.
    m_filesCount = 0;
    m_totalSize = 0;
    m_rootUrl.clear();
    m_downloadSucc = true;
    m_fileName.clear();
    m_errorKind.clear();
    m_reason.clear();
    m_rowWritten = false;
}

void AutoDownload::setDealerIdentity(std::string dealerId)
{
    std::lock_guard<std::mutex> lock(mIdentityLock);
    mDealerId = std::move(dealerId);
}

void AutoDownload::removeOldAutoDownInfoFile()
{
    std::string name, region, brand;
    getRegionBrandFileName(name, region, brand);
    FileUtils::removeFile((name + ".cmp").c_str());
    FileUtils::removeFile((name + ".csv").c_str());
}

std::string AutoDownload::getNowBrand() const
{
    if (!mBrandSource) return std::string();
    const Brand brand = mBrandSource();
    return static_cast<E_BRAND_TYPE>(brand) == BRAND_NONE ? std::string() : static_cast<std::string>(brand);
}

void AutoDownload::recordFailure(const std::string& fileName, const std::string& errorKind, const std::string& reason)
{
    // Raised until startRow lowers it, so isFailureRecorded tells callers that this model already
    // has its failure row. The flag is not tested here: a second call appends a second row.
    m_rowWritten = true;
    m_downloadSucc = false;
    m_fileName = fileName;
    m_errorKind = errorKind;
    m_reason = reason;
    writeAutoDownInfo();
}

std::string AutoDownload::summary() const
{
    return m_region + "," + getNowBrand() + "," + m_platform + "," + m_modelName;
}

// Reads and clears the flag in one atomic step, so one setting excuses one parse even if two
// threads ask together.
bool AutoDownload::takeSkipFlag()
{
    return m_skipDescriptorFailure.exchange(false);
}

void AutoDownload::getRegionBrandFileName(std::string& fileName, std::string& region, std::string& brand)
{
    std::string prefix;
    if (!QCoreApplication::applicationDirPath().isEmpty()) {
        const std::string folder = FileUtils::homePath() + "/Applications/Vantello/auto_dn";
        PrivateFolder::makeFolders(folder);
        prefix = folder + "/";
    }
    region = static_cast<std::string>(ApplicationContext::getInstance()->getRegion());
    const std::string brandCode = getNowBrand();
    // With no brand the caller's `brand` stays as passed in and still goes into the name, so
    // callers here pass empty strings. Region "KR" with brand "LM" gives "KR_LM_DN_INFO"; without
    // a brand it is "KR_DN_INFO".
    if (!brandCode.empty()) brand = brandCode;
    fileName = prefix;
    if (!region.empty()) fileName += region + "_";
    if (!brand.empty()) fileName += brand + "_";
    fileName += "DN_INFO";
}

void AutoDownload::setStartTime()
{
    m_startTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd-hh:mm")).toStdString();
}

void AutoDownload::writeAutoDownInfo()
{
    std::string name, region, brand;
    getRegionBrandFileName(name, region, brand);
    const std::string working = name + ".cmp";
    if (!FileUtils::fileExists(working.c_str())) {
        std::string identity;
        {
            // The lock covers just the copy, so the GUID lookup and the file writes run without
            // holding it.
            std::lock_guard<std::mutex> lock(mIdentityLock);
            identity = mDealerId;
        }
        if (identity.empty()) identity = ApplicationContext::getInstance()->getGUID();
        // Written once, when the working file is created: a model count or dealer id set later
        // does not reach this line until the file has been removed.
        writeFileToStrText(working, "ID :," + identity + ",ListCnt:," + std::to_string(m_totCarCount) + "\n");
        writeFileToStrText(working, kHeader);
    }
    // Every field quoted: a comma in a server text (a reason, an address) stays in its column.
    const std::vector<std::string> fields{m_startTime,
                                          region,
                                          m_platform,
                                          m_modelName,
                                          m_version,
                                          m_mCode,
                                          std::to_string(m_filesCount),
                                          std::to_string(m_totalSize),
                                          m_rootUrl,
                                          m_downloadSucc ? "pass" : "fail",
                                          m_fileName,
                                          m_errorKind,
                                          m_reason};
    std::string row;
    // An empty field still becomes two quote characters, so `row` is empty just before the first
    // field and no comma is lost after blank columns.
    for (const std::string& field : fields) row += (row.empty() ? "" : ",") + quoted(field);
    writeFileToStrText(working, row + "\n");
    FileUtils::copyFile(working.c_str(), (name + ".csv").c_str());
}

std::string AutoDownload::quoted(std::string const& text)
{
    std::string field = "\"";
    for (const char c : text) {
        // The extra quote goes in before the original one: a"b becomes "a""b".
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

void AutoDownload::writeFileToStrText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file << text;
}
