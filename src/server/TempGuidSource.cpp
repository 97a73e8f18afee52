/*
 * Fetches a GUID and hands it over only after a chain of checks: an answered status, an object as
 * root, an object under "data", a non-empty string under "guid" and a well-formed text. The output
 * argument is written in the last step alone, so the caller's value is unchanged whenever the
 * result is false.
 */
#include "server/TempGuidSource.h"

#include "core/log/Log.h"
#include "server/ApiSession.h"
#include "server/GuidRule.h"
#include "server/ReplyJson.h"
#include "server/ServerCodes.h"

bool TempGuidSource::fetchTempGuid(std::string const& url, std::string& guid)
{
    http::Session session = apiSession(url);
    const http::Response response = session.get();
    if (!servercodes::isAnsweredStatus(response.statusCode)) return false;

    const replyjson::Document root =
        replyjson::open(response.text, {"getTempGuid", "[GUID][GET][ERROR]", LOG_ERROR, LOG_ERROR});
    // member() would throw for a root such as an array; this test also ends the null root that
    // open() has already logged.
    if (!root.value.is_object()) return false;
    const replyjson::Json data = replyjson::member(root.value, "data");
    if (data.is_null()) {
        __brdebug(LOG_ERROR, "getTempGuid", "[GUID][GET][ERROR] json_data is null");
        return false;
    }
    if (!data.is_object()) return false;
    const replyjson::Json& member = replyjson::member(data, "guid");
    // text() would turn a missing member into the word "null", which is not empty and would get
    // past the next test.
    const std::string issued = member.is_string() ? replyjson::text(member) : std::string();
    if (issued.empty()) {
        __brdebug(LOG_ERROR, "getTempGuid", "[GUID][GET][ERROR] guid error");
        return false;
    }
    if (!guidrule::isWellFormed(issued)) {
        __brdebug(LOG_ERROR, "getTempGuid",
                  "[GUID][GET][ERROR] guid refused: %zu characters, not only letters, digits and '-' up to %zu",
                  issued.size(), guidrule::MAX_LENGTH);
        return false;
    }
    guid = issued;
    return true;
}
