// Preloaded into a program a test starts (LD_PRELOAD): the program stops itself (SIGSTOP) when it is
// about to delete the file that VTL_STOP_BEFORE_UNLINK names, so that the test can kill it right there.
// Deletions by path (unlink) and below an open folder (unlinkat) are both watched.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Only a deletion of the file that is there counts: an unpacker clears the name before it makes a
// new file, when there is nothing yet.
void stopIfWatched(const std::string& path)
{
    const char* stopAt = std::getenv("VTL_STOP_BEFORE_UNLINK");
    struct stat info {};
    if (stopAt && path == stopAt && ::lstat(path.c_str(), &info) == 0) raise(SIGSTOP);
}

// The folder `dirfd` names, as its link in /proc says; empty when unknown.
std::string folderOf(int dirfd)
{
    if (dirfd == AT_FDCWD) return {};
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

} // namespace

extern "C" int unlink(const char* path)
{
    using Unlink = int (*)(const char*);
    static const auto next = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
    stopIfWatched(path);
    return next(path);
}

extern "C" int unlinkat(int dirfd, const char* name, int flags)
{
    using UnlinkAt = int (*)(int, const char*, int);
    static const auto next = reinterpret_cast<UnlinkAt>(dlsym(RTLD_NEXT, "unlinkat"));
    const std::string folder = folderOf(dirfd);
    stopIfWatched(name[0] == '/' || folder.empty() ? std::string(name) : folder + "/" + name);
    return next(dirfd, name, flags);
}
