// The state flags of the .ver file, read and written in place, and the count of unfinished lines.
#include "catalogue/DescriptorKeys.h"
#include "catalogue/DescriptorVerFile.h"
#include "catalogue/LineReader.h"
#include "catalogue/PathRule.h"
#include "catalogue/VerFileLayout.h"
#include "core/file/FilePtr.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <sys/stat.h>

using namespace infkey;

namespace {

// Reads and overwrites single flag characters of the .ver file in place, and counts the lines not
// yet done. The flag methods take their byte offsets from mVerFileFlagIndex, which must have been
// filled for the current file; a rewritten file needs new offsets. The count does not use these
// offsets: it reads the file from the top, skips the header and looks at as many lines as
// countedVerLines gives for the current choices.
std::string logPath(const std::string& path)
{
    return logtext::lastFileName(path);
}

// Writes the flag at `offset`. A flag always follows the start of its line, so only offsets from
// 1 to the last byte are written: an unset or stale offset never damages or extends the file.
bool writeFlagAt(FilePtr& file, int offset, char flag)
{
    struct stat info {};
    // In a file of 100 bytes the offsets 1 to 99 pass; -1, 0 and 100 are refused.
    if (offset < 1 || ::fstat(::fileno(file.get()), &info) != 0 || offset >= info.st_size) return false;
    const bool written = std::fseek(file.get(), offset, SEEK_SET) == 0 && std::fputc(flag, file.get()) != EOF;
    // The byte may still be in the stream's buffer, so a write error can first show at the close.
    // The close stands first so that it runs even when the seek or the write failed.
    return closeFile(file) && written;
}

// The byte at `offset`, NUL when there is none.
char readFlagAt(FilePtr& file, int offset)
{
    if (offset < 0 || std::fseek(file.get(), offset, SEEK_SET) != 0) return '\0';
    // The int keeps EOF apart from a 0xFF byte; as a char the two could look the same.
    const int byte = std::fgetc(file.get());
    return byte == EOF ? '\0' : static_cast<char>(byte);
}

} // namespace

void DescriptorVerFile::setVerFileVectorFlagIndex(std::string folder, std::string fileName, int offset)
{
    mVerFileFlagIndex.setLine(folder, fileName, offset);
}

int DescriptorVerFile::getVerFileVectorFlagIndex(std::string folder, std::string fileName) const
{
    return mVerFileFlagIndex.line(folder, fileName);
}

bool DescriptorVerFile::setVerFileVectorFlag(std::string downloadDir, std::string folder, std::string fileName,
                                       char flag) const
{
    const std::string path = vehicleFolder(downloadDir).verFile();
    __brdebug(LOG_INFO, __func__, "[SET][VER][FILE][FLAG] %s\\%s: flag(%c)", folder.c_str(), fileName.c_str(), flag);
    if (!pathrule::isBelow(downloadDir, path, __func__)) return false;
    FilePtr file = verfile::openExisting(downloadDir, path, "r+b", __func__,
                                         {LOG_INFO, "[SET][VER][FILE][FLAG][ERROR] %s not exist",
                                          "[SET][VER][FILE][FLAG][ERROR] verFileStream not opened: %s"});
    if (!file) return false;
    const int offset = getVerFileVectorFlagIndex(folder, fileName);
    // -1 means that no position is recorded for this folder and name. It returns here without the
    // error log that a refused or failed write gets.
    if (offset == -1) return false;
    if (writeFlagAt(file, offset, flag)) return true;
    __brdebug(LOG_ERROR, __func__, "[SET][VER][FILE][FLAG][ERROR] %s flag not written at %d", logPath(path).c_str(),
              offset);
    return false;
}

// NUL stands for a missing file, an unrecorded position or a failed read. A file that exists but
// cannot be opened gives '0', the same as a line not yet done.
char DescriptorVerFile::getVerFileVectorFlag(std::string downloadDir, std::string folder, std::string fileName) const
{
    const std::string path = vehicleFolder(downloadDir).verFile();
    bool present = false;
    FilePtr file = verfile::openExisting(downloadDir, path, "rb", __func__,
                                         {LOG_ERROR, "[GET][VER][FILE][FLAG][ERROR] %s not exist",
                                          "[GET][VER][FILE][FLAG][ERROR] verFileStream not opened: %s"},
                                         &present);
    // The null file alone cannot tell a missing file from one that did not open; the present flag
    // does.
    if (!present) return '\0';
    const char flag = file ? readFlagAt(file, getVerFileVectorFlagIndex(folder, fileName)) : '0';
    __brdebug(LOG_INFO, __func__, "[GET][VER][FILE][FLAG] %s verFileVectorFlag: flag(%c)", logPath(path).c_str(), flag);
    return flag;
}

bool DescriptorVerFile::setVerFileHeaderFlag(std::string downloadDir, char flag) const
{
    const std::string path = vehicleFolder(downloadDir).verFile();
    __brdebug(LOG_INFO, __func__, "[SET][VER][FILE][HEAD][FLAG] verFilePath: %s, flag(%c)", logPath(path).c_str(),
              flag);
    if (!pathrule::isBelow(downloadDir, path, __func__)) return false;
    FilePtr file = verfile::openExisting(downloadDir, path, "r+b", __func__,
                                         {LOG_ERROR, "[SET][VER][FILE][HEAD] %s not exist",
                                          "[SET][VER][FILE][HEAD][ERROR] verFileStream not opened: %s"});
    if (!file) return false;
    // An unset header position is not tested here: writeFlagAt refuses offsets below 1, and the
    // refusal is logged.
    const int offset = mVerFileFlagIndex.header();
    if (writeFlagAt(file, offset, flag)) return true;
    __brdebug(LOG_ERROR, __func__, "[SET][VER][FILE][HEAD][ERROR] %s flag not written at %d", logPath(path).c_str(),
              offset);
    return false;
}

// The results follow getVerFileVectorFlag: NUL when there is no file or no byte, '0' when the file
// cannot be opened.
char DescriptorVerFile::getVerFileHeaderFlag(std::string downloadDir) const
{
    const std::string path = vehicleFolder(downloadDir).verFile();
    bool present = false;
    FilePtr file = verfile::openExisting(downloadDir, path, "rb", __func__,
                                         {LOG_ERROR, "[SET][VER][FILE][HEAD][ERROR] %s not exist",
                                          "[SET][VER][FILE][HEAD][ERROR] verFileStream not opened: %s"},
                                         &present);
    if (!present) return '\0';
    const char flag = file ? readFlagAt(file, mVerFileFlagIndex.header()) : '0';
    __brdebug(LOG_INFO, __func__, "[SET][VER][FILE][HEAD] %s verFileHeaderFlag: %c", logPath(path).c_str(), flag);
    return flag;
}

size_t DescriptorVerFile::countedVerLines() const
{
    const DescriptorChoices chosen = choices();
    // Without online-map support the file lists the whole all list, so its size is the count.
    if (!chosen.supportOnlineMap) return mVectorDownloadInfo.size();
    // In EU and US a run lists the first map record of the chosen sub-region, none without a choice:
    // counting the whole map list then would wait for lines that never come.
    const bool subRegions = chosen.region == REGION_EU || chosen.region == REGION_US;
    // With 3 selected and 40 map records, EU and US count 1 and other regions count 3. With
    // nothing selected, EU and US count 0 and other regions count 40.
    const size_t maps = subRegions ? std::min<size_t>(mVectorDownloadInfoSelected.size(), 1)
                        : mVectorDownloadInfoSelected.empty() ? mVectorDownloadInfoMap.size()
                                                              : mVectorDownloadInfoSelected.size();
    // Software lines count only when software is downloaded: 1 map and 12 software records give 13
    // lines, or 1 without software.
    return maps + (chosen.downloadSW ? mVectorDownloadInfoSw.size() : 0);
}

// Zero means that the header and the counted lines are there and done. The count can exceed the
// number of lines, as a missing header and a wrong sub-region each add one.
int DescriptorVerFile::checkVerFileVectorFlagStatus(std::string verFilePath) const
{
    const std::string shortPath = logPath(verFilePath);
    // Tested before opening, so that a missing file and an unreadable one give different results.
    if (!FileUtils::fileExists(verFilePath.c_str())) {
        __brdebug(LOG_DEBUG, __func__, "[VER][FILE][STATUS][CHECK][WARNING] %s not exist", shortPath.c_str());
        return VER_FILE_NOT_EXIST;
    }
    const int lines = static_cast<int>(countedVerLines());
    LineReader reader(verFilePath);
    if (!reader.isOpen()) {
        __brdebug(LOG_ERROR, __func__, "[VER][FILE][STATUS][CHECK][ERROR] verFileStream not opened: %s",
                  shortPath.c_str());
        return VER_FILE_UNREADABLE;
    }
    // The sub-region of the last counted line is compared in online-map mode for EU and US, when a
    // sub-region has been chosen.
    const DescriptorChoices chosen = choices();
    const Region& region = chosen.region;
    const bool compareSubRegion =
        chosen.supportOnlineMap && (region == REGION_EU || region == REGION_US) && !mVectorDownloadInfoSelected.empty();
    std::string line;
    int count = 0;
    // A file without its header line is damaged: never complete.
    if (!reader.next(line)) count = 1;
    for (int i = 0; i < lines; ++i) {
        // An empty line ends the records like the end of the file does; appended package lines
        // follow such an empty line.
        if (!reader.next(line) || line.empty()) {
            // A read error is not a missing record: the loop stops without adding, and the check
            // after it reports the file as unreadable.
            if (reader.failed()) break;
            // The records that are not there count as unfinished.
            __brdebug(LOG_ERROR, __func__, "[VER][FILE][STATUS][CHECK][ERROR] %s getline() fail: %d", shortPath.c_str(),
                      i);
            // With 5 lines expected and 3 present, the fourth read fails at i = 3 and adds 5 - 3 =
            // 2.
            count += lines - i;
            break;
        }
        if (!verfile::isDone(line, reader.terminated())) {
            // This decides only about the warning; the line counts as unfinished either way. An
            // intact line ends in '|', one flag character and a line feed, so a line ending in
            // "|10" is reported.
            if (!reader.terminated() || line.size() < 2 || line[line.size() - 2] != '|')
                __brdebug(LOG_WARN, __func__, "[VER][FILE][STATUS][CHECK][WARNING] %s line %d is damaged",
                          shortPath.c_str(), i + 1);
            ++count;
        }
        // The map lines follow the software lines, so the last counted line is the map record
        // whose sub-region matters.
        if (compareSubRegion && i == lines - 1) {
            const std::vector<std::string> items = verfile::splitItems(line);
            // The flag is the last item and the sub-region the one before it. A done line of
            // another sub-region thus still counts as unfinished, and one that is also not done
            // counts twice.
            if (items.size() < 2 || items[items.size() - 2] != getDownloadInfoVarSelected(0, AG_SUB_REGION)) ++count;
        }
    }
    // This covers the header as well as the loop. The count so far is dropped, since part of the
    // file was not seen.
    if (reader.failed()) {
        __brdebug(LOG_ERROR, __func__, "[VER][FILE][STATUS][CHECK][ERROR] %s not read", shortPath.c_str());
        return VER_FILE_UNREADABLE;
    }
    __brdebug(LOG_INFO, __func__, "[VER][FILE][STATUS][CHECK] countUncompletedVerFileVectorFlag: %d", count);
    return count;
}
