// vtl-erase-helper eraseDisk <exFAT|FAT32> <NAME> MBRFormat <disk> <major:minor:sequence>
// Run as root (through pkexec). Every argument is checked here again.
#include "platform_shims/apple/erasehelper/EraseHelper.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto request = apple::parseEraseDiskArguments(arguments, error);
    if (!request) {
        std::fprintf(stderr, "Error: %s\n", error.c_str());
        return 1;
    }
    const auto owner = erasehelper::requestingUser();
    if (!owner) {
        std::fprintf(stderr, "Error: the requesting user is unknown\n");
        return 1;
    }
    apple::DeviceRoots roots;
#ifdef VTL_ERASE_HELPER_TEST_LOOP_FOLDER
    // Test build only, never installed: loop devices backed by files in the build's test folder.
    roots.loopImageFolder = VTL_ERASE_HELPER_TEST_LOOP_FOLDER;
#endif
    return erasehelper::EraseHelper(apple::DiskArbitration(roots)).run(*request, *owner);
}
