#include "core/file/NoFollowPath.h"

#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace nofollow {

namespace {

constexpr mode_t kFolderMode = 0755;

std::vector<std::string> namesOf(const std::string& path)
{
    std::vector<std::string> names;
    for (size_t begin = 0; begin <= path.size();) {
        const size_t end = std::min(path.find('/', begin), path.size());
        std::string name = path.substr(begin, end - begin);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        begin = end + 1;
    }
    return names;
}

// The folder `name` in `folder`, opened for reading its entries; none when it is a link or no folder.
FileDescriptor openFolder(int folder, const std::string& name)
{
    return FileDescriptor(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The entry names of an opened folder, without "." and "..".
std::vector<std::string> entriesOf(int folder)
{
    std::vector<std::string> names;
    DIR* listing = ::fdopendir(::dup(folder));
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

bool gone(int result)
{
    return result == 0 || errno == ENOENT;
}

// A folder is emptied first; anything else (a link above all) goes as it is.
bool removeEntry(int folder, const std::string& name)
{
    const FileDescriptor inner = openFolder(folder, name);
    if (!inner.isOpen()) {
        if (errno == ENOENT) return true;
        if (errno != ENOTDIR && errno != ELOOP) return false;
        return gone(::unlinkat(folder, name.c_str(), 0));
    }
    bool emptied = true;
    for (const std::string& entry : entriesOf(inner.get()))
        emptied = removeEntry(inner.get(), entry) && emptied;
    return emptied && gone(::unlinkat(folder, name.c_str(), AT_REMOVEDIR));
}

bool removeIfEmpty(int folder, const std::string& name)
{
    const FileDescriptor inner = openFolder(folder, name);
    if (!inner.isOpen()) return errno == ENOENT;
    int kept = 0;
    for (const std::string& entry : entriesOf(inner.get()))
        if (!removeIfEmpty(inner.get(), entry)) ++kept;
    return kept == 0 && gone(::unlinkat(folder, name.c_str(), AT_REMOVEDIR));
}

// Whether nothing is at the path because a folder on the way is missing.
bool missing(const Place& place)
{
    return place.error == ENOENT;
}

} // namespace

bool namesBelow(const std::string& root, const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    if (root.empty() || path.empty() || (root.front() == '/') != (path.front() == '/') ||
        path.find('\0') != std::string::npos)
        return false;
    const std::vector<std::string> rootNames = namesOf(root);
    std::vector<std::string> all = namesOf(path);
    if (all.size() <= rootNames.size() || !std::equal(rootNames.begin(), rootNames.end(), all.begin())) return false;
    names.assign(all.begin() + static_cast<std::ptrdiff_t>(rootNames.size()), all.end());
    for (const std::string& name : names)
        if (name == "..") return false;
    return true;
}

Place locate(const std::string& root, const std::string& path, bool create)
{
    std::vector<std::string> names;
    if (!namesBelow(root, path, names)) {
        __brdebug(LOG_ERROR, __func__, "[FILE][PATH][ERROR] %s refused: not below %s",
                  logtext::lastFileName(path).c_str(), logtext::lastFileName(root).c_str());
        Place refused;
        refused.error = EINVAL;
        return refused;
    }
    if (create) FileUtils::mkpath(root.c_str());
    FileDescriptor current(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (size_t i = 0; current.isOpen() && i + 1 < names.size(); ++i) {
        if (create && ::mkdirat(current.get(), names[i].c_str(), kFolderMode) != 0 && errno != EEXIST) break;
        current =
            FileDescriptor(::openat(current.get(), names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!current.isOpen()) {
        const int err = errno;
        if (err != ENOENT || create)
            __brdebug(LOG_ERROR, __func__,
                      "[FILE][PATH][ERROR] %s refused: a folder on the way is a link or no folder (%s)",
                      logtext::lastFileName(path).c_str(), std::strerror(err));
        Place unreached;
        unreached.error = err;
        return unreached;
    }
    Place place;
    place.folder = std::move(current);
    place.name = names.back();
    return place;
}

bool makeFolders(const std::string& root, const std::string& path)
{
    const Place place = locate(root, path, true);
    if (!place.found()) return false;
    if (::mkdirat(place.folder.get(), place.name.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    return FileDescriptor(
               ::openat(place.folder.get(), place.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
        .isOpen();
}

bool removeTree(const std::string& root, const std::string& path)
{
    const Place place = locate(root, path, false);
    if (!place.found()) return missing(place);
    return removeEntry(place.folder.get(), place.name);
}

bool removeFile(const std::string& root, const std::string& path)
{
    const Place place = locate(root, path, false);
    if (!place.found()) return missing(place);
    return gone(::unlinkat(place.folder.get(), place.name.c_str(), 0));
}

bool removeEmptyFolders(const std::string& root, const std::string& path)
{
    const Place place = locate(root, path, false);
    if (!place.found()) return missing(place);
    return removeIfEmpty(place.folder.get(), place.name);
}

FileDescriptor createFile(const std::string& root, const std::string& path, mode_t mode)
{
    const Place place = locate(root, path, true);
    if (!place.found()) return FileDescriptor();
    if (!gone(::unlinkat(place.folder.get(), place.name.c_str(), 0))) return FileDescriptor();
    return FileDescriptor(
        ::openat(place.folder.get(), place.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

} // namespace nofollow
