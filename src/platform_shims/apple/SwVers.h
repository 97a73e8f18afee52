#pragma once

#include <string>

namespace apple {

// Stand-in for the macOS version sources: the platform library's version code, its product
// version and the "sw_vers" command. On Linux the command's output is built from the system's
// os-release file, in the command's own "Label:<tab>value" lines.
class SwVers {
public:
    // The platform library's macOS version code (2 is 10.0, each later 10.x adds one). Linux
    // has none and answers 18, the code of releases after 10.15, so the version is read from
    // the command.
    static int macVersionCode();
    // The platform library's product-version text.
    static std::string productVersion();
    // Runs the command with output and errors merged; false when it could not run.
    static bool run(std::string& output);

    // For tests: the version code to answer, and the os-release file to read.
    static void setVersionCode(int code);
    static void setReleaseFile(std::string const& path);
};

} // namespace apple
