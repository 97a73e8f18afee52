// Computations over the descriptor, text helpers and the clean-up of downloaded archive parts.
#include "catalogue/DescriptorKeys.h"
#include "catalogue/DescriptorModel.h"
#include "catalogue/DoubleCompressedTable.h"
#include "catalogue/PathRule.h"
#include "catalogue/SplitArchiveNames.h"
#include "catalogue/VehicleFolder.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

using namespace infkey;

namespace {

constexpr double BYTES_PER_GB = 1000000000.0;
// Added to every result of calculateNeededSpace, so a run without files still needs 2 GB.
constexpr long long RESERVE_BYTES = 2000000000LL;

} // namespace

// The pointers lead into the member lists, so the result must be used before one of those lists
// changes.
std::vector<const DescriptorModel::Record*> DescriptorModel::runFileSet() const
{
    std::vector<const Record*> set;
    auto add = [&set](const std::vector<Record>& list) {
        for (const Record& record : list)
            set.push_back(&record);
    };
    // Read once, so both flags come from the same stamp even when another thread sets new choices
    // meanwhile.
    const DescriptorChoices chosen = choices();
    if (!chosen.supportOnlineMap) {
        add(mVectorDownloadInfo);
        return set;
    }
    if (chosen.downloadSW) add(mVectorDownloadInfoSw);
    // An empty selection stands for every map file, not for none.
    add(mVectorDownloadInfoSelected.empty() ? mVectorDownloadInfoMap : mVectorDownloadInfoSelected);
    return set;
}

double DescriptorModel::calculateNeededSpace() const
{
    long long files = 0;
    long long unpacked = 0;
    long long inner = 0;
    for (const Record* record : runFileSet()) {
        const long long fileSize = readSize(valueOf(*record, AG_FILESIZE));
        // Without archive parts a file counts once, with its own size; otherwise the archive and
        // the unpacked file are both counted.
        if (readInt32(valueOf(*record, AG_NUMSPAN)) <= 0) {
            files += fileSize;
            continue;
        }
        files += readSize(valueOf(*record, AG_ZIPSIZE));
        unpacked += fileSize;
        if (doublecompressed::isDoubleCompressedFile(valueOf(*record, AG_FILENAME))) inner += 2 * fileSize;
    }
    // Adding 0.5 before the cut rounds to the nearest whole gigabyte. A 1 GB archive that unpacks
    // to 3 GB gives 1 + 3 + 2 = 6, logged as 6.500 and returned as 6; if it is double compressed,
    // 2 * 3 more make it 12.
    const double needed = static_cast<double>(files + unpacked + inner + RESERVE_BYTES) / BYTES_PER_GB + 0.5;
    __brdebug(LOG_INFO, __func__, "[INF][DISK][SPACE][NEED] sizeNeededSpace: %.3f GBytes", needed);
    return std::trunc(needed);
}

// Adds up the unpacked sizes alone, without archives or reserve, so it differs from the needed
// space.
long long DescriptorModel::getTotalSize() const
{
    long long total = 0;
    for (const Record* record : runFileSet())
        total += readSize(valueOf(*record, AG_FILESIZE));
    return total;
}

std::string DescriptorModel::getVehicleName() const
{
    return VehicleFolder::nameOf(mVehicleInfo);
}

std::string DescriptorModel::extractValue(std::string relPath, int leadingSlash) const
{
    std::string path = mVehicleInfo.destPath + "/" + relPath;
    replaceAll(path, "\\\\", "/");
    replaceAll(path, "\\", "/");
    replaceAll(path, "//", "/");
    // The slash is added after the folding, so a destination root that starts with '/' gives "//"
    // in front; zippedFolder folds it again.
    return leadingSlash != 0 ? "/" + path : path;
}

std::string DescriptorModel::replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty `from` is found at every position, so the loop below would not end.
    if (from.empty()) return text;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

std::string DescriptorModel::stringFormat(const char* format, ...)
{
    // The extra byte keeps the buffer usable for an empty format and leaves room for the
    // terminator.
    std::vector<char> buffer(2 * std::char_traits<char>::length(format) + 1);
    for (;;) {
        va_list arguments;
        // The arguments are started anew in each pass, because vsnprintf uses them up.
        va_start(arguments, format);
        const int length = std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        va_end(arguments);
        if (length < 0)
            buffer.resize(buffer.size() * 2);
        else if (static_cast<size_t>(length) >= buffer.size())
            buffer.resize(static_cast<size_t>(length) + 1);
        else
            return std::string(buffer.data(), static_cast<size_t>(length));
    }
}

std::string DescriptorModel::fromUTF8toANSI(const std::string& path)
{
    return path;
}

std::string DescriptorModel::toUtf16(std::string text)
{
    return text;
}

// With the root "root" and the destination "maps/" the steps give "/root/maps//" and then
// "/root/maps/".
std::string DescriptorModel::zippedFolder(int fileIndex) const
{
    std::string folder = extractValue(getDestPath(fileIndex), 1) + "/";
    return replaceAll(folder, "//", "/");
}

void DescriptorModel::deleteZippedFiles(int fileIndex) const
{
    const std::string zipName = getAgZIPName(fileIndex);
    if (zipName.empty()) {
        __brdebug(LOG_ERROR, __func__, "[INF][ZIP][DELETE][ERROR] strZipName empty");
        return;
    }
    const std::string folder = mPathToDownloadFiles + zippedFolder(fileIndex);
    if (!pathrule::isBelow(mPathToDownloadFiles, folder + zipName, __func__)) return;
    // Parts are numbered from 1; a count of 0 or less removes nothing.
    const int parts = getAgFileNumSpan(fileIndex);
    for (int part = 1; part <= parts; ++part)
        nofollow::removeFile(mPathToDownloadFiles, folder + splitarchive::partSavePath(zipName, part, parts));
}

// A negative `errNum` is logged and then treated as 0, which moves all parts.
void DescriptorModel::moveUnZipErrorFilesToTemp(int fileIndex, int errNum) const
{
    const std::string zipName = getAgZIPName(fileIndex);
    if (zipName.empty()) {
        __brdebug(LOG_ERROR, __func__, "[INF][ZIP][DELETE][ERROR] strZipName empty");
        return;
    }
    if (errNum < 0) {
        __brdebug(LOG_ERROR, __func__, "[INF][ZIP][MOVE][ERROR] errNum is invalid: %d", errNum);
        errNum = 0;
    }
    const std::string folder = zippedFolder(fileIndex);
    const std::string from = mPathToDownloadFiles + folder;
    // The folder is repeated below "DownloadError": "/root/maps/" becomes
    // "/DownloadError/root/maps/".
    const std::string to = mPathToDownloadFiles + "/DownloadError" + folder;
    if (!pathrule::isBelow(mPathToDownloadFiles, from + zipName, __func__) ||
        !pathrule::isBelow(mPathToDownloadFiles, to + zipName, __func__))
        return;
    const int parts = getAgFileNumSpan(fileIndex);
    if (parts <= 0) return;
    // With five parts, `errNum` 2 moves part 2 alone and 0 moves parts 1 to 5.
    const int first = errNum != 0 ? errNum : 1;
    const int last = errNum != 0 ? errNum : parts;
    for (int part = first; part <= last; ++part) {
        const std::string name = splitarchive::partSavePath(zipName, part, parts);
        // A failed move is logged and the loop goes on, so one part does not hold back the rest.
        if (!nofollow::rename(mPathToDownloadFiles, from + name, to + name))
            __brdebug(LOG_INFO, __func__, "[INF][ZIP][MOVE][ERROR] %s not moved: %s", name.c_str(),
                      std::strerror(errno));
    }
}
