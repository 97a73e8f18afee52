// Preloaded into a program a test starts (LD_PRELOAD): the program stops itself (SIGSTOP) when it is
// about to delete the file that VTL_STOP_BEFORE_UNLINK names, so that the test can kill it right there.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

extern "C" int unlink(const char* path)
{
    using Unlink = int (*)(const char*);
    static const auto next = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
    const char* stopAt = std::getenv("VTL_STOP_BEFORE_UNLINK");
    if (stopAt && std::strcmp(path, stopAt) == 0) raise(SIGSTOP);
    return next(path);
}
