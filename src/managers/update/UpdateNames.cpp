#include "managers/update/UpdateNames.h"

#include <array>

namespace {

const std::array<const char*, 10> ACTION_NAMES = {
    "UMA_COPY",
    "UMA_PortableFileCopyPause",
    "UMA_PortableFileCopyResume",
    "UMA_PortableFileCopyAbort",
    "UMA_PortableFileCopyFinish",
    "UMA_PortableFileCopyRetry",
    "UMA_CLOSE",
    "UMA_RETRY",
    "UMA_OK",
    "UMA_CANCEL",
};

constexpr int FIRST_ACTION = 40;

} // namespace

std::string updateActionName(int action)
{
    const int offset = action - FIRST_ACTION;
    if (offset < 0 || offset >= static_cast<int>(ACTION_NAMES.size())) return std::to_string(action);
    return ACTION_NAMES[static_cast<size_t>(offset)];
}
