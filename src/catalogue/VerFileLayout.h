#pragma once

#include "core/file/FilePtr.h"

#include <string>
#include <vector>

// Byte layout of the .ver state file: text lines ending in one LF, every item followed by "|",
// the line's one-character state flag last ('1' done, anything else not done).
namespace verfile {

// The log lines of an operation that opens an existing .ver file: the level and format of
// "does not exist" and the format of "cannot be opened", each with the path.
struct OpenTexts {
    int notExistLevel;
    const char* notExist;
    const char* notOpened;
};

// Opens the existing file at `path` below the download folder `root` ("rb" or "r+b"), reached
// without following a link; null, logged under `function`, when it does not exist (then `present`
// is false) or cannot be opened (a link on the way or at the name among others).
FilePtr openExisting(const std::string& root, const std::string& path, const char* mode, const char* function,
                     const OpenTexts& texts, bool* present = nullptr);

// Leaders of the header line.
inline constexpr char PLAIN_LEADER[] = "+";
inline constexpr char ONLINE_MAP_LEADER[] = "@";

// Writes `content` as the whole file at `path` below the download folder `root` under a temporary
// name and renames it into place, so a failed write leaves no shorter file and the file before
// stays; no link on the way is followed, and one at the name is replaced. `notOpened` is the log
// format (under `function`, with the path) for a file that cannot be written.
bool writeWhole(const std::string& root, const std::string& path, const std::string& content, const char* function,
                const char* notOpened);

// Whether the file at `path` exists and cannot be read to its end (it cannot be opened, or a read
// fails): its state is unknown, which is not the same as an outdated or missing one.
bool isUnreadable(const std::string& path);

// One line: each item and "|", then the flag and LF.
std::string line(const std::vector<std::string>& items, char flag);
// The items of a line split at the separator: an empty item between two separators stays, a
// trailing separator adds none, an empty line has none.
std::vector<std::string> splitItems(const std::string& line, char separator = '|');
// An item that is a whole signed decimal number (a size or a CRC), in `value`.
bool readDecimal(const std::string& item, long long& value);
// Whether a line read back says done: it ended with LF and its flag '1' follows a "|".
bool isDone(const std::string& line, bool terminated);
// Item 0 of a file line from the extracted destination ("/root/folder"): at most two trailing
// separators and one leading one removed, slashes turned into backslashes.
std::string destinationItem(std::string extracted);

} // namespace verfile
