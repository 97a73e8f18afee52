#pragma once

#include "domain/Brand.h"
#include "download/IAutoDownloadItem.h"

#include <QObject>

#include <cstdint>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

// The unattended download mode: its switch, the state of a run and the result row of the model
// being processed. The members are open to the steps that drive the run; one model is processed
// at a time, so one thread at a time touches the row. It is the download engine's current item
// (IAutoDownloadItem) and the services' unattended run (IUnattendedRun).
class AutoDownload : public QObject, public IAutoDownloadItem {
    Q_OBJECT
public:
    static AutoDownload* getInstance();

    // Reads the switch "AutoDownload/AutoDownloadEnable" ("true" in any letter case) of the home
    // folder's "Applications/Vantello/configInfo.xml"; called once at start-up. A missing file
    // leaves the switch as it is; a file that does not parse or lacks the element switches it off.
    void verifyConfigInfo_AutoDownload();

    bool isAutoDownloadStarted() const override { return m_enabled && m_autoDnStarted; }
    bool isFailureRecorded() const override { return m_rowWritten; }
    void recordFailure(const std::string& fileName, const std::string& errorKind, const std::string& reason) override;
    std::string summary() const override;
    bool takeSkipFlag() override;
    void setRunFigures(int filesCount, long long totalSize, const std::string& rootUrl) override;
    void startItem(const VehicleInfo& vehicle) override;

    // Starts the row of the next model: its identifying columns, the counters zeroed, passed until
    // something fails.
    void startRow(std::string platform, std::string region, std::string model, std::string version,
                  std::string modelCode);

    // Where the brand the screens show is read; installed once at start-up.
    void setBrandSource(std::function<Brand()> source) { mBrandSource = std::move(source); }
    // Two-letter code of the brand the screens show ("LM", "TV", "CV"; empty for none or before a
    // source is installed).
    std::string getNowBrand() const;
    // The current region and brand codes and the results file path without extension
    // ("<region>_<brand>_DN_INFO" in the home folder's "Applications/Vantello/auto_dn").
    void getRegionBrandFileName(std::string& fileName, std::string& region, std::string& brand);
    // Stamps the current row's start time with the local time ("yyyy/MM/dd-hh:mm").
    void setStartTime();
    // Appends the current row to the results working file (".cmp"), then copies it to the ".csv".
    // A new working file starts with the identity line (the dealer id of a dealer run, else the
    // region's GUID, and the model count) and the header; every field of a row is quoted.
    void writeAutoDownInfo();
    // Deletes the working file and the ".csv" of the current region and brand.
    void removeOldAutoDownInfoFile();
    // The dealer id of a run signed in as a dealer; empty for a guest run (the GUID stands in the
    // identity line then).
    void setDealerIdentity(std::string dealerId);
    // Appends `text` to the file at `path`; a file that cannot be opened gets nothing.
    static void writeFileToStrText(const std::string& path, const std::string& text);
    // A field of a results or compare row: in double quotes, a quote inside doubled.
    static std::string quoted(std::string const& text);

    std::string m_homePath;
    std::string m_configFile;
    bool m_enabled = false;
    // The screen's region list position and its download-all option.
    int m_selectedRegionIdx = 0;
    bool m_dnAll = false;
    bool m_autoDnStarted = false;
    // The one retry of a region and brand pair that gave no vehicles is used up.
    bool m_retryWhenLoginErr = false;

    // The result row of the current model.
    std::string m_startTime;
    std::string m_region;
    std::string m_platform;
    std::string m_modelName;
    std::string m_version;
    std::string m_mCode;
    int m_filesCount = 0;
    int64_t m_totalSize = 0;
    std::string m_rootUrl;
    bool m_downloadSucc = true;
    std::string m_fileName;
    std::string m_errorKind;
    std::string m_reason;
    // A failure row has already been written for the current model.
    bool m_rowWritten = false;
    // Set before each dealer descriptor parse of the model list: that parse does not record a
    // refused descriptor (taken by takeSkipFlag).
    std::atomic<bool> m_skipDescriptorFailure{false};
    // Number of models of the current region and brand.
    int m_totCarCount = 0;

private:
    AutoDownload() = default;

    std::function<Brand()> mBrandSource;
    std::mutex mIdentityLock;
    std::string mDealerId;
};
