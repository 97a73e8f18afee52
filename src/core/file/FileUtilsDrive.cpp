/*
 * Scans a folder's direct entries for names holding ".AAA" or ".aaa" and works on those names
 * alone; no file is opened. One request takes the first match and reads a Bluetooth address out of
 * its name, the other collects the matching names in the order DirIterator gives them. Both log
 * the folder through FolderNames before the scan starts. The last function is a plain text test on
 * a path and touches no disk.
 */
#include "core/file/DirIterator.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"

#include <cctype>

namespace {

constexpr size_t kAddressFields = 6;
// The tail after the '_' holds six fields of two characters with one separator between each.
constexpr size_t kAddressLength = kAddressFields * 3 - 3;

// The text may stand anywhere in the name, so "x.AAA.bak" passes too; mixed case such as "x.Aaa"
// does not.
bool isAAAFile(const std::string& name)
{
    return name.find(".AAA") != std::string::npos || name.find(".aaa") != std::string::npos;
}

// The folder's last component and the text after its last '/', as the drive scans log them.
struct FolderNames {
    explicit FolderNames(const std::string& folder) : last(FileUtils::fileName(folder.c_str()))
    {
        // Without a '/' rfind gives npos, and npos + 1 wraps to 0, so the whole of last is taken.
        // Only for the root folder "/" do the two differ: tail is then empty.
        tail = last.substr(last.rfind('/') + 1);
    }
    std::string last;
    std::string tail;
};

// The Bluetooth address in a ".AAA" name such as XY_00-1a-22-b3-44-c5.AAA; false when the name has no such form.
bool addressFromName(const std::string& name, std::string& out)
{
    const std::string stem = name.substr(0, name.rfind('.'));
    const size_t underscore = stem.find('_');
    // At least two characters must stand before the first '_': "XY_..." has it at index 2 and
    // passes, "X_..." at index 1 does not.
    if (underscore == std::string::npos || underscore <= 1) return false;
    const std::string tail = stem.substr(underscore + 1);
    if (tail.size() < kAddressLength) return false;
    std::string address;
    for (size_t field = 0; field < kAddressFields; ++field) {
        if (field > 0) address += '-';
        // Each field starts three characters after the one before: field 1 of "00-1a-22-b3-44-c5"
        // is read at index 3 as "1a". The separators in the name are skipped unread and '-' is put
        // in their place.
        address += tail.substr(field * 3, 2);
    }
    for (char& c : address)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Written only on success, so the caller's text stays as it was when the name is rejected.
    out = address;
    return true;
}

} // namespace

bool FileUtils::requestBTDataDir(std::string folder, std::string& out)
{
    const FolderNames names(folder);
    __brdebug(LOG_INFO, __func__, "[REQUEST][BTDATA][DIR] strPath[%s], strFolder[%s], last_str : [%s]", folder.c_str(),
              names.last.c_str(), names.tail.c_str());
    bool result = false;
    DirIterator entries(folder.c_str());
    while (entries.next()) {
        const std::string name = entries.fileName();
        if (name == "." || name == "..") continue;
        __brdebug(LOG_INFO, __func__, "[REQUEST][BTDATA][DIR] strFileName[%s]", name.c_str());
        if (!isAAAFile(name)) continue;
        // The first ".AAA" file decides.
        result = addressFromName(name, out);
        break;
    }
    __brdebug(LOG_INFO, __func__, "[REQUEST][BTDATA][DIR] path[%s], bRet[%d]", folder.c_str(), result ? 1 : 0);
    return result;
}

void FileUtils::requestGetAAAVersionFileList(std::string folder, std::vector<std::string>& out)
{
    out.clear();
    const FolderNames names(folder);
    __brdebug(LOG_INFO, __func__,
              "[REQUEST][AAA][VERSION][FILE][LIST][GET] strPath [%s],strFolder [%s], last_str : [%s]", folder.c_str(),
              names.last.c_str(), names.tail.c_str());
    DirIterator entries(folder.c_str());
    while (entries.next()) {
        const std::string name = entries.fileName();
        if (name == "." || name == "..") continue;
        __brdebug(LOG_DEBUG, __func__, "[REQUEST][AAA][VERSION][FILE][LIST][GET] strFileName : [%s]", name.c_str());
        if (isAAAFile(name)) out.push_back(name);
    }
}

bool FileUtils::isOneBinaryFile(std::string& path)
{
    // The separators are changed in a copy; the caller's path is left alone. The folder name must
    // have a '/' on both sides, so a path that ends with it does not match.
    const std::string unixPath = toUnixPathSeparators(path);
    const bool binary =
        unixPath.find("/ZENTOVARIK/") != std::string::npos || unixPath.find("/ZENTOVARIK_M/") != std::string::npos;
    __brdebug(LOG_DEBUG, __func__,
              binary ? "[FILE][BIN][CHECK] %s isBinary[TRUE]" : "[FILE][BIN][CHECK] %s isBinary[FALSE]", path.c_str());
    return binary;
}
