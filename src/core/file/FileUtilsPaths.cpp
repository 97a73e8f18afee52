#include "core/file/FileUtils.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::string FileUtils::homePath()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // No HOME in the environment: the account's home from the password database.
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}
