// Checks of what an earlier download left in the download folder against the current descriptor
// and the vehicle's .ver state file, and the preparation of a run: its drive, the descriptors'
// lists and .ver files brought in line with the user's choice and an earlier download, and the
// jobs built by the archive status check.
#include "download/ResumePlanner.h"
#include "catalogue/CopyFileInfo.h"
#include "catalogue/DescriptorKeys.h"
#include "catalogue/DoubleCompressedTable.h"
#include "catalogue/LineReader.h"
#include "catalogue/PathRule.h"
#include "catalogue/VehicleFolder.h"
#include "catalogue/VerFileLayout.h"
#include "catalogue/VersionFileControl.h"
#include "core/file/FilePtr.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "domain/AsciiCase.h"
#include "download/DescriptorClient.h"
#include "download/DownloadCollaborators.h"
#include "download/IAutoDownloadItem.h"
#include "download/ICopyEngine.h"
#include "download/IVehicleMatcher.h"
#include "download/InternetService.h"
#include "download/OnlineMapVerRewrite.h"
#include "download/RunState.h"
#include "storage/ICopyListener.h"
#include "storage/Zminizip.h"
#include "storage/drives/IDriveQueries.h"
#include <QByteArray>

#include <fcntl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

std::string logPath(const std::string& path)
{
    return logtext::lastFileName(path);
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Overwrites the flag character at `offset` of the open .ver file.
bool writeFlag(std::FILE* file, long long offset, char flag)
{
    // One byte replaces one byte, so line lengths and all flag offsets gathered earlier stay
    // valid. The flush makes a write error show up here instead of at a later close.
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && std::fputc(flag, file) != EOF &&
           std::fflush(file) == 0;
}

// Compares the file lines of an opened .ver file with the descriptor's all list (the header is
// read already); logs the first difference.
bool filesMatch(INFFileData& descriptor, LineReader& reader, const std::string& shortPath, bool online)
{
    // The items are path, name, version, CRC, size, for an online map also region and sub-region,
    // and last the done flag. The flag is not compared, so a half-finished download can match too.
    const size_t expected = online ? 8 : 6;
    const int records = static_cast<int>(descriptor.getVectorDownloadInfo().size());
    const char* function = "checkDownloadArchiveLast";
    // The descriptor's records set the number of lines compared. Lines after them, such as the
    // blocks of unpacked files, are not looked at.
    for (int i = 0; i < records; ++i) {
        std::string line;
        reader.next(line);
        const std::vector<std::string> items = verfile::splitItems(line);
        const int number = i + 2;
        if (items.size() != expected) {
            __brdebug(LOG_INFO, function,
                      "[DOWNLOAD][VER][FILE][CHECK][ERROR] verFilePath(%s) line(%d) format error: %d, %s",
                      shortPath.c_str(), number, static_cast<int>(items.size()), line.c_str());
            return false;
        }
        // Logs and returns true on a difference. The callers join the checks with ||, so the first
        // difference ends the comparison and only that one is logged.
        auto differs = [&](const char* what, const std::string& verFile, const std::string& inf,
                           const char* tag = "[DOWNLOAD][VER][FILE][CHECK][ERROR]") {
            if (verFile == inf) return false;
            __brdebug(LOG_INFO, function, "%s verFilePath(%s) line(%d) diff %s, verFile: %s, inf: %s", tag,
                      shortPath.c_str(), number, what, verFile.c_str(), inf.c_str());
            return true;
        };
        std::string destination = descriptor.extractValue(descriptor.getDestPath(i), 1);
        // The .ver file has no slash at either end of the folder: "CAR/map" there, with "/" put in
        // front, must equal "/CAR/map/" here once its last separator is gone. A lone "/" is kept.
        if (destination.size() >= 2 && isSeparator(destination.back())) destination.pop_back();
        if (differs("path", "/" + FileUtils::toUnixPathSeparators(items[0]), destination) ||
            differs("name", items[1], descriptor.getAgFileName(i)) ||
            differs("version", items[2], std::to_string(descriptor.getAgVersion(i))) ||
            differs("crc", items[3], std::to_string(descriptor.getAgFileCRC(i))) ||
            differs("size", items[4], std::to_string(descriptor.getAgFileSize(i))))
            return false;
        const char* onlineTag = "[DOWNLOAD][VER][ONLINE][FILE][CHECK][ERROR]";
        if (online && (differs("region", domain::asciiUpper(items[5]), descriptor.getAgRegion(i), onlineTag) ||
                       differs("subRegion", domain::asciiUpper(items[6]), descriptor.getAgSubRegion(i), onlineTag)))
            return false;
    }
    return true;
}

// A key may occur more than once in a record; one pair with the wanted value is enough, while
// firstValue looks at the first pair only.
bool holdsPair(INFFileData::Record const& record, std::string const& key, std::string const& value)
{
    return std::any_of(record.begin(), record.end(),
                       [&](INFFileData::Pair const& pair) { return pair.first == key && pair.second == value; });
}

// The value of the first pair with `key`, empty when there is none.
std::string firstValue(INFFileData::Record const& record, std::string const& key)
{
    const auto pair = std::find_if(record.begin(), record.end(),
                                   [&](INFFileData::Pair const& candidate) { return candidate.first == key; });
    return pair == record.end() ? std::string() : pair->second;
}

// In these two regions a run takes the map record of one sub-region, elsewhere all map records.
// The comparison is case-sensitive.
bool isEuropeOrUs(std::string const& region)
{
    return region == "EU" || region == "US";
}

// A shared name, so that innerArchiveContent logs under the check it belongs to.
const char* const STATUS_FUNCTION = "checkDownloadArchiveStatus";

// Joined pieces may each bring a slash. Meant for file paths and the path part of an address only,
// since a whole URL would lose the "//" after its scheme.
std::string folded(std::string path)
{
    return INFFileData::replaceAll(path, "//", "/");
}

// The URL form of a text: every byte but letters, digits, "-", ".", "_" and "~" as "%XX".
std::string escaped(std::string const& text)
{
    // A slash is escaped as well: "map/a b" becomes "map%2Fa%20b".
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

// The escaped folder of record `index` on the download host: ROOT_URL and FILEINFO_PATH joined.
std::string hostFolder(INFFileData const& data, int index)
{
    std::string base = data.getRootURL();
    // The longer run must go first. If ":///" were replaced first, ":////" would shrink to ":///"
    // and one slash too many would remain.
    INFFileData::replaceAll(base, ":////", "://");
    INFFileData::replaceAll(base, ":///", "://");
    const std::string path = folded(data.getFileInfoPath(index));
    // Exactly one separator stands between the two parts. "root/" and "/a/" give "root%2Fa%2F",
    // where the path's own slash serves in escaped form; "root" and "a/" give "root/a%2F", where a
    // plain slash is added.
    if (!path.empty() && path.front() == '/') {
        if (!base.empty() && base.back() == '/') base.pop_back();
    } else if (base.empty() || base.back() != '/') {
        base += '/';
    }
    return base + escaped(path);
}

// The uncompressed size of the inner archive an earlier run's first pass left at `path`; -1 when
// there is none. One of another size than the package's, or that cannot be read, is not what the
// first pass made (it takes its name only once complete and checked): it goes, and the parts are
// fetched and unpacked again.
long long innerArchiveContent(const std::string& downloadFolder, const std::string& path, long long packageSize,
                              bool tolerateEntryCount)
{
    if (!FileUtils::fileExists(path.c_str())) return -1;
    const long long size = FileUtils::getStatSize(path.c_str());
    // The archive is opened only when its size is right. A wrong size and an archive that cannot
    // be read both end as -1 and take the removal below, while an archive with an uncompressed
    // size of 0 is still usable.
    const long long content = size == packageSize ? Zminizip::getUncompressedSize(path, tolerateEntryCount) : -1;
    if (content >= 0) return content;
    __brdebug(LOG_ERROR, STATUS_FUNCTION,
              "[DOWNLOAD][FILE][VER][DOUBLE][ERROR] %s: %lld bytes of %lld, not usable, removed", logPath(path).c_str(),
              size, packageSize);
    nofollow::removeFile(downloadFolder, path);
    return -1;
}

} // namespace

ResumePlanner::ResumePlanner(DescriptorClient& descriptors, RunState& run, DownloadCollaborators const& collaborators,
                             DownloadTiming timing)
    : mDescriptors(descriptors), mRun(run), mCollaborators(collaborators), mTiming(timing)
{
}

// Compares map version, software version and model code of the header with the descriptor and the
// vehicle, then the file lines. The header checks go on after a difference so that the log names
// each one, and `result` never turns back to true once one has failed. It says whether the file
// describes the same download, not whether that download is finished.
bool ResumePlanner::checkDownloadArchiveLast(INFFileData& descriptor, std::string& verFilePath)
{
    const std::string shortPath = logPath(verFilePath);
    if (!FileUtils::fileExists(verFilePath.c_str())) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][VER][FILE][CHECK][ERROR] %s not exist", shortPath.c_str());
        return false;
    }
    const DescriptorChoices choices = descriptor.choices();
    const bool online = choices.supportOnlineMap;
    bool result = false;
    LineReader reader(verFilePath);
    if (!reader.isOpen()) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][VER][FILE][CHECK][OPEN][ERROR] verFileStream not opened: %s",
                  shortPath.c_str());
    } else {
        std::string header;
        reader.next(header);
        VersionFileControl version;
        version.setVersionFileControl(verfile::splitItems(header), {std::string()});
        const VehicleInfo& vehicle = descriptor.getVehicleInfo();
        result = true;
        if (version.getMapVersion() != descriptor.getUpdateVersion()) {
            __brdebug(LOG_INFO, __func__,
                      "[DOWNLOAD][VER][FILE][CHECK][WARNING] verFilePath(%s) diff map version, ver: %s, inf: %s",
                      shortPath.c_str(), version.getMapVersion().c_str(), descriptor.getUpdateVersion().c_str());
            result = false;
        }
        // An online-map run without software leaves the vehicle's software as it is, so the
        // version in the header does not matter then.
        if (!online || choices.downloadSW) {
            const std::vector<std::string> versions = verfile::splitItems(vehicle.swVersion);
            // The vehicle may list several software versions; the header has to name one of them.
            if (std::find(versions.begin(), versions.end(), version.getSoftwareVersion()) == versions.end()) {
                __brdebug(LOG_INFO, __func__,
                          "[DOWNLOAD][VER][FILE][CHECK][WARNING] verFilePath(%s) diff sw version, verFile: %s, inf: %s",
                          shortPath.c_str(), version.getSoftwareVersion().c_str(), vehicle.swVersion.c_str());
                result = false;
            }
        }
        if (version.getModelCode() != vehicle.mcode) {
            __brdebug(LOG_INFO, __func__,
                      "[DOWNLOAD][VER][FILE][CHECK][WARNING] verFilePath(%s) diff model code, verFile: %s, inf: %s",
                      shortPath.c_str(), version.getModelCode().c_str(), vehicle.mcode.c_str());
            // The costly line comparison runs only when the whole header agreed. With an empty
            // descriptor list the header alone decides.
            result = false;
        } else if (result && !descriptor.getVectorDownloadInfo().empty()) {
            result = filesMatch(descriptor, reader, shortPath, online);
        }
        // A file that could not be read to its end describes nothing.
        if (reader.failed()) {
            __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][VER][FILE][CHECK][ERROR] %s not read", shortPath.c_str());
            result = false;
        }
    }
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][VER][FILE][CHECK] verFilePath: %s, result(%s)", shortPath.c_str(),
              result ? "true" : "false");
    return result;
}

// True when the vehicle rule, if there is one, and the content check both accept the .ver file. A
// header that cannot be read gives false, and false makes removeOldDownladedData delete the
// vehicle folder, so that caller rules out an unreadable file beforehand.
bool ResumePlanner::doDownloadedMapVersionMatching(INFFileData& descriptor, std::string& downloadDir)
{
    std::string verFilePath = descriptor.vehicleFolder(downloadDir).verFile();
    VersionFileControl version;
    if (version.fileVerRead(verFilePath) == 0) return false;
    const std::vector<VehicleInfo> vehicles{descriptor.getVehicleInfo()};
    VehicleInfo matched;
    // Without the vehicle manager's rule only the content check below decides.
    const bool vehicleMatches =
        !mCollaborators.vehicleMatcher ||
        mCollaborators.vehicleMatcher->getMatchingVehicleInfoWithVersion(matched, version, vehicles);
    const bool result = vehicleMatches && checkDownloadArchiveLast(descriptor, verFilePath);
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][FILE][MAP][VERSION][MATCH][CHECK] %s(%s) is %s with latest version %s",
              logPath(verFilePath).c_str(), version.getSoftwareVersion().c_str(), result ? "matched" : "not matched",
              descriptor.getVehicleInfo().swVersion.c_str());
    return result;
}

void ResumePlanner::removeOldDownladedData(INFFileData& descriptor, std::string& downloadDir)
{
    const std::string verFilePath = descriptor.vehicleFolder(downloadDir).verFile();
    // Without a .ver file nothing shows what the folder holds, so it is left alone.
    if (!FileUtils::fileExists(verFilePath.c_str())) return;
    // A state file that cannot be read does not show the download to be outdated: it stays.
    if (verfile::isUnreadable(verFilePath)) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][FILE][REMOVE][OLD][DATA][ERROR] %s cannot be read: nothing removed",
                  logPath(verFilePath).c_str());
        return;
    }
    // Reached only with a readable file. The match also fails for a file it cannot read, so
    // without the test above a read error would count as outdated and cost the whole download.
    if (doDownloadedMapVersionMatching(descriptor, downloadDir)) return;
    const VehicleFolder vehicleDir = descriptor.vehicleFolder(downloadDir);
    // Whatever the vehicle's name, only a folder below the download folder goes.
    if (!vehicleDir.liesInRoot(__func__)) return;
    // Takes finished files and the .ver file along. planRun creates both folder and .ver file
    // afterwards, so this must not run later than that.
    vehicleDir.remove();
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][FILE][REMOVE][OLD][DATA] vehicleDirPath(%s) is removed",
              logPath(vehicleDir.path()).c_str());
}

// Looks for files that the .ver file marks as done but that are gone, and sets their flags back to
// '0' so that they are fetched again. Only existence is tested here; checkStorageMapData compares
// sizes. Returns false when a file is missing or the .ver file cannot be read.
bool ResumePlanner::verifyVerfile(INFFileData& descriptor)
{
    const std::string folder = mDescriptors.getDownloadSavePath();
    const std::string verFilePath = descriptor.vehicleFolder(folder).verFile();
    const std::string shortPath = logPath(verFilePath);
    if (!FileUtils::fileExists(verFilePath.c_str())) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][FILE][VER][VERIFY][WARNING] verFile(%s) NotExist", shortPath.c_str());
        return false;
    }
    LineReader reader(verFilePath);
    if (!reader.isOpen()) {
        // A state file that cannot be read vouches for nothing.
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][FILE][VER][OPEN][ERROR] file(%s) open fail %s", shortPath.c_str(),
                  "is not opened");
        return false;
    }
    const int records = static_cast<int>(descriptor.getVectorDownloadInfo().size());
    // Collected first and written back after the loop, so the file does not change while the
    // reader is still going through it.
    std::vector<std::pair<std::string, std::string>> missing;
    bool result = true;
    std::string line;
    reader.next(line);
    // Line and record are paired by position. The first empty line ends the loop, because the
    // lines after it can belong to unpacked files that have no record in the descriptor.
    for (int i = 0; reader.next(line) && !line.empty(); ++i) {
        if (i >= records) {
            __brdebug(LOG_ERROR, __func__,
                      "[DOWNLOAD][FILE][VER][VERIFY][ERROR] file(%s) lists more files than the descriptor (%d): the "
                      "rest is not checked",
                      shortPath.c_str(), records);
            break;
        }
        // The flag is the last character; the loop condition has already ruled out an empty line.
        // Files not marked as done are expected to be missing.
        if (line.back() != '1') continue;
        const std::string relative = descriptor.extractValue(descriptor.getDestPath(i), 1);
        const std::string name = FileUtils::fileName(descriptor.getAgFileName(i).c_str());
        // A double-compressed package is passed over, because its unpacked files, listed in later
        // blocks, are what gets copied to the drive.
        if (doublecompressed::isDoubleCompressedFile(name) || FileUtils::fileExists((folder + relative + "/" + name).c_str()))
            continue;
        missing.emplace_back(relative, name);
        result = false;
    }
    if (reader.failed()) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][FILE][VER][OPEN][ERROR] file(%s) open fail %s", shortPath.c_str(),
                  "read error");
        result = false;
    }
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][FILE][VER][VERIFY] not exist file Count(%d)",
              static_cast<int>(missing.size()));
    for (const auto& [relative, name] : missing)
        descriptor.setVerFileVectorFlag(folder, verfile::destinationItem(relative), name, '0');
    return result;
}

// Brings the done flags in line with the disk: '1' for a file that exists with the recorded size,
// '0' for any other. The content itself is not checked. Returns false when a listed file is
// missing or has another size, or when the .ver file cannot be opened, read to its end or closed.
bool ResumePlanner::checkStorageMapData(std::string& verFilePath)
{
    const std::string shortPath = logPath(verFilePath);
    if (!FileUtils::fileExists(verFilePath.c_str())) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][VER][FILE][STORAGE][CHECK][ERROR] %s not exist", shortPath.c_str());
        return false;
    }
    // The writer and the reader work on the same file. This is sound because each write replaces a
    // single character in a line already read. The file is neither created nor truncated, and
    // binary mode keeps offsets equal to byte positions.
    FilePtr writer = streamOf(nofollow::openFile(mDescriptors.getDownloadSavePath(), verFilePath, O_RDWR), "r+b");
    LineReader reader(verFilePath);
    if (!writer || !reader.isOpen()) {
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][VER][FILE][STORAGE][CHECK][OPEN][ERROR] verFileStream not opened: %s",
                  shortPath.c_str());
        __brdebug(LOG_INFO, __func__, "[DOWNLOAD][VER][FILE][STORAGE][MAP][CHECK] verFilePath(%s) result(false)",
                  shortPath.c_str());
        return false;
    }
    const std::string base = FileUtils::dirname(FileUtils::toUnixPathSeparators(verFilePath).c_str());
    bool failed = false;
    std::string line;
    reader.next(line);
    for (int number = 2; reader.next(line); ++number) {
        const std::vector<std::string> items = verfile::splitItems(line);
        // Only lines with six items are compared. Empty lines and the eight-item lines of an
        // online map are passed over without changing the result.
        if (items.size() != 6) {
            __brdebug(LOG_INFO, __func__,
                      "[DOWNLOAD][VER][FILE][STORAGE][CHECK][SIZE][WARNING] verFilePath(%s) getline(%d) "
                      "parsingData.size: %d, %s",
                      shortPath.c_str(), number, static_cast<int>(items.size()), line.c_str());
            continue;
        }
        // Its flag stays as it is, since its own size on disk does not decide whether its content
        // is ready.
        if (doublecompressed::isDoubleCompressedFile(items[1])) continue;
        // The line's folder below the vehicle folder, where the .ver file lies.
        std::string folder = FileUtils::toUnixPathSeparators(items[0]) + "/";
        // Cuts the vehicle's name, which `base` contains already: "CAR/map/" becomes "map/". The
        // slash added above guarantees a match even for a folder of one name, where "CAR/" becomes
        // empty.
        folder.erase(0, folder.find('/') + 1);
        INFFileData::replaceAll(folder, "//", "/");
        std::string path = base + folder + items[1];
        INFFileData::replaceAll(path, "//", "/");
        long long recorded = 0;
        // A size that is not a number counts as a difference, so the file is treated as not
        // downloaded.
        const bool sized = verfile::readDecimal(items[4], recorded);
        const long long actual = FileUtils::getStatSize(path.c_str());
        // The flag is the line's last character (a CR before the LF is not part of the line).
        const long long flagOffset = reader.lineStart() + static_cast<long long>(line.size()) - 1;
        // NUL means that the flag is right already, so nothing is written. An item that is neither
        // "0" nor "1" is left untouched as well.
        char flag = '\0';
        if (FileUtils::fileExists(path.c_str()) && sized && actual == recorded) {
            if (items[5] == "0") flag = '1';
        } else {
            __brdebug(LOG_INFO, __func__,
                      "[DOWNLOAD][VER][FILE][STORAGE][CHECK][SIZE][ERROR] verFilePath(%s) line(%d), diff size, "
                      "verFile: %lld, storage: %lld",
                      shortPath.c_str(), number, recorded, actual);
            failed = true;
            // With the flag back at '0', checkDownloadArchiveStatus, which calls this method
            // before it reads the lines, plans the file for download again.
            if (items[5] == "1") flag = '0';
        }
        if (flag != '\0' && !writeFlag(writer.get(), flagOffset, flag))
            __brdebug(LOG_ERROR, __func__,
                      "[DOWNLOAD][VER][FILE][STORAGE][CHECK][ERROR] %s flag of line %d not written", shortPath.c_str(),
                      number);
    }
    if (reader.failed()) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][VER][FILE][STORAGE][CHECK][ERROR] %s not read", shortPath.c_str());
        failed = true;
    }
    if (!closeFile(writer)) failed = true;
    __brdebug(LOG_INFO, __func__, "[DOWNLOAD][VER][FILE][STORAGE][MAP][CHECK] verFilePath(%s) result(%s)",
              shortPath.c_str(), failed ? "false" : "true");
    return !failed;
}

// Orders two records by the number in their eighth pair. at() throws for a shorter record and stoi
// for a text without a usable number; both are caught here. Without a number in `a` the result is
// false, and without one in `b`, `b` counts as 0, so only a negative `a` comes before it.
bool ResumePlanner::compareSortSpan(INFFileData::Record& a, INFFileData::Record& b)
{
    bool firstRead = false;
    int first = 0;
    try {
        first = std::stoi(INFFileData::getOnlyNum(a.at(7).second));
        firstRead = true;
        return first < std::stoi(INFFileData::getOnlyNum(b.at(7).second));
    } catch (const std::exception& e) {
        __brdebug(LOG_ERROR, __func__, "[DOWNLOAD][COMPARE][SHOT][SPAN][ERROR] index error exception: %s", e.what());
        return firstRead && first < 0;
    }
}

// checkDownloadArchiveStatus only adds to these two lists. Without this call before a new plan,
// jobs of the previous run would stay among the new ones.
void ResumePlanner::clearJobs()
{
    mDownloadFileList.clear();
    mInnerArchivesReady.clear();
}

// Tells whether the chosen drive is there. It looks up to five times and pauses before each look
// but the first, so a missing drive costs at most four pauses. On failure the copy listener, if
// there is one, gets an error state with all figures at zero.
bool ResumePlanner::findDrive(DownloadRunPlan const& plan)
{
    // An index of 0 or below means a run without a drive, which needs no drive query.
    if (plan.driveIndex <= 0) return true;
    bool present = false;
    for (int attempt = 0; attempt < 5 && !present; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(mTiming.drivePollPause);
        StorageDeviceInfo info;
        present = mCollaborators.drives->getRemovableDriveInfo(plan.drivePath, info);
    }
    if (present) return true;
    __brdebug(LOG_INFO, "requestDownloadDataInitial",
              "[DOWNLOAD][REQUEST][DATA][INIT][HDD][USB][DRIVE][ERROR] removable drive %s is not valid",
              logtext::lastFileName(plan.drivePath).c_str());
    if (mCollaborators.copyListener)
        mCollaborators.copyListener->onFileCopyState(FileCopyStateError, 0, 0, 0, 0, 0, 0, std::string());
    return false;
}

// Takes the descriptors one after another through the same steps: choices, file list, earlier
// download, folder and .ver file, status check. The order matters, as the earlier download may be
// deleted before the folder is made, and the status check needs the finished .ver file. Returning
// false ends the run with `refusal` filled, while a vehicle folder outside the download folder
// only skips that descriptor.
bool ResumePlanner::planRun(DownloadRunPlan const& plan, UpdateError& refusal)
{
    const char* function = "requestDownloadDataInitial";
    const std::string folder = mDescriptors.getDownloadSavePath();
    const std::string drivePath = plan.driveIndex > 0 ? plan.drivePath : std::string();
    mNeededSpace = 0;
    long long downloadTotal = 0;
    long long archiveTotal = 0;
    long long copyTotal = 0;
    bool copyServiceInitialized = false;
    std::string copySource;
    std::string copyVerFile;
    const DescriptorChoices& choices = plan.choices;
    for (INFFileData* data : mDescriptors.getINFFileDataList()) {
        // The run's descriptor works with the choices of its start.
        data->setChoices(choices);
        const std::string verFilePath = data->vehicleFolder(folder).verFile();
        // The state of an earlier download that cannot be read says neither what is done nor that it
        // is outdated: nothing is removed or fetched again, and the run ends with the error.
        if (verfile::isUnreadable(verFilePath)) {
            __brdebug(LOG_ERROR, function, "[DOWNLOAD][REQUEST][DATA][INIT][VER][ERROR] %s cannot be read",
                      logtext::lastFileName(verFilePath).c_str());
            refusal = UpdateError{UpdateStateDownloadError, verFilePath, "VER_FILE_READ", "", ""};
            return false;
        }
        // Must come before the earlier download is judged, because that comparison uses the list
        // put together here.
        if (choices.onlineMapVerForm()) prepareOnlineMapList(*data, plan);
        // False only when a rewrite of the .ver file failed; removing an outdated download does
        // not end the run.
        if (!reconcileEarlierDownload(*data, verFilePath)) {
            refusal = UpdateError{UpdateStateDownloadError, verFilePath, "FILE_WRITE", "", ""};
            return false;
        }

        const VehicleFolder vehicleDir = data->vehicleFolder(folder);
        // The vehicle's name comes from the server: its folder must lie in the download folder.
        if (!vehicleDir.liesInRoot(function)) continue;
        // A link in the download folder where the vehicle's folder goes is never written through:
        // the run ends on it.
        if (!vehicleDir.make() || !data->createVerFile(folder)) {
            __brdebug(LOG_ERROR, function, "[DOWNLOAD][REQUEST][DATA][INIT][VER][ERROR] %s cannot be written",
                      logtext::lastFileName(verFilePath).c_str());
            refusal = UpdateError{UpdateStateDownloadError, verFilePath, "FILE_WRITE", "", ""};
            return false;
        }
        copySource = vehicleDir.path();
        copyVerFile = verFilePath;

        if (plan.userType == AuthenticationConstants::eUserType::dealer) {
            // The version text for a dealer is the update version or, for a descriptor that is not
            // of this kind, the last "/"-separated piece of the root URL: "v12" for "maps/v12".
            if (data->isSums()) {
                data->createVerFileTxt(folder, data->getUpdateVersion());
            } else {
                const std::vector<std::string> pieces = verfile::splitItems(data->getRootURL(), '/');
                if (!pieces.empty()) data->createVerFileTxt(folder, pieces.back());
            }
        }

        checkDownloadArchiveStatus(*data, downloadTotal, archiveTotal, copyTotal, mNeededSpace, copyServiceInitialized);
        __brdebug(LOG_INFO, function,
                  "[DOWNLOAD][REQUEST][DATA][INIT][SIZE] checkDownloadArchiveStatus nDownloadTotalBytes -> %lld, "
                  "nArchiveTotalBytes  -> %lld , nCopyTotalBytes ->%lld, mNeededSpace -> %f GBytes, "
                  "copyServiceInitialized -> %s",
                  downloadTotal, archiveTotal, copyTotal, mNeededSpace, copyServiceInitialized ? "true" : "false");
    }

    mRun.downloadTotalBytes = downloadTotal;
    mRun.archiveTotalBytes = archiveTotal;
    // The status check adds up copy bytes even without a drive, so the figures are set to zero
    // here instead of being taken over.
    if (plan.driveIndex < 1) {
        mRun.copyBytes = 0;
        mRun.copyTotalBytes = 0;
    } else {
        mRun.copyTotalBytes = copyTotal;
        // The flag is already set when the check started the copy service itself or found a paused
        // copy. In both cases a second start is left out. Otherwise the service gets the total and
        // the .ver file here, provided a vehicle folder was prepared.
        if (!copyServiceInitialized && mCollaborators.copyEngine && !copySource.empty())
            mCollaborators.copyEngine->initCopyService(copySource, drivePath, copyTotal, mOneBinary, copyVerFile);
    }
    return true;
}

// Builds the list of files this run works with: software first, then maps. The .ver lines are
// later paired with it by position, so a change of this order would also change which line belongs
// to which record.
void ResumePlanner::prepareOnlineMapList(INFFileData& data, DownloadRunPlan const& plan)
{
    const std::string region = plan.choices.region;
    const std::string& subRegion = plan.subRegion;
    // Software is left out only when it is not wanted and the map is. With neither chosen, the
    // software records still go into the list.
    const bool mapOnly = !plan.choices.downloadSW && plan.downloadMap;
    const std::vector<INFFileData::Record>& maps = data.getVectorDownloadInfoMap();

    std::vector<INFFileData::Record> all;
    if (!mapOnly) all = data.getVectorDownloadInfoSw();
    if (!isEuropeOrUs(region)) {
        all.insert(all.end(), maps.begin(), maps.end());
    } else if (!subRegion.empty()) {
        // Region and sub-region must both be held by the same record, and the first such record is
        // taken. An empty sub-region or one without a record adds no map, so the list then holds
        // at most software.
        const auto chosen = std::find_if(maps.begin(), maps.end(), [&](INFFileData::Record const& record) {
            return holdsPair(record, infkey::AG_REGION, region) && holdsPair(record, infkey::AG_SUB_REGION, subRegion);
        });
        if (chosen != maps.end()) all.push_back(*chosen);
    }
    data.setVectorDownloadInfo(std::move(all));
}

bool ResumePlanner::reconcileEarlierDownload(INFFileData& data, std::string const& verFilePath)
{
    const DescriptorChoices choices = data.choices();
    INFFileData::finishVerFileRewrite(verFilePath);
    if (choices.supportOnlineMap && INFFileData::isVerFileDownloadComplted(verFilePath)) {
        std::string swVersion, mapVersion, headerFlag;
        OnlineNaviList swFiles, mapFiles, swZeroFiles, mapZeroFiles;
        INFFileData::getAgFileOnlineSwAndMapFileList(verFilePath, swVersion, mapVersion, headerFlag, swFiles, mapFiles,
                                                     swZeroFiles, mapZeroFiles);
        // Only the first record is compared, so for the two regions with sub-regions it must come
        // from the selection and not from the full map list.
        const std::vector<INFFileData::Record>& reference =
            isEuropeOrUs(choices.region) ? data.getVectorDownloadInfoSelected() : data.getVectorDownloadInfoMap();
        // Without a map record of the descriptor there is nothing to compare: the earlier
        // download is judged as a whole below.
        if (!reference.empty()) {
            // The first map line stands for the whole map. Without map lines both values are
            // empty, and the zero mapEntries then decides in chooseVerRewrite.
            const std::string verRegion = mapFiles.empty() ? std::string() : mapFiles.begin()->second.region;
            const std::string verSubRegion = mapFiles.empty() ? std::string() : mapFiles.begin()->second.subRegion;
            const std::string& vehicleSw = data.getVehicleInfo().swVersion;
            EarlierOnlineMapDownload earlier;
            earlier.softwareWanted = choices.downloadSW;
            earlier.softwareEntries = swFiles.size();
            earlier.mapEntries = mapFiles.size();
            // Only the first of several versions counts here: "1.2|1.3" is compared as "1.2".
            // Without a "|", find gives npos and substr returns the whole text.
            earlier.softwareMatches = swVersion == vehicleSw.substr(0, vehicleSw.find('|'));
            earlier.mapMatches = mapVersion == data.getUpdateVersion() &&
                                 verRegion == firstValue(reference.front(), infkey::AG_REGION) &&
                                 verSubRegion == firstValue(reference.front(), infkey::AG_SUB_REGION);
            // A chosen rewrite returns directly and skips the removal below, which would compare
            // the rewritten file as a whole and could delete the part just kept. No rewrite means
            // falling through to that check.
            if (const std::optional<VerRewrite> rewrite = chooseVerRewrite(earlier)) {
                __brdebug(LOG_INFO, __func__, "[DOWNLOAD][REQUEST][DATA][INIT][VER] %s rewritten: remain %d, copy %d",
                          logtext::lastFileName(verFilePath).c_str(), static_cast<int>(rewrite->remain),
                          static_cast<int>(rewrite->copy));
                return data.eraseAndCreateVerFileOnlineMap(rewrite->remain, rewrite->copy, verFilePath, swVersion,
                                                           mapVersion, headerFlag, swFiles, mapFiles, swZeroFiles,
                                                           mapZeroFiles);
            }
        }
    }
    std::string downloadDir = mDescriptors.getDownloadSavePath();
    removeOldDownladedData(data, downloadDir);
    return true;
}

// Credits bytes of an interrupted transfer to the job and to the run and returns how many. The
// size is kept between 0 and `largest`: with 100 expected, a file of 130 bytes counts as 100, and
// a negative size as 0.
long long ResumePlanner::countStored(DownloadFile& job, long long largest)
{
    const long long stored = std::min(std::max(0LL, FileUtils::getStatSize(job.filePath.c_str())), largest);
    if (stored <= 0) return 0;
    // The transfer takes the file up from there; until then its bytes are the run's already.
    job.receivedBytes = stored;
    mRun.downloadReceivedBytes += stored;
    return stored;
}

// Walks through the descriptor's records and the .ver lines side by side. A done record is counted
// and queued for copying, an open one becomes download jobs or, if its inner archive is there, an
// entry in mInnerArchivesReady. The output parameters are overwritten, while mRun's counters and
// the job lists are added to. Returns false when the .ver file is missing, cannot be opened or
// read to its end, or when no copy block is available; a single refused record does not change the
// result.
bool ResumePlanner::checkDownloadArchiveStatus(INFFileData& data, long long& nDownloadTotalBytes,
                                               long long& nArchiveTotalBytes, long long& nCopyTotalBytes,
                                               double& neededSpace, bool& copyServiceInitialized)
{
    const std::string savePath = mDescriptors.getDownloadSavePath();
    const VehicleFolder vehicleFolder = data.vehicleFolder(savePath);
    const std::string& vehicleName = vehicleFolder.name();
    const std::string verFilePath = vehicleFolder.verFile();
    const std::string shortPath = logPath(verFilePath);
    const DownloadRunPlan plan = mRun.plan();
    const int diskIndex = plan.driveIndex;
    const std::string drivePath = diskIndex >= 1 ? plan.drivePath : std::string();
    __brdebug(LOG_INFO, STATUS_FUNCTION, "[DOWNLOAD][UNZIP][STATE][CHECK] %s", shortPath.c_str());
    // Set before the first early return, so the caller gets zeros and no leftover figures when the
    // check gives up.
    nDownloadTotalBytes = 0;
    nArchiveTotalBytes = 0;
    nCopyTotalBytes = 0;
    neededSpace = 0.0;
    copyServiceInitialized = false;

    if (!FileUtils::fileExists(verFilePath.c_str())) {
        __brdebug(LOG_ERROR, STATUS_FUNCTION, "[DOWNLOAD][UNZIP][STATE][CHECK][ERROR] %s not exist", shortPath.c_str());
        return false;
    }
    std::string verPath = verFilePath;
    // Must run before the reader below is opened, so that the flags it reads already agree with
    // the disk. A false result needs no action here, since it shows up as open records.
    checkStorageMapData(verPath);

    std::unique_ptr<CopyBlockInfo> block;
    if (diskIndex >= 1 && mCollaborators.copyEngine) {
        if (!mCollaborators.copyEngine->statusCopyService()) {
            // A paused copy keeps its own queue: nothing is added to it.
            copyServiceInitialized = true;
        } else {
            block = mCollaborators.copyEngine->newCopyBlockInfo();
            if (!block) {
                __brdebug(LOG_ERROR, STATUS_FUNCTION, "[DOWNLOAD][UNZIP][STATE][CHECK][ERROR] copyBlockInfo is nullptr: %s",
                          shortPath.c_str());
                return false;
            }
        }
    }
    // Stands for more than the user's choice: it is false as well without a copy engine or while a
    // paused copy exists. All queuing below depends on it, so `block` is not null wherever it is
    // used.
    const bool driveChosen = block != nullptr;
    const std::string& vehicleDir = vehicleFolder.path();
    const int records = static_cast<int>(data.getVectorDownloadInfo().size());
    long long needed = 0;
    bool result = false;

    LineReader reader(verFilePath);
    if (!reader.isOpen()) {
        __brdebug(LOG_ERROR, STATUS_FUNCTION, "[DOWNLOAD][FILE][VER][STATUS][ERROR] file(%s) verFileStream not opened",
                  shortPath.c_str());
    } else {
        const bool sums = data.isSums();
        const bool zipNameExt = data.isAgZipNameExt();
        __brdebug(LOG_INFO, STATUS_FUNCTION, "[DOWNLOAD][UNZIP][STATE][CHECK][FILE] file(%s) bSums : %d,  bZipNameExt : %d",
                  shortPath.c_str(), sums ? 1 : 0, zipNameExt ? 1 : 0);
        // The positions are gathered apart and replace the old ones at once: other threads keep
        // reading and writing flags while the check runs.
        VerFlagIndex flagIndex;
        std::string line;
        // The header starts at byte 0, so the offset of its flag is its length minus one: 29 for a
        // header of 30 characters.
        if (reader.next(line)) flagIndex.setHeader(static_cast<int>(line.size()) - 1);
        if (sums) {
            __brdebug(LOG_INFO, STATUS_FUNCTION,
                      "[DOWNLOAD][UNZIP][STATE][CHECK][FILE][SUMS] file(%s) DownloadFolder_version: %s",
                      shortPath.c_str(), data.getUpdateVersion().c_str());
        } else {
            const std::vector<std::string> pieces = verfile::splitItems(data.getRootURL(), '/');
            if (!pieces.empty())
                __brdebug(LOG_DEBUG, STATUS_FUNCTION,
                          "[DOWNLOAD][UNZIP][STATE][CHECK][FILE][COMMON][VER] DownloadFolder_version: %s",
                          pieces.back().c_str());
        }

        InternetService& names = InternetService::getInstance();
        bool linesEnded = false;
        bool doubleCompressedDone = false;
        for (int i = 0; i < records; ++i) {
            // A record with no line, or an empty one, is not done; an empty line may also open
            // the block of a double-compressed package, so no further line is taken as a record.
            if (!linesEnded && (!reader.next(line) || line.empty())) {
                __brdebug(LOG_ERROR, STATUS_FUNCTION,
                          "[DOWNLOAD][FILE][VER][STATUS][ERROR] file(%s) has no line for record %d: not done",
                          shortPath.c_str(), i);
                linesEnded = true;
            }
            // Once the lines have ended, `line` holds no text for this record, so the record
            // counts as open and gets no flag position.
            const bool hasLine = !linesEnded;
            const bool done = hasLine && verfile::isDone(line, reader.terminated());

            // Below 1 the file is loaded as it is, 1 means a single archive, and a higher number
            // is the count of parts of a split archive.
            const int numSpan = data.getAgFileNumSpan(i);
            const std::string destination = data.extractValue(data.getDestPath(i), 1);
            const std::string localFolder = savePath + destination + "/";
            const std::string fileName = data.getAgFileName(i);
            const long long fileSize = data.getAgFileSize(i);
            const long long fileCrc = data.getAgFileCRC(i);
            const long long zipSize = data.getAgZIPSize(i);
            const std::string zipName = data.getAgZIPName(i);

            // Paths made from the server's texts stay in the vehicle folder and on the drive.
            std::string localFile = folded(localFolder + fileName);
            bool refused = !pathrule::isBelow(vehicleDir, localFile, STATUS_FUNCTION) ||
                           (numSpan >= 1 && !pathrule::isBelow(vehicleDir, folded(localFolder + zipName), STATUS_FUNCTION));
            std::string driveTarget;
            if (!refused && driveChosen) {
                // The destination starts with "/" and the vehicle's name, which the drive path
                // leaves out: for "/CAR/map" the first four characters go and "/map" remains. A
                // shorter text cannot be cut like that, and substr would throw on it.
                if (destination.size() < vehicleName.size() + 1) {
                    refused = true;
                } else {
                    driveTarget = folded(drivePath + destination.substr(vehicleName.size() + 1) + "/" + fileName);
                    refused = !pathrule::isBelow(drivePath, driveTarget, STATUS_FUNCTION);
                }
            }
            if (refused) {
                __brdebug(LOG_ERROR, STATUS_FUNCTION,
                          "[DOWNLOAD][FILE][VER][PATH][ERROR] record %d (%s) leaves the vehicle folder or the drive: "
                          "not downloaded, not copied",
                          i, logPath(fileName).c_str());
                // The record's line has been read already, so the following records still meet
                // their own lines. This one enters no total and gets no flag position.
                continue;
            }

            // Counted for open records as well, because they are to be copied once they are
            // loaded. Only a finished double-compressed package changes it below.
            long long copyBytes = fileSize;
            // Finished work goes into the totals and the received figures alike, so progress
            // starts where the last run ended. An archive of 60 bytes that unpacks to 100 adds 60
            // to both download figures and 100 to both unpacking figures.
            if (done) {
                if (numSpan < 1) {
                    nDownloadTotalBytes += fileSize;
                    mRun.downloadReceivedBytes += fileSize;
                } else {
                    nDownloadTotalBytes += zipSize;
                    mRun.downloadReceivedBytes += zipSize;
                    mRun.archiveBytes += fileSize;
                    nArchiveTotalBytes += fileSize;
                    __brdebug(LOG_DEBUG, STATUS_FUNCTION, "[DOWNLOAD][FILE][SIZE][VER][ZIP] ver=1, %lld / %lld, file:%s",
                              fileSize, nArchiveTotalBytes, logPath(fileName).c_str());
                }
                if (driveChosen && !doublecompressed::isDoubleCompressedFile(fileName)) {
                    std::string source = localFile;
                    if (!mCollaborators.copyEngine->pushCopyFileInfo(*block, source, driveTarget, fileSize, fileCrc, i))
                        __brdebug(LOG_INFO, STATUS_FUNCTION,
                                  "[DOWNLOAD][FILE][ZIP][USB][PUSH][VER][COPY][ERROR] ver=1, pushCopyFileInfo(%s) "
                                  "fail: %d",
                                  logPath(source).c_str(), i);
                } else if (driveChosen) {
                    __brdebug(LOG_DEBUG, STATUS_FUNCTION,
                              "[DOWNLOAD][FILE][ZIP][USB][VER][DOUBLE] ver=1, detect double decompressed file: %s",
                              logPath(fileName).c_str());
                    // The package itself is not copied. Its unpacked files are listed after the
                    // records and are queued and counted there, so its own size must not enter the
                    // copy total as well.
                    doubleCompressedDone = true;
                    copyBytes = 0;
                }
            } else {
                const std::string folder = hostFolder(data, i);
                const AgInfo info = data.getAgInfo(i);
                if (numSpan < 1) {
                    nDownloadTotalBytes += fileSize;
                    needed += fileSize;
                    const std::string url = folder + escaped(fileName);
                    __brdebug(LOG_DEBUG, STATUS_FUNCTION,
                              "[DOWNLOAD][FILE][VER][ZIP][NOZIP][CHECK] ver=0, URL Link(Encoding) : downloadUrl(%s), "
                              "strFileInfoPath(%s) strPathEnc(%s) ",
                              logtext::lastUrl(url).c_str(), data.getFileInfoPath(i).c_str(),
                              escaped(folded(data.getFileInfoPath(i))).c_str());
                    // Part number 0 marks a file that is no archive; the parts of an archive start
                    // at 1.
                    mDownloadFileList.emplace_back(url, localFile, info, 0);
                    countStored(mDownloadFileList.back(), fileSize);
                } else if (const long long content =
                               doublecompressed::isDoubleCompressedFile(fileName)
                                   ? innerArchiveContent(savePath, localFile, fileSize, data.isAgZipNameExt())
                                   : -1;
                           content >= 0) {
                    // The first pass is done: downloaded and unpacked once; its second pass is
                    // announced when the run starts, and the parts are no longer needed.
                    __brdebug(LOG_INFO, STATUS_FUNCTION,
                              "[DOWNLOAD][FILE][VER][DOUBLE] %s: inner archive present, second pass only",
                              logPath(fileName).c_str());
                    // Download and first unpacking count as done, and only the second pass is
                    // left. With 60 bytes of parts, an inner archive of 100 and 250 unpacked, the
                    // unpacking total grows by 350, of which 100 are done, and 250 bytes of space
                    // are needed.
                    nDownloadTotalBytes += zipSize;
                    mRun.downloadReceivedBytes += zipSize;
                    nArchiveTotalBytes += fileSize + content;
                    mRun.archiveBytes += fileSize;
                    needed += content;
                    data.deleteZippedFiles(i);
                    // Remembers the record by its index, since no download job exists that would
                    // lead to its second pass.
                    mInnerArchivesReady.push_back(i);
                } else {
                    const bool doubleCompressed = doublecompressed::isDoubleCompressedFile(fileName);
                    nDownloadTotalBytes += zipSize;
                    nArchiveTotalBytes += fileSize;
                    // Parts and unpacked file lie on the disk together, so 60 bytes of parts and a
                    // file of 100 need 160. For a double-compressed package the final size is not
                    // known before the inner archive exists, so twice its size is added, giving
                    // 360.
                    needed += zipSize + fileSize + (doubleCompressed ? 2 * fileSize : 0);
                    __brdebug(LOG_DEBUG, STATUS_FUNCTION,
                              "[DOWNLOAD][FILE][VER][ZIP][CHECK] ver=0, URL Link(Encoding) : remoteURL(%s), "
                              "strFileInfoPath(%s) strPathEnc(%s) ",
                              logtext::lastUrl(folder).c_str(), data.getFileInfoPath(i).c_str(),
                              escaped(folded(data.getFileInfoPath(i))).c_str());
                    // Limits what the parts together may count as stored. With a zip size of 100
                    // and parts of 60 and 50 bytes on disk, the first counts 60 and the second
                    // only 40.
                    long long partsLeft = zipSize;
                    for (int part = 1; part <= numSpan; ++part) {
                        // The only part of a one-part archive keeps the archive's own name.
                        const int nameIndex = numSpan == 1 ? 0 : part;
                        // The URL uses the escaped name and the part naming that zipNameExt
                        // selects, while the local path uses the plain name and a naming of its
                        // own. The two names of one part can therefore differ.
                        DownloadFile job(
                            folder + names.makeDownloadSpanURL(escaped(zipName), nameIndex, numSpan, zipNameExt),
                            folded(localFolder + names.makeZIPFileSpanSavePath(zipName, nameIndex, numSpan)), info,
                            part);
                        // Done before the job moves into the list, because it stores the bytes
                        // already present in the job itself.
                        partsLeft -= countStored(job, partsLeft);
                        // A double-compressed package goes first, its last part at the front.
                        if (doubleCompressed)
                            mDownloadFileList.insert(mDownloadFileList.begin(), std::move(job));
                        else
                            mDownloadFileList.push_back(std::move(job));
                    }
                }
            }
            // The position is kept for done and open records alike, so that a flag can later be
            // changed in place by destination and name without searching the file.
            if (hasLine)
                flagIndex.setLine(verfile::destinationItem(destination), fileName,
                                  static_cast<int>(reader.lineStart() + static_cast<long long>(line.size()) - 1));
            nCopyTotalBytes += copyBytes;
        }
        data.setVerFileFlagIndex(flagIndex);

        // Unpacked files get a block of their own when other finished files already wait in
        // `block`. If nothing waits there, or no second block can be had, they join `block` and
        // are handed over with it at the end.
        if (doubleCompressedDone && driveChosen) {
            std::unique_ptr<CopyBlockInfo> ownBlock;
            if (!block->mCopyFileInfoQueue.empty()) {
                ownBlock = mCollaborators.copyEngine->newCopyBlockInfo();
                if (!ownBlock)
                    __brdebug(LOG_ERROR, STATUS_FUNCTION,
                              "[DOWNLOAD][FILE][VER][DOUBLE][ZIP][CHECK] verFile(%s) dblDecomCopyBlockInfo is nullptr",
                              shortPath.c_str());
            }
            CopyBlockInfo& target = ownBlock ? *ownBlock : *block;
            // Every block of unpacked files, each opened by an empty line, to the end of the file.
            while (reader.next(line)) {
                if (line.empty()) continue;
                const std::vector<std::string> items = verfile::splitItems(line);
                long long crc = 0;
                long long size = -1;
                std::string relative = items.size() >= 5 ? FileUtils::toUnixPathSeparators(items[0]) : std::string();
                // Needs path, name, version, CRC and size. The path has no leading slash here, so
                // for "CAR/map" the cut of four characters leaves "map", and the slash after the
                // drive path is added by hand.
                if (items.size() < 5 || relative.size() < vehicleName.size() + 1 ||
                    !verfile::readDecimal(items[3], crc) || !verfile::readDecimal(items[4], size)) {
                    __brdebug(LOG_ERROR, STATUS_FUNCTION, "[DOWNLOAD][FILE][VER][UNZIP][STATUS][CHECK][ERROR] %s damaged: %s",
                              shortPath.c_str(), line.c_str());
                    // A damaged line costs only its own file; the lines after it are still queued.
                    continue;
                }
                std::string source = folded(savePath + "/" + relative + "/" + items[1]);
                std::string destinationFile =
                    folded(drivePath + "/" + relative.substr(vehicleName.size() + 1) + "/" + items[1]);
                if (!pathrule::isBelow(vehicleDir, source, STATUS_FUNCTION) ||
                    !pathrule::isBelow(drivePath, destinationFile, STATUS_FUNCTION))
                    continue;
                // Only files the engine accepts raise the copy total, which so far holds nothing
                // for their package.
                if (mCollaborators.copyEngine->pushCopyFileInfo(target, source, destinationFile, size, crc, 0))
                    nCopyTotalBytes += size;
                else
                    __brdebug(LOG_ERROR, STATUS_FUNCTION,
                              "[DOWNLOAD][FILE][VER][UNZIP][STATUS][CHECK][ERROR] pushCopyFileInfo(%s) fail",
                              logPath(source).c_str());
            }
            // The service is started after all unpacked files are counted, so it gets the full
            // total. The flag set here keeps the later hand-over of `block` from starting it a
            // second time.
            if (ownBlock) {
                mCollaborators.copyEngine->initCopyService(vehicleDir, drivePath, nCopyTotalBytes, mOneBinary,
                                                           verFilePath);
                copyServiceInitialized = true;
                mCollaborators.copyEngine->requestFileCopy(std::move(ownBlock), false);
            }
        }
        result = !reader.failed();
        if (reader.failed())
            __brdebug(LOG_ERROR, STATUS_FUNCTION, "[DOWNLOAD][FILE][VER][STATUS][ERROR] file(%s) not read to its end",
                      shortPath.c_str());
    }

    // The figures cover all records of the descriptor, whether done or not, so they describe the
    // size of the update and not what is left to load.
    if (mCollaborators.autoDownloadItem && mCollaborators.autoDownloadItem->isAutoDownloadStarted()) {
        long long totalSize = 0;
        for (int i = 0; i < records; ++i)
            totalSize += data.getAgFileSize(i);
        mCollaborators.autoDownloadItem->setRunFigures(records, totalSize, data.getRootURL());
    }
    mRun.downloadReceivedTotalBytes = 0;

    if (block) {
        // An empty block is cleared and not handed over. This happens when no record is finished
        // yet, or when no file was accepted for copying.
        if (block->mCopyFileInfoQueue.empty()) {
            __brdebug(LOG_INFO, STATUS_FUNCTION,
                      "[DOWNLOAD][FILE][COPY][BLOCK][SIZE] file(%s) mCopyFileInfoQueue.size() is zero",
                      shortPath.c_str());
            block->clearCopyBlockInfo();
        } else {
            // The service must be started before the request, but only once per check. Afterwards
            // the engine owns the block, so `block` must not be used below.
            if (!copyServiceInitialized) {
                mCollaborators.copyEngine->initCopyService(vehicleDir, drivePath, nCopyTotalBytes, mOneBinary,
                                                           verFilePath);
                copyServiceInitialized = true;
            }
            mCollaborators.copyEngine->requestFileCopy(std::move(block), true);
        }
    }

    // Gives gigabytes of 1,000,000,000 bytes with a margin of 2.5 on top: 3,500,000,000 bytes
    // needed give 6.0, and with nothing left to load the result is still 2.5. Bytes already stored
    // by an interrupted transfer are not subtracted from `needed`.
    neededSpace = (static_cast<double>(needed) + 2000000000.0) / 1000000000.0 + 0.5;
    __brdebug(LOG_INFO, STATUS_FUNCTION,
              "[DOWNLOAD][FILE][COPY][VER][SIZE][STATUS] file(%s) downloadTotalBytes: %lld, archiveTotalBytes: %lld, "
              "copyTotalBytes: %lld, neededSpace: %f GBytes",
              shortPath.c_str(), nDownloadTotalBytes, nArchiveTotalBytes, nCopyTotalBytes, neededSpace);
    return result;
}
