#pragma once

#include "core/settings/DeploymentSettings.h"
#include "core/settings/DeploymentValue.h"

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

// How long a vehicle-data upload may wait for a connection, how slow it may get and how long
// each attempt may take in all before it gives up, so that a stalled server cannot hold the
// request thread.
struct VcrmLimits {
    std::chrono::milliseconds connectTimeout{10000};
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{30};
    std::chrono::milliseconds totalTimeout{120000};
};

// One upload of a vehicle data file that a head unit left on the drive. Allowed only in Korea
// with both privacy consents; its outcome is logged and has no further effect.
class VCRM {
public:
    // The endpoint's origin (a deployment setting: https with port 8443, no trailing "/") and path.
    static constexpr DeploymentValue URL_HOST{DeploymentSettings::VCRM_HOST};
    static inline const std::string URL_PATH = "/offlinevcrm/data.do";

    // Reads the whole file now.
    VCRM(std::string filePath, std::string termCode, VcrmLimits limits = VcrmLimits());

    // Sends the file once (once more after a connection failure). Runs on the request thread.
    void doRequest();
    // Ends a running upload within about a second and keeps a queued one from starting; any thread.
    void cancel() { mCancelled = true; }
    // Appends the three protected query parameters.
    void makeParams();
    // The text before the last "."; the whole text when it has none.
    static std::string removeExtension(const std::string& path);

    std::string mContent;
    std::string mFilePath;
    std::string mTermCode;
    std::vector<std::pair<std::string, std::string>> mParams;

private:
    // The file part's name: the file's own name with ".zip" in place of its extension.
    std::string uploadFileName() const;

    VcrmLimits mLimits;
    std::atomic<bool> mCancelled{false};
};
