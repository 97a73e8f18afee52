// Online-map .ver files: the readers of an earlier download's state and its rewrite for a new run.
#include "catalogue/DescriptorKeys.h"
#include "catalogue/DescriptorVerFile.h"
#include "catalogue/PathRule.h"
#include "catalogue/VerFileLayout.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

using namespace infkey;

namespace {

std::string logPath(const std::string& path)
{
    return logtext::lastFileName(path);
}

// The first `count` items of a line. Item n is the text after the n-th '|' up to the next '|' or
// the end of the line; a '|' that is missing counts as position -1, so the search for the next one
// starts again at the start of the line (a line without '|' gives its whole text for every item).
// A CR before the line's LF stays in the last item.
std::vector<std::string> lineItems(const std::string& line, int count)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (int n = 0; n < count; ++n) {
        const size_t bar = line.find('|', start);
        items.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        start = bar == std::string::npos ? 0 : bar + 1;
    }
    return items;
}

// A .ver file opened for reading line by line in byte mode; the LF is dropped, nothing else.
class VerLines {
public:
    explicit VerLines(const std::string& path) : mIn(DescriptorVerFile::toUtf16(path), std::ios::in | std::ios::binary) {}
    bool isOpen() const { return mIn.is_open(); }
    bool next(std::string& line) { return static_cast<bool>(std::getline(mIn, line)); }
    // A read failed (not the end of the file).
    bool failed() const { return mIn.bad(); }

private:
    std::ifstream mIn;
};

// The log lines of a reader's header: the file is missing, cannot be opened, fails to be read
// (with the reason) or has an empty header (null: no line). Each with the path.
struct HeaderTexts {
    const char* notExist;
    const char* notOpened;
    const char* readFail;
    const char* emptyHeader;
};

enum class HeaderRead { Missing, Unreadable, Empty, Read };

// The first line of the file at `path`, its failures logged under `function`.
HeaderRead readHeader(const std::string& path, const char* function, const HeaderTexts& texts, std::string& header)
{
    const std::string shortPath = logPath(path);
    if (!FileUtils::fileExists(path.c_str())) {
        __brdebug(LOG_ERROR, function, texts.notExist, shortPath.c_str());
        return HeaderRead::Missing;
    }
    VerLines lines(path);
    if (!lines.isOpen()) {
        __brdebug(LOG_ERROR, function, texts.notOpened, shortPath.c_str());
        return HeaderRead::Unreadable;
    }
    if (!lines.next(header) && lines.failed()) {
        __brdebug(LOG_ERROR, function, texts.readFail, shortPath.c_str(), "read error");
        return HeaderRead::Unreadable;
    }
    if (!header.empty()) return HeaderRead::Read;
    if (texts.emptyHeader) __brdebug(LOG_ERROR, function, texts.emptyHeader, shortPath.c_str());
    return HeaderRead::Empty;
}

bool isZeroText(const std::string& text)
{
    return text.empty() || text == "0";
}

bool hasData(const AgInfo_OnlineNavi& record)
{
    return !isZeroText(record.fileCrc) || !isZeroText(record.fileSize);
}

bool hasRegion(const AgInfo_OnlineNavi& record)
{
    return !record.region.empty() && !record.subRegion.empty();
}

AgInfo_OnlineNavi readLine(const std::string& line)
{
    const std::vector<std::string> items = lineItems(line, 8);
    AgInfo_OnlineNavi record;
    record.destPath = items[0] + "/";
    std::replace(record.destPath.begin(), record.destPath.end(), '\\', '/');
    record.fileName = items[1];
    record.fileVersion = items[2];
    record.fileCrc = items[3];
    record.fileSize = items[4];
    record.region = items[5];
    record.subRegion = items[6];
    record.downloaded = items[7] == "1";
    return record;
}

// The folder the .ver file's lines are relative to: the download folder D of D/V/V.ver; "" when
// the path has no such two levels.
std::string downloadFolderOf(const std::string& verFilePath)
{
    const size_t file = verFilePath.rfind('/');
    if (file == std::string::npos || file == 0) return {};
    const size_t vehicle = verFilePath.rfind('/', file - 1);
    return vehicle == std::string::npos ? std::string() : verFilePath.substr(0, vehicle);
}

// The items of a line kept from an earlier file: the folder as it stood there.
std::vector<std::string> keptItems(const AgInfo_OnlineNavi& entry)
{
    std::string folder = entry.destPath.empty() ? std::string() : entry.destPath.substr(0, entry.destPath.size() - 1);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return {folder, entry.fileName, entry.fileVersion, entry.fileCrc, entry.fileSize, entry.region, entry.subRegion};
}

const char* const REWRITE = "eraseAndCreateVerFileOnlineMap";

// The lines of the files a rewrite deletes, written beside the .ver file before it is replaced and
// removed once they are deleted: a run that ends in between leaves them for the next one.
std::string pendingDeletionsPath(const std::string& verFilePath)
{
    return verFilePath + ".drop";
}
// Its header: an online-map one, so that the reader of the .ver lines reads it.
std::string pendingHeader()
{
    return verfile::line({verfile::ONLINE_MAP_LEADER, "", "", "", "", ""}, '0');
}

// The files of an earlier download's sides that are not kept. A line with a version or CRC names
// its file; a line without (the contents of a double-compressed package) its folder, which goes
// as a whole unless it holds what stays: the .ver file or a file of a kept side. Then only the
// files its lines name go. Nothing outside the download folder, never the download folder itself.
class DroppedFiles {
public:
    explicit DroppedFiles(std::string storage) : mStorage(std::move(storage)) {}

    void add(const AgInfo_OnlineNavi& entry)
    {
        const std::string folder = mStorage + "/" + entry.destPath;
        if (!pathrule::isBelow(mStorage, folder, REWRITE)) return;
        const std::string file = fileOf(entry);
        if (!isZeroText(entry.fileVersion) || !isZeroText(entry.fileCrc))
            mFiles.emplace_back(folder, file);
        else
            mFolders[folder].push_back(file);
    }
    // A file that stays: no folder above it goes as a whole.
    void keep(const std::string& path) { mKept.push_back(path); }
    void keep(const AgInfo_OnlineNavi& entry) { keep(fileOf(entry)); }

    void remove() const
    {
        for (const auto& [folder, file] : mFiles) {
            if (pathrule::isBelow(mStorage, file, REWRITE)) nofollow::removeFile(mStorage, file);
            nofollow::removeEmptyFolders(mStorage, folder);
        }
        for (const auto& [folder, files] : mFolders) {
            const bool holdsKept = std::any_of(
                mKept.begin(), mKept.end(), [&](const std::string& kept) { return pathrule::liesBelow(folder, kept); });
            if (!holdsKept) {
                nofollow::removeTree(mStorage, folder);
                continue;
            }
            for (const std::string& file : files)
                if (pathrule::isBelow(mStorage, file, REWRITE)) nofollow::removeFile(mStorage, file);
            nofollow::removeEmptyFolders(mStorage, folder);
        }
    }

private:
    std::string fileOf(const AgInfo_OnlineNavi& entry) const
    {
        std::string file = mStorage + "/" + entry.destPath + "/" + entry.fileName;
        return DescriptorVerFile::replaceAll(file, "//", "/");
    }

    std::string mStorage;
    std::vector<std::pair<std::string, std::string>> mFiles;  // (folder, file)
    std::map<std::string, std::vector<std::string>> mFolders; // folder, in text order: the files its lines name
    std::vector<std::string> mKept;
};

} // namespace

bool DescriptorVerFile::isVerFileOnlineMap(std::string verFilePath)
{
    std::string header;
    const HeaderTexts texts{"[VER][FILE][ONLINE][EXIST][ERROR] %s not exist",
                            "[VER][FILE][ONLINE][STATUS][CHECK][ERROR] verFileStream not opened: %s",
                            "[VER][FILE][ONLINE][CHECK][ERROR] %s verFileStream.read fail: %s", nullptr};
    return readHeader(verFilePath, __func__, texts, header) == HeaderRead::Read &&
           lineItems(header, 1)[0] == verfile::ONLINE_MAP_LEADER;
}

bool DescriptorVerFile::isVerFileDownloadComplted(std::string verFilePath)
{
    std::string header;
    const HeaderTexts texts{
        "[VER][FILE][ONLINE][GET][COMPLATE][CHECK][ERROR] %s not exist",
        "VER][FILE][ONLINE][GET][COMPLATE][CHECK][ERROR] verFileStream not opened: %s",
        "VER][FILE][ONLINE][GET][COMPLATE][CHECK][ERROR] %s verFileStream.read fail: %s",
        "VER][FILE][ONLINE][GET][COMPLATE][CHECK][ERROR] verFileStream not exist Header: %s"};
    return readHeader(verFilePath, __func__, texts, header) == HeaderRead::Read && lineItems(header, 7)[6] == "1";
}

bool DescriptorVerFile::getVerFileSwVerAndMapVer(std::string verFilePath, std::string& swVersion, std::string& mapVersion)
{
    std::string header;
    const HeaderTexts texts{"[VER][FILE][ONLINE][GET][VERSION][EXIST][ERROR] %s not exist",
                            "[VER][FILE][ONLINE][GET][VERSION][ERROR] verFileStream not opened: %s",
                            "[VER][FILE][ONLINE][GET][VERSION][ERROR] %s verFileStream.read fail: %s",
                            "[VER][FILE][ONLINE][GET][VERSION][ERROR] verFileStream not exist Header: %s"};
    const HeaderRead read = readHeader(verFilePath, __func__, texts, header);
    if (read == HeaderRead::Read) {
        const std::vector<std::string> items = lineItems(header, 3);
        mapVersion = items[1];
        swVersion = items[2];
    }
    return read != HeaderRead::Missing;
}

void DescriptorVerFile::getAgFileOnlineSwAndMapFileList(std::string verFilePath, std::string& swVersion,
                                                  std::string& mapVersion, std::string& headerFlag,
                                                  OnlineNaviList& swFiles, OnlineNaviList& mapFiles,
                                                  OnlineNaviList& swZeroFiles, OnlineNaviList& mapZeroFiles)
{
    const std::string shortPath = logPath(verFilePath);
    if (!isVerFileOnlineMap(verFilePath)) {
        __brdebug(LOG_INFO, __func__, "[VER][FILE][ONLINE][CHECK][SWFILE] not swFile: %s", shortPath.c_str());
        return;
    }
    swFiles.clear();
    mapFiles.clear();
    swZeroFiles.clear();
    mapZeroFiles.clear();
    VerLines lines(verFilePath);
    if (!lines.isOpen()) {
        __brdebug(LOG_ERROR, __func__, "[VER][FILE][ONLINE][STATUS][CHECK][ERROR] verFileStream not opened: %s",
                  shortPath.c_str());
        return;
    }
    swVersion.clear();
    mapVersion.clear();
    std::string line;
    if (lines.next(line) && !line.empty()) {
        const std::vector<std::string> items = lineItems(line, 7);
        mapVersion = items[1];
        swVersion = items[2];
        headerFlag = items[6];
    }
    while (lines.next(line)) {
        if (line.empty()) continue;
        AgInfo_OnlineNavi record = readLine(line);
        OnlineNaviList& list = hasRegion(record) ? (hasData(record) ? mapFiles : mapZeroFiles)
                                                 : (hasData(record) ? swFiles : swZeroFiles);
        std::string key = record.fileName + "/" + record.fileVersion;
        list.emplace(std::move(key), std::move(record));
    }
    if (lines.failed())
        __brdebug(LOG_ERROR, __func__, "[VER][FILE][ONLINE][CHECK][ERROR] %s verFileStream.read fail: %s",
                  shortPath.c_str(), "read error");
}

bool DescriptorVerFile::eraseAndCreateVerFileOnlineMap(VER_REMAIN_OPT remain, VER_COPY_OPT copy, std::string verFilePath,
                                                 std::string swVersion, std::string mapVersion, std::string headerFlag,
                                                 const OnlineNaviList& swFiles, const OnlineNaviList& mapFiles,
                                                 const OnlineNaviList& swZeroFiles,
                                                 const OnlineNaviList& mapZeroFiles) const
{
    const std::string shortPath = logPath(verFilePath);
    const bool keepSw = remain == VER_REMAIN_SW || remain == VER_REMAIN_ALL;
    const bool keepMap = remain == VER_REMAIN_MAP || remain == VER_REMAIN_ALL;

    // The new file, assembled in memory.
    const int listSize = static_cast<int>(mVectorDownloadInfo.size());
    bool truncated = false;
    // Whether all-list record `index` exists; a list shorter than the lines asked for ends them.
    auto reached = [&](int index) {
        if (index < listSize) return true;
        __brdebug(LOG_INFO, REWRITE, "[INF][VER][FILE][ONLINE] %s: the list ends at %d records, line %d not written",
                  shortPath.c_str(), listSize, index);
        truncated = true;
        return false;
    };
    auto keyOf = [this](int index) { return getAgFileName(index) + "/" + std::to_string(getAgVersion(index)); };

    std::string lines;
    const bool withSw = copy == VER_COPY_SW || copy == VER_COPY_ALL;
    const int swCount = static_cast<int>(mVectorDownloadInfoSw.size());
    if (withSw) {
        for (int i = 0; i < swCount && reached(i); ++i) {
            const auto entry = swFiles.find(keyOf(i));
            if (entry == swFiles.end())
                lines += verfile::line(verLineItems(i, true), '0');
            else
                lines += verfile::line(keptItems(entry->second), keepSw && entry->second.downloaded ? '1' : '0');
        }
    }
    if (copy == VER_COPY_MAP || copy == VER_COPY_ALL) {
        const Region region = choices().region;
        const bool subRegions = region == REGION_EU || region == REGION_US;
        const int first = withSw ? swCount : 0;
        const int count = static_cast<int>(subRegions ? mVectorDownloadInfoSelected.size()
                                                      : mVectorDownloadInfoMap.size());
        for (int i = first; i < first + count && reached(i); ++i) {
            const auto entry = mapFiles.find(keyOf(i));
            if (entry == mapFiles.end()) {
                lines += verfile::line(verLineItems(i, true), '0');
            } else if (subRegions && entry->second.subRegion != getAgSubRegionSelected(0)) {
                lines += verfile::line({verfile::destinationItem(extractValue(getDestPath(i), 1)),
                                        getAgFileNameSelected(0), getAgVersionSelected(0),
                                        getAgFileCRCStringSelected(0), getAgFileSizeSelected(0),
                                        getAgRegionSelected(0), getAgSubRegionSelected(0)},
                                       '0');
            } else {
                lines += verfile::line(keptItems(entry->second), keepMap && entry->second.downloaded ? '1' : '0');
            }
        }
    }
    std::string zeroLines;
    auto addZeroLines = [&](const OnlineNaviList& zeroFiles) {
        for (const auto& entry : zeroFiles)
            zeroLines += verfile::line(keptItems(entry.second),
                                       remain == VER_REMAIN_ALL && entry.second.downloaded ? '1' : '0');
    };
    if (keepSw) addZeroLines(swZeroFiles);
    if (keepMap) addZeroLines(mapZeroFiles);

    std::string softwareVersion;
    if (choices().downloadSW)
        softwareVersion = keepSw ? swVersion : mVehicleInfo.swVersion.substr(0, mVehicleInfo.swVersion.find('|'));
    std::string header = verfile::line({verfile::ONLINE_MAP_LEADER, keepMap ? mapVersion : getUpdateVersion(),
                                        softwareVersion, mVehicleInfo.brand, getVehicleName(), mVehicleInfo.mcode},
                                       '0');
    // The earlier flag text is taken over only when everything is kept and the file lists every
    // record of the run: a shortened file never says the run is complete.
    if (remain == VER_REMAIN_ALL && !truncated) header.replace(header.size() - 2, 1, headerFlag);

    // What is not kept goes, after the new file is there: a run that ends in between finds a state
    // that matches what is kept, and the list of what goes beside it (finished by the next run).
    const std::string storage = downloadFolderOf(verFilePath);
    DroppedFiles dropped(storage);
    dropped.keep(verFilePath);
    std::string droppedLines;
    auto take = [&](bool kept, const OnlineNaviList& files, const OnlineNaviList& zeroFiles) {
        for (const OnlineNaviList* list : {&files, &zeroFiles})
            for (const auto& entry : *list) {
                if (kept) {
                    dropped.keep(entry.second);
                } else {
                    dropped.add(entry.second);
                    droppedLines += verfile::line(keptItems(entry.second), '0');
                }
            }
    };
    take(keepMap, mapFiles, mapZeroFiles);
    take(keepSw, swFiles, swZeroFiles);
    const std::string pending = pendingDeletionsPath(verFilePath);
    const bool listed =
        !droppedLines.empty() && verfile::writeWhole(storage, pending, pendingHeader() + droppedLines, REWRITE,
                                                     "[INF][VER][FILE] verFileStream not opened: %s");
    // Without the new file nothing is deleted.
    if (!verfile::writeWhole(storage, verFilePath, header + lines + zeroLines, REWRITE,
                             "[INF][VER][FILE] verFileStream not opened: %s")) {
        if (listed) nofollow::removeFile(storage, pending);
        return false;
    }
    dropped.remove();
    if (listed) nofollow::removeFile(storage, pending);
    return true;
}

void DescriptorVerFile::finishVerFileRewrite(std::string const& verFilePath)
{
    const std::string pending = pendingDeletionsPath(verFilePath);
    if (!FileUtils::fileExists(pending.c_str())) return;
    const std::string storage = downloadFolderOf(verFilePath);
    // A complete state file is the earlier one: the rewrite ended before it wrote the new file,
    // and the next rewrite decides again what goes.
    if (isVerFileDownloadComplted(verFilePath)) {
        nofollow::removeFile(storage, pending);
        return;
    }
    __brdebug(LOG_INFO, REWRITE, "[INF][VER][FILE][ONLINE] %s: the deletions of an ended rewrite are finished",
              logPath(verFilePath).c_str());
    std::string swVersion, mapVersion, headerFlag;
    OnlineNaviList kept[4];
    OnlineNaviList gone[4];
    getAgFileOnlineSwAndMapFileList(verFilePath, swVersion, mapVersion, headerFlag, kept[0], kept[1], kept[2], kept[3]);
    getAgFileOnlineSwAndMapFileList(pending, swVersion, mapVersion, headerFlag, gone[0], gone[1], gone[2], gone[3]);
    DroppedFiles dropped(storage);
    dropped.keep(verFilePath);
    for (const OnlineNaviList& list : kept)
        for (const auto& entry : list)
            dropped.keep(entry.second);
    // A file the new file lists as done stays.
    auto done = [&](const std::string& key, const AgInfo_OnlineNavi& entry) {
        return std::any_of(std::begin(kept), std::end(kept), [&](const OnlineNaviList& list) {
            const auto found = list.find(key);
            return found != list.end() && found->second.downloaded && found->second.destPath == entry.destPath;
        });
    };
    for (const OnlineNaviList& list : gone)
        for (const auto& entry : list)
            if (!done(entry.first, entry.second)) dropped.add(entry.second);
    dropped.remove();
    nofollow::removeFile(storage, pending);
}
