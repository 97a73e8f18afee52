// The .ver state file's whole lines and DATA_ROOT.txt.
#include "catalogue/CopyFileInfo.h"
#include "catalogue/DescriptorKeys.h"
#include "catalogue/DescriptorVerFile.h"
#include "catalogue/PathRule.h"
#include "catalogue/VerFileLayout.h"
#include "core/file/FilePtr.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace infkey;

namespace {

// Writes a vehicle's .ver state file and its DATA_ROOT.txt. Both paths come from the download
// folder and the vehicle name, and a path that is not below the download folder is refused before
// anything is written. The .ver file starts as a header plus one line for each all-list record,
// flagged '0'. Lines for the contents of double-compressed packages are appended later, flagged
// '1', which needs the file to exist already. Both steps ask the descriptor's choices for the line
// form, so the choices must not change between them.
std::string logPath(const std::string& path)
{
    return logtext::lastFileName(path);
}

// Item 0 of a block line: the source's folder relative to the download folder, in backslash form;
// false when the source does not lie below the download folder.
bool blockFolderItem(std::string downloadDir, const std::string& source, std::string& item)
{
    if (!pathrule::isBelow(downloadDir, source, "addVerFileDblDecomVector")) return false;
    // "/d/" and "/d" both give the prefix "/d/"; a lone "/" is kept.
    if (downloadDir.size() > 1 && downloadDir.back() == '/') downloadDir.pop_back();
    const std::string prefix = downloadDir + "/";
    const std::string folder = FileUtils::dirname(source.c_str());
    // A source directly in the download folder has no relative folder to record, so it is refused
    // as well.
    if (folder.compare(0, prefix.size(), prefix) != 0 || folder.size() <= prefix.size()) {
        __brdebug(LOG_ERROR, "addVerFileDblDecomVector", "[VER][FILE][ADD][ERROR] %s is not below the download folder",
                  logPath(source).c_str());
        return false;
    }
    // The length leaves out the last character of the folder, taken to be its slash: with prefix
    // "/d/" and folder "/d/a/b/", 7 - 3 - 1 = 3 characters give "a/b", which becomes "a\b".
    item = folder.substr(prefix.size(), folder.size() - prefix.size() - 1);
    DescriptorVerFile::replaceAll(item, "/", "\\");
    return true;
}

} // namespace

std::vector<std::string> DescriptorVerFile::verLineItems(int index, bool online) const
{
    // The order is the file format: the readers find items by position. The flag follows as item
    // 5, or as item 7 once region and sub-region are added.
    std::vector<std::string> items{verfile::destinationItem(extractValue(getDestPath(index), 1)),
                                   getAgFileName(index), std::to_string(getAgVersion(index)),
                                   getAgFileCRCString(index), std::to_string(getAgFileSize(index))};
    if (online) {
        items.push_back(getAgRegion(index));
        items.push_back(getAgSubRegion(index));
    }
    return items;
}

VehicleFolder DescriptorVerFile::vehicleFolder(const std::string& downloadDir) const
{
    return VehicleFolder(downloadDir, getVehicleName());
}

bool DescriptorVerFile::createVerFile(std::string downloadDir) const
{
    const std::string path = vehicleFolder(downloadDir).verFile();
    __brdebug(LOG_INFO, __func__, "[INF][VER][FILE][CREATE] verFilePath: %s, mVectorDownloadInfo.size: %d",
              logPath(path).c_str(), static_cast<int>(mVectorDownloadInfo.size()));
    if (!pathrule::isBelow(downloadDir, path, __func__)) return false;
    // An existing file keeps its flags and is not compared with the current lists.
    if (FileUtils::fileExists(path.c_str())) {
        __brdebug(LOG_INFO, __func__, "[INF][VER][FILE][CREATE][WARNING] %s is created already", logPath(path).c_str());
        return true;
    }
    const DescriptorChoices chosen = choices();
    const bool online = chosen.onlineMapVerForm();
    // Only the text before the first '|' is taken, because '|' separates the items: "A|B" gives
    // "A". Without a '|' the whole text stays.
    std::string swVersion = mVehicleInfo.swVersion.substr(0, mVehicleInfo.swVersion.find('|'));
    // The item becomes empty but keeps its place, so the header flag stays item 6.
    if (online && !chosen.downloadSW) swVersion.clear();
    std::string content =
        verfile::line({online ? verfile::ONLINE_MAP_LEADER : verfile::PLAIN_LEADER, getUpdateVersion(), swVersion,
                       mVehicleInfo.brand, getVehicleName(), mVehicleInfo.mcode},
                      '0');
    for (int i = 0; i < static_cast<int>(mVectorDownloadInfo.size()); ++i)
        content += verfile::line(verLineItems(i, online), '0');
    return verfile::writeWhole(downloadDir, path, content, __func__, "[INF][VER][FILE] verFileStream not opened: %s");
}

bool DescriptorVerFile::addVerFileDblDecomVector(std::string downloadDir, std::vector<CopyFileInfo>& files,
                                           std::string region, std::string subRegion) const
{
    const std::string path = vehicleFolder(downloadDir).verFile();
    __brdebug(LOG_INFO, __func__, "[VER][FILE][ADD] verFilePath: %s, vectorDblDecomCopyFileInfoSize:%d",
              logPath(path).c_str(), static_cast<int>(files.size()));
    if (!pathrule::isBelow(downloadDir, path, __func__)) return false;
    FilePtr file = verfile::openExisting(
        downloadDir, path, "r+b", __func__,
        {LOG_ERROR, "[VER][FILE][ADD][ERROR] %s not exist", "[VER][FILE][ADD][ERROR] verFileStream not opened: %s"});
    if (!file) return false;
    // Unbuffered: after a failed write nothing is left to reach the file at the close.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    const bool online = choices().onlineMapVerForm();
    // The leading newline puts an empty line before the block. The online-map reader skips it,
    // while the count of unfinished lines stops there if it gets that far.
    std::string block = "\n";
    for (const CopyFileInfo& info : files) {
        std::string folder;
        // A file outside the download folder is left out without failing the call.
        if (!blockFolderItem(downloadDir, info.srcFile, folder)) continue;
        // Version and CRC "0" mark package contents: a later rewrite that drops such a line
        // deletes by its folder instead of by the single file.
        std::vector<std::string> items{folder, FileUtils::fileName(info.srcFile.c_str()), "0", "0",
                                       std::to_string(info.fileTotalBytes)};
        if (online) {
            items.push_back(region);
            items.push_back(subRegion);
        }
        block += verfile::line(items, '1');
    }
    // A block that cannot be written whole is taken back, so every line keeps its layout.
    const long end = std::fseek(file.get(), 0, SEEK_END) == 0 ? std::ftell(file.get()) : -1;
    bool written = end >= 0 && std::fwrite(block.data(), 1, block.size(), file.get()) == block.size() &&
                   std::fflush(file.get()) == 0;
    if (!written && end >= 0 && ::ftruncate(::fileno(file.get()), end) != 0)
        __brdebug(LOG_ERROR, __func__, "[VER][FILE][ADD][ERROR] %s not cut back: %s", logPath(path).c_str(),
                  std::strerror(errno));
    // The close comes first in the expression so that it also runs after a failed write, and its
    // own failure counts.
    written = closeFile(file) && written;
    if (!written) __brdebug(LOG_ERROR, __func__, "[VER][FILE][ADD][ERROR] %s not written", logPath(path).c_str());
    return written;
}

bool DescriptorVerFile::createVerFileTxt(std::string downloadDir, std::string version) const
{
    const std::string path = vehicleFolder(downloadDir).dataRoot();
    __brdebug(LOG_INFO, __func__, "[VER][FILE][CREATE] verFilePath: %s, DownloadFolder_version: %s",
              logPath(path).c_str(), version.c_str());
    if (!pathrule::isBelow(downloadDir, path, __func__)) return false;
    // There is no check for an existing file, unlike in createVerFile, so each call writes the
    // version again.
    return verfile::writeWhole(downloadDir, path, version + "\n", __func__, "[VER][FILE][CREATE][ERROR] %s not opened");
}
