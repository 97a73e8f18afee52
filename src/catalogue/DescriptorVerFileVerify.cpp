// Verification of the files copied to the drive against the vehicle's .ver file.
#include "catalogue/CopyFileInfo.h"
#include "catalogue/DoubleCompressedTable.h"
#include "catalogue/DescriptorVerFile.h"
#include "catalogue/LineReader.h"
#include "catalogue/PathRule.h"
#include "catalogue/VerFileLayout.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <cerrno>
#include <cstdlib>

namespace {

// A whole signed decimal number.
bool readDecimal(const std::string& text, long long& value)
{
    const size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
    // The text must be longer than its sign, so a lone "-" is refused like an empty text; "-12"
    // passes, while "+5", " 5" and "5x" fail the digit check.
    if (text.size() <= digits || text.find_first_not_of("0123456789", digits) != std::string::npos) return false;
    // strtoll reports an overflow only through errno and does not clear it on success, so an older
    // error left there would refuse a good number.
    errno = 0;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return errno == 0;
}

// What one file line of the .ver file lists: the folder below the vehicle folder (ending in '/'),
// the file name, the CRC and the size.
struct ListedFile {
    std::string folder;
    std::string name;
    long long crc = 0;
    long long size = 0;
};

// False for a line that does not have the layout of a file line.
bool readListedFile(const std::string& line, size_t vehicleNameLength, ListedFile& file)
{
    const std::vector<std::string> items = verfile::splitItems(line);
    // splitItems yields no empty last item, so a line that stops right after its fifth separator
    // gives only five items and is refused here.
    if (items.size() < 6 || items[1].empty() || !readDecimal(items[4], file.size)) return false;
    std::string folder = items[0] + "/";
    DescriptorVerFile::replaceAll(folder, "\\", "/");
    // Without this check a shorter folder would make substr start past the end and throw. With the
    // name "V10", "V10/MAP/" leaves "MAP/", and "V10/" just passes and leaves an empty folder.
    if (folder.size() < vehicleNameLength + 1) return false;
    file.folder = folder.substr(vehicleNameLength + 1);
    file.name = items[1];
    file.crc = DescriptorVerFile::readInt64(items[3]);
    return true;
}

// The extra "/" covers a folder given without one at its end; where that doubles it, the
// replacement folds it: "/usb/" with "MAP/" and "a.zip" gives "/usb//MAP/a.zip", then
// "/usb/MAP/a.zip".
std::string joined(const std::string& folder, const ListedFile& file)
{
    std::string path = folder + "/" + file.folder + file.name;
    return DescriptorVerFile::replaceAll(path, "//", "/");
}

} // namespace

// Goes through the .ver file's lines and collects in `block` each file that has to be copied
// again. Checked means that the list was read to its end, not that nothing differs: the caller has
// to look at `block` for that. Lines that are damaged or refused by the path rule are left out
// without changing the result. Retry can leave a partly filled `block`, and the two "missing"
// results return before it is cleared.
eVerifyCopiedFiles DescriptorVerFile::verifyCopiedFiles(std::string& vehicleDir, std::string& destDir, CopyBlockInfo& block,
                                                  bool oneBinary) const
{
    const std::string vehicleName = getVehicleName();
    const std::string verPath = VehicleFolder::verFileIn(vehicleDir, vehicleName);
    const std::string shortVerPath = logtext::lastFileName(verPath);
    __brdebug(LOG_INFO, __func__, "[VER][VERIFY][COPYED][FILE] verify %s by %s", logtext::lastFileName(destDir).c_str(),
              shortVerPath.c_str());
    if (!FileUtils::fileExists(verPath.c_str())) {
        __brdebug(LOG_ERROR, __func__, "[VER][VERIFY][COPYED][FILE] %s not exist", shortVerPath.c_str());
        return eVerifyCopiedFiles::VerFileMissing;
    }
    if (!FileUtils::fileExists(destDir.c_str())) {
        __brdebug(LOG_ERROR, __func__, "[VER][VERIFY][COPYED][FILE][DESTPATH] %s not exist",
                  logtext::lastFileName(destDir).c_str());
        return eVerifyCopiedFiles::DestinationMissing;
    }
    block.clearCopyBlockInfo();
    LineReader reader(verPath);
    if (!reader.isOpen()) {
        __brdebug(LOG_ERROR, __func__, "[VER][VERIFY][COPY][OPEN][ERROR] verFileStream not opened: %s",
                  shortVerPath.c_str());
        return eVerifyCopiedFiles::Retry;
    }
    bool pushFailed = false;
    std::string line;
    // The first line is not a file line and is passed over, so the count starts at 2. Empty lines
    // are counted too, which keeps the logged number equal to the line's place in the file.
    reader.next(line);
    for (int number = 2; reader.next(line); ++number) {
        if (line.empty()) continue;
        ListedFile file;
        if (!readListedFile(line, vehicleName.size(), file)) {
            __brdebug(LOG_WARN, __func__, "[VER][VERIFY][COPYED][WARNING] %s line %d is damaged, skipped",
                      shortVerPath.c_str(), number);
            continue;
        }
        std::string source = joined(vehicleDir, file);
        std::string target = joined(destDir, file);
        // Folder and name come from the file's text and could hold "..", so both joined paths are
        // judged before the disk is asked about them or they enter the block.
        if (!pathrule::isBelow(vehicleDir, source, __func__) || !pathrule::isBelow(destDir, target, __func__)) continue;
        if (oneBinary && FileUtils::isOneBinaryFile(target)) continue;
        const bool present = FileUtils::fileExists(target.c_str());
        const long long copiedSize = FileUtils::getStatSize(target.c_str());
        // Only presence and size decide: a file listed with 1000 bytes of which 600 arrived is
        // queued again. The CRC is not compared here, just handed on with the entry.
        if (present && copiedSize == file.size) continue;
        // A double-compressed package is not copied itself: its contents have lines of their own.
        if (doublecompressed::isDoubleCompressedFile(file.name)) continue;
        __brdebug(LOG_INFO, __func__,
                  "[VER][VERIFY][COPYED] dstPath:%s, copiedFileExist:%d, copiedFileSize:%lld, fileSize:%lld",
                  logtext::lastFileName(target).c_str(), present ? 1 : 0, copiedSize, file.size);
        // A failed push does not end the loop: the remaining files are still collected, and the
        // result becomes Retry.
        if (block.pushCopyFileInfo(source, target, file.size, file.crc, 0)) continue;
        pushFailed = true;
        __brdebug(LOG_ERROR, __func__, "[VER][VERIFY][COPY][PUSH][ERROR] pushCopyFileInfo(%s) fail",
                  logtext::lastFileName(source).c_str());
    }
    // next() returns false at the end of the file and after a read error alike, so only this check
    // keeps a half-read list from passing as Checked.
    if (reader.failed()) {
        __brdebug(LOG_ERROR, __func__, "[VER][VERIFY][COPY][READ][ERROR] %s not read", shortVerPath.c_str());
        return eVerifyCopiedFiles::Retry;
    }
    return pushFailed ? eVerifyCopiedFiles::Retry : eVerifyCopiedFiles::Checked;
}
