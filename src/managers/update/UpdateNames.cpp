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

constexpr unsigned FIRST_ACTION = 40;

} // namespace

std::string updateActionName(int action)
{
    const auto offset = static_cast<unsigned>(action) - FIRST_ACTION;
    return offset < ACTION_NAMES.size() ? ACTION_NAMES[offset] : "";
}
