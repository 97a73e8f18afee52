#pragma once

#include "server/ReplyJson.h"

#include <string>
#include <vector>

class CRegionInfoTest;
class logReport;
class logReportA2;

// A reply of the server API self-test as its report reads it.
namespace selftest {

using replyjson::Json;

struct Reply {
    // The HTTP status; 0 when no reply arrived.
    long status = 0;
    // Status 200 or 499 with a body that parses as JSON.
    bool read = false;
    Json root;
    std::string respCode;
    std::string respMsg;

    // The member "data" of a read 200 reply; null otherwise.
    const Json& data() const;
};

// Reads a reply's status and body (the body only for status 200 and 499).
Reply readReply(long status, std::string const& body);

// The member `name` of an object; null for a missing member and for a value that is no object.
const Json& field(const Json& value, const char* name);
// Null, an object without members or an array without elements.
bool isEmpty(const Json& value);
// The unquoted text of a member (see replyjson::text): "null" when it is missing.
std::string fieldText(const Json& value, const char* name);

// The reply's codes and status into the record's common columns, with the region.
void fillCommon(logReport& record, std::string const& url, Reply const& reply, std::string const& region);

// The car list of a sign-in: one line per car (at least one line), the cars to the context.
void evaluateCarList(logReportA2& record, Reply const& reply, CRegionInfoTest& context);

} // namespace selftest
