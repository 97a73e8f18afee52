/*
 * Holds the line format of the .ver state files and the helpers that open, replace and test such
 * files. line() joins items and a closing flag, splitItems takes such text apart again, and isDone
 * reads the flag. openExisting and writeWhole go through `nofollow` with the caller's root and log
 * failures under the caller's function name.
 */
#include "catalogue/VerFileLayout.h"

#include "catalogue/INFFileData.h"
#include "catalogue/LineReader.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// The state files: no write permission for the group or others.
constexpr mode_t kFileMode = 0644;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

namespace verfile {

// Returns null both for a missing file and for one that cannot be opened; `present`, which may be
// null, lets the caller tell the two apart.
FilePtr openExisting(const std::string& root, const std::string& path, const char* mode, const char* function,
                     const OpenTexts& texts, bool* present)
{
    const std::string shortPath = logtext::lastFileName(path);
    const bool exists = FileUtils::fileExists(path.c_str());
    if (present) *present = exists;
    if (!exists) {
        __brdebug(texts.notExistLevel, function, texts.notExist, shortPath.c_str());
        return nullptr;
    }
    // The descriptor's access has to fit the stream's mode: "r+" also writes and needs O_RDWR.
    const bool update = std::strchr(mode, '+') != nullptr;
    FilePtr file = streamOf(nofollow::openFile(root, path, update ? O_RDWR : O_RDONLY), mode);
    if (!file) __brdebug(LOG_ERROR, function, texts.notOpened, shortPath.c_str());
    return file;
}

bool writeWhole(const std::string& root, const std::string& path, const std::string& content, const char* function,
                const char* notOpened)
{
    if (nofollow::replaceFile(root, path, content, kFileMode)) return true;
    // Saved at once, since the logging that follows may change errno.
    const int err = errno;
    __brdebug(LOG_ERROR, function, notOpened, logtext::lastFileName(path).c_str());
    __brdebug(LOG_ERROR, function, "[VER][FILE][WRITE][ERROR] %s not written: %s", logtext::lastFileName(path).c_str(),
              std::strerror(err));
    return false;
}

// A missing file is not unreadable and gives false.
bool isUnreadable(const std::string& path)
{
    if (!FileUtils::fileExists(path.c_str())) return false;
    LineReader reader(path);
    std::string line;
    // A read error can turn up at any point, so the file is read to its end and the lines are
    // dropped.
    while (reader.next(line)) {
    }
    return !reader.isOpen() || reader.failed();
}

// Each item gets its own "|", the last one too, so items "a" and "b" with flag '1' give "a|b|1"
// and LF.
std::string line(const std::vector<std::string>& items, char flag)
{
    std::string text;
    for (const std::string& item : items) {
        text += item;
        text += '|';
    }
    text += flag;
    text += '\n';
    return text;
}

std::vector<std::string> splitItems(const std::string& line, char separator)
{
    std::vector<std::string> items;
    size_t start = 0;
    // Empty items in the middle are kept but not one at the end: "a||b" gives "a", "" and "b",
    // "a|" gives just "a", and an empty line gives none.
    while (start < line.size()) {
        const size_t bar = line.find(separator, start);
        if (bar == std::string::npos) {
            items.push_back(line.substr(start));
            break;
        }
        items.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    return items;
}

bool readDecimal(const std::string& item, long long& value)
{
    const char* end = item.data() + item.size();
    const auto [last, error] = std::from_chars(item.data(), end, value);
    // from_chars stops at the first character that does not fit, so "12x" is refused only by
    // comparing `last` with the end; an overflow is reported in `error`.
    return !item.empty() && error == std::errc() && last == end;
}

bool isDone(const std::string& line, bool terminated)
{
    // A line without its LF may have been cut off while being written, so it does not count as
    // done even if it ends in "|1".
    return terminated && line.size() >= 2 && line[line.size() - 1] == '1' && line[line.size() - 2] == '|';
}

// Strips up to two separators at the end and one at the front, then turns "/" into "\": "/MAP/EU/"
// becomes "MAP\EU". A lone separator is kept, as "\".
std::string destinationItem(std::string extracted)
{
    if (extracted.size() >= 2) {
        if (isSeparator(extracted.back())) extracted.pop_back();
        // For "//" the first removal leaves "/" and this one leaves nothing, which is why the size
        // is tested again before the front is looked at.
        if (!extracted.empty() && isSeparator(extracted.back())) extracted.pop_back();
    }
    if (extracted.size() >= 2 && isSeparator(extracted.front())) extracted.erase(0, 1);
    std::replace(extracted.begin(), extracted.end(), '/', '\\');
    return extracted;
}

} // namespace verfile
