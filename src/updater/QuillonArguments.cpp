/*
 * Checks the count and the first argument, then copies the next three.
 */
#include "updater/QuillonArguments.h"

#include "platform/liveupdate/LiveUpdateConstants.h"

#include <cstring>

namespace quillon {

std::optional<QuillonArguments> QuillonArguments::parse(int argc, const char* const* argv)
{
    // argc includes the program name, so 5 guarantees argv[1] to argv[4].
    if (argc < 5 || std::strcmp(argv[1], LiveUpdateConstants::PRODUCT_NAME) != 0) return std::nullopt;
    return QuillonArguments{argv[2], std::strcmp(argv[3], "1") == 0, argv[4]};
}

} // namespace quillon
