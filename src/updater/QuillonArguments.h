#pragma once

#include <optional>
#include <string>

namespace quillon {

// What the main program passes when it starts Quillon: its product name "Vantello", its version,
// the tuning flag ("1" for the screen tuning mode) and its private work folder. Further
// arguments are ignored.
struct QuillonArguments {
    std::string version;
    bool tuning = false;
    std::string workFolder;

    // Nothing when Quillon was not started by the main program: fewer arguments, or a first one that
    // is not exactly the product name.
    static std::optional<QuillonArguments> parse(int argc, const char* const* argv);
};

} // namespace quillon
