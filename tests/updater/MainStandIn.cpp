// Stands in for the main program in the self-update tests. Beside it lies "version.txt".
//   stand-in Quillon                      appends "<version> Quillon" to the file $VTL_STANDIN_MARKER
//   stand-in version                      prints the version
//   stand-in start-quillon VERSION WORK   starts Quillon beside it as the main program does and prints
//                                         its process id; ends a second after Quillon has begun its
//                                         install (its staged folder "<folder>.new" exists), writing
//                                         the version its folder then holds to $VTL_STANDIN_MARKER.exit
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::filesystem::path ownFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::string version()
{
    std::ifstream in(ownFolder() / "version.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "Quillon") {
        const char* marker = std::getenv("VTL_STANDIN_MARKER");
        if (!marker) return 3;
        std::ofstream(marker, std::ios::app) << version() << " Quillon\n";
        return 0;
    }
    if (command == "version") {
        std::cout << version() << std::flush;
        return 0;
    }
    if (command == "start-quillon" && argc == 4) {
        const std::string quillon = (ownFolder() / "Quillon").string();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(quillon.c_str(), quillon.c_str(), "Vantello", argv[2], "0", argv[3], static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (child < 0) return 4;
        std::cout << child << std::endl;
        const std::filesystem::path stage = ownFolder().string() + ".new";
        for (int i = 0; i < 600 && !std::filesystem::exists(stage); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const char* marker = std::getenv("VTL_STANDIN_MARKER");
        if (marker) std::ofstream(std::string(marker) + ".exit") << version();
        return 0;
    }
    return 2;
}
