// The run's timing stamps, the download statistics report built from them and the upload of
// the vehicle-data files of the selected drive.
#include "managers/update/UpdateManager.h"

#include "catalogue/INFFileData.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "platform/IUpdatePlatform.h"
#include "managers/update/IUpdatePages.h"
#include "managers/update/IUpdateScreen.h"
#include "server/VCRM.h"
#include "server/errorlog/ErrorLog.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Keeps the run's time stamps and builds from them the speed and duration texts that
// requestDownloadCheck sends with the vehicle's data; requestToSendVCRM separately sends the
// version files of the selected drive. The start stamp opens the run, the first unpack progress
// closes the download span, and the complete-all stamp closes the whole span. The stamps are
// guarded by mLock and copied out before other methods are called, because several of those lock
// it too.
constexpr int InDealerSop = 5;
constexpr long long KB_PER_MB = 1024;
constexpr long long MAX_KB_TEXT = 1000;

// Whole seconds from `from` to `to`, truncated.
long long secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return static_cast<long long>(std::chrono::duration<double>(to - from).count());
}

} // namespace

// Also re-arms the download stamp; without the reset, setCompleteDownloadCrateAtTime would keep
// the time of the previous run.
void UpdateManager::setStartDownloadCrateAtTime()
{
    std::lock_guard<std::mutex> lock(mLock);
    mStartTime = mTimings.clock();
    mDownloadCompleteStamped = false;
}

// The first call after a start wins. onDownloadState calls this on each unpack progress, and
// without the flag the download span would grow with the unpacking.
void UpdateManager::setCompleteDownloadCrateAtTime()
{
    std::lock_guard<std::mutex> lock(mLock);
    if (mDownloadCompleteStamped) return;
    mDownloadCompleteStamped = true;
    mDownloadCompleteTime = mTimings.clock();
}

// Unlike the download stamp, the last call wins: the start of copying replaces the time set at the
// end of unpacking.
void UpdateManager::setCompleteAllCreateAtTime()
{
    std::lock_guard<std::mutex> lock(mLock);
    mCompleteAllTime = mTimings.clock();
}

std::string UpdateManager::getDownloadStartTimeText() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mDownloadStartTimeText;
}

// Integer arithmetic throughout: 10485760 bytes in 20 s are 10240 KB, thus "512KB/s". Up to 1000
// the text stays in KB; 1001 would divide to 0 MB, so the lower bound of 1 makes it "1MB/s". A
// span of zero or less gives "0MB/s" and avoids the division.
std::string UpdateManager::downloadSpeedText(long long bytes, long long seconds)
{
    if (seconds <= 0) return "0MB/s";
    const long long kbps = (bytes / 1024) / seconds;
    if (kbps <= MAX_KB_TEXT) return std::to_string(kbps) + "KB/s";
    return std::to_string(std::max(1LL, kbps / KB_PER_MB)) + "MB/s";
}

// Hours are not wrapped at a day: 3725 s gives "01:02:05" and 360000 s gives "100:00:00". The
// value must not be negative; getCompleteDownloadInfo clamps it first.
std::string UpdateManager::durationText(long long seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
    return text;
}

// Covers the span from the start to the first unpack progress. A completion stamp older than the
// start gives a negative span and so "0MB/s".
std::string UpdateManager::getCompleteDownloadSpeed()
{
    long long seconds = 0;
    {
        std::lock_guard<std::mutex> lock(mLock);
        seconds = secondsBetween(mStartTime, mDownloadCompleteTime);
    }
    const long long bytes = mPlatform.getDownloadReceivedTotalBytes();
    if (seconds <= 0) {
        __brdebug(LOG_INFO, __func__,
                  "[DOWNLOAD][CPMPLETE][SPEED] totalSecond <= 0, downloadSpeed [0], totalSecond [0], "
                  "totalRecevedByte [%lld]",
                  bytes);
        return "0MB/s";
    }
    const std::string speed = downloadSpeedText(bytes, seconds);
    __brdebug(LOG_INFO, __func__,
              "[DOWNLOAD][CPMPLETE][SPEED] downloadSpeed [%s], totalSecond [%lld], totalRecevedByte [%lld]",
              speed.c_str(), seconds, bytes);
    return speed;
}

// Gives a text such as "MAC,Y,512KB/s,00:01:40", where Y means a drive index above 0. The speed
// covers the download alone, the duration runs on to the complete-all stamp. With `zero` set, the
// fixed figures "0MB/s,0:0:0" are used and no speed is calculated.
std::string UpdateManager::getCompleteDownloadInfo(bool zero)
{
    long long seconds = 0;
    {
        std::lock_guard<std::mutex> lock(mLock);
        seconds = secondsBetween(mStartTime, mCompleteAllTime);
    }
    const std::string head = std::string("MAC,") + (mScreen.getSelectedDiskIndex() > 0 ? "Y" : "N") + ",";
    const std::string info =
        zero ? head + "0MB/s,0:0:0" : head + getCompleteDownloadSpeed() + "," + durationText(std::max(0LL, seconds));
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][COMPLETE][INFO][CHECK] [%s]", info.c_str());
    return info;
}

// In batch mode the record comes from the stored dealer data, otherwise from the selected vehicle.
// `isRequest` decides on sending, except in the individual mode with a login type other than
// InDealerSop; `flag` merely selects the number of the usage record.
void UpdateManager::requestDownloadCheck(bool flag, bool isRequest)
{
    const int dealerMode = mPages.getDealerModeJoin();
    DownloadCheckInfo record;
    if (dealerMode == DM_Batch) {
        record = mDealerCheckInfo;
    } else {
        const VehicleInfo vehicle = mScreen.getSelectedVehicle();
        record.brand = vehicle.brand;
        // The English name is used unless it is empty or checkKOR accepts the device name.
        record.carName = vehicle.deviceNameEng.empty() || mScreen.checkKOR(QString::fromStdString(vehicle.deviceName))
                             ? vehicle.deviceName
                             : vehicle.deviceNameEng;
        record.commonInfoName = vehicle.commonInfoName;
        record.mcode = vehicle.mcode;
        record.userAuth = vehicle.userAuth;
        record.downloadCode = vehicle.infDownloadPath;
    }
    record.downloadStartTime = getDownloadStartTimeText();
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][CHECK][DEVICE] deviceName[%s], isRequest[%d]",
              record.carName.c_str(), isRequest ? 1 : 0);
    // Here isRequest has no effect: the check is sent if a drive is selected, and with zero
    // figures.
    if (dealerMode == DM_Individual && mScreen.getLoginType() != InDealerSop) {
        if (mScreen.getSelectedDiskIndex() > 0) {
            record.downloadContents = getCompleteDownloadInfo(true);
            mPlatform.requestDownloadCheck(record);
        }
    } else if (isRequest) {
        record.downloadContents = getCompleteDownloadInfo(false);
        mPlatform.requestDownloadCheck(record);
    }
    // Added even when no check was sent above.
    errorlog::ErrorLog usage(0, flag ? 13 : 12);
    usage.addArgument(errorlog::_ProductName(record.carName));
    addRecord(usage);
}

// The codes do not follow the order of the keys: 3 gives "01" and 2 gives "06". A number outside
// the table gives an empty text.
std::string UpdateManager::vcrmTermCode(int platformCode)
{
    static const std::map<int, std::string> TERM_CODES = {{2, "06"},  {3, "01"},  {4, "02"}, {5, "03"},
                                                          {6, "08"},  {7, "04"},  {8, "09"}, {9, "07"},
                                                          {10, "05"}, {11, "10"}, {12, "11"}};
    const auto found = TERM_CODES.find(platformCode);
    return found == TERM_CODES.end() ? std::string() : found->second;
}

// Sends each listed file of the first selected drive with the vehicle's term code, then adds one
// record for the whole group. The record follows the requests and says nothing about their
// outcome.
void UpdateManager::requestToSendVCRM()
{
    const VehicleInfo vehicle = mScreen.getSelectedVehicle();
    const StorageDeviceList drives = mScreen.getSelectDiskInfo();
    if (drives.empty()) {
        __brdebug(LOG_ERROR, __func__, "[REQUEST][VCRM][SEND][ERROR] no drive selected");
        return;
    }
    const std::string folder = drives.front().second.volumePath + "/Data/Common/Configuration";
    std::vector<std::string> names;
    FileUtils::requestGetAAAVersionFileList(folder, names);
    __brdebug(LOG_INFO, __func__, "[REQUEST][VCRM][SEND]");
    // Text that doesn't start with a number parses as 0, which is not in the table, so the files
    // are then sent with an empty term code.
    const int platform = static_cast<int>(std::strtol(vehicle.platformCode.c_str(), nullptr, 10));
    const std::string termCode = vcrmTermCode(platform);
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        INFFileData::replaceAll(path, "//", "/");
        __brdebug(LOG_DEBUG, __func__, "[REQUEST][VCRM][SEND] VCRM - platform: %d, termCode: %s", platform,
                  termCode.c_str());
        mPlatform.requestToSendVCRM(path, termCode);
    }
    // Without files nothing was sent, so no record is added.
    if (names.empty()) return;
    errorlog::ErrorLog record(0, 8);
    record.addArgument(errorlog::_DeviceName(vehicle.deviceName))
        .addArgument(errorlog::_FilePath(VCRM::URL_HOST.value() + VCRM::URL_PATH));
    addRecord(record);
}
