/*
 * Reads the GUID from the reply's data and derives its region letters. The constructor goes from
 * root to data to the guid text, which must pass guidrule before either member is set. A last
 * check after the guarded block clears both members when resultCode reports an error, so no GUID
 * stands beside an error code.
 */
#include "server/responses/GuidResponse.h"

#include "core/log/Log.h"
#include "server/GuidRule.h"

#include <algorithm>

namespace {

bool isCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

// The first run of capital letters in the text; empty when it has none.
std::string firstCapitals(const std::string& text)
{
    // In "abEU12" the run starts at 'E' and ends before '1', giving "EU"; without a capital both
    // iterators are the end and the text is empty.
    const auto begin = std::find_if(text.begin(), text.end(), isCapital);
    return std::string(begin, std::find_if_not(begin, text.end(), isCapital));
}

} // namespace

GuidResponse::GuidResponse(const std::string& body) : IResponse(AuthenticationConstants::guid)
{
    const char* function = "GuidResponse";
    const ParseTag tag{"[VTL_001][GUID][PARSE][ERROR]", LOG_INFO, LOG_ERROR};
    parseGuarded(function, [&] {
        replyjson::Document root, data;
        if (!readRoot(function, tag, body, root) || !readData(function, tag, root.value, data)) return;
        const std::string guid = replyjson::requiredText(data.value, "guid");
        if (!guidrule::isWellFormed(guid)) {
            __brdebug(LOG_ERROR, function,
                      "[VTL_001][GUID][PARSE][ERROR] guid refused: %zu characters, not only letters, digits and '-' "
                      "up to %zu",
                      guid.size(), guidrule::MAX_LENGTH);
            refuse();
            return;
        }
        mAdditional = firstCapitals(guid);
        if (!mAdditional.empty()) {
            __brdebug(LOG_INFO, function, "[VTL_001][GUID][PARSE] mAdditional: %s", mAdditional.c_str());
        } else {
            __brdebug(LOG_INFO, function, "[VTL_001][GUID][PARSE][ERROR] mData: %s", guid.c_str());
        }
        mData = guid;
    });
    // An early return above leaves just the lambda, so this check still runs after it.
    if (resultCode != AuthenticationConstants::Errors::none) {
        mData.clear();
        mAdditional.clear();
    }
}

GuidResponse::~GuidResponse() = default;
