#pragma once

#include "domain/AuthenticationConstants.h"
#include "server/ReplyJson.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IHttpRequest;

// The base of every parsed server reply. The reply class parses the reply text in its
// constructor; readers test `requestType` and `resultCode` before they read its own fields.
class IResponse {
public:
    virtual ~IResponse();

    // The pieces of `text` between the matches of the regular expression `pattern` (ECMAScript).
    static std::vector<std::string> split(const std::string& text, const std::string& pattern);

    AuthenticationConstants::eRequestType requestType;
    // 200, or 905 when the class could not parse the reply.
    int32_t resultCode = 200;
    int32_t requestId = 0;
    std::shared_ptr<IHttpRequest> request;

protected:
    explicit IResponse(AuthenticationConstants::eRequestType type);

    // Runs a reply class's parse. A JSON value of an unexpected type anywhere in the reply ends
    // the parse as a refused reply (resultCode 905, an INFO line of `function`); nothing is thrown.
    void parseGuarded(const char* function, const std::function<void()>& parse);

    // The words that begin a reply class's parse-failure lines (e.g. "[VTL_001][GUID][PARSE][ERROR]")
    // and the log levels of an unreadable and of a null root.
    struct ParseTag {
        const char* prefix;
        int rootParseLevel;
        int rootNullLevel;
    };
    // The reply text as a document. False, with resultCode 905 and the line "<prefix> json_root
    // parse error" or "<prefix> json_root is null", when it is not JSON or its root is null.
    bool readRoot(const char* function, const ParseTag& tag, const std::string& body, replyjson::Document& root);
    // `value` serialised and read again as a document of its own. False, with resultCode 905 and
    // "<prefix> <name> parse error" or "<prefix> <name> is null" (at `nullLevel`), when it is not usable.
    bool readNested(const char* function, const ParseTag& tag, const replyjson::Json& value, const char* name,
                    int nullLevel, replyjson::Document& out);
    // The member "data" of `root` read again as a document of its own ("json_data" in the lines).
    bool readData(const char* function, const ParseTag& tag, const replyjson::Json& root, replyjson::Document& data);
    // Marks the reply as refused (resultCode 905).
    void refuse() { resultCode = AuthenticationConstants::Errors::networkError; }
};
