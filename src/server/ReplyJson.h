#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// The rules by which every reply class reads the JSON of a server reply.
namespace replyjson {

using Json = nlohmann::json;

// A value of another JSON type than the reading rule expects (an array where an object must be).
class ReplyTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text parsed as one JSON document: `parsed` is false for a text that is not JSON.
struct Document {
    bool parsed = false;
    Json value;

    bool isNull() const { return value.is_null(); }
};

// The deepest nesting of arrays and objects a reply may have; a deeper text is no document.
constexpr int kMaxDepth = 64;

Document parse(const std::string& text);

// How opening a reply logs a failure, under `function`: "<tag> json_root parse error" at
// `parseLevel` and "<tag> json_root is null" at `nullLevel`.
struct OpenLines {
    const char* function;
    std::string tag;
    int parseLevel;
    int nullLevel;
};
// The reply text parsed; a text that is not JSON, or is JSON null, has its line logged.
// `parseTag`, when not empty, takes the place of the tag in the parse-error line.
Document open(const std::string& text, const OpenLines& lines, const std::string& parseTag = std::string());

// The member `name` of `object`, read in place; JSON null when it is missing or `object` is null.
// Throws ReplyTypeError when `object` is neither an object nor null.
const Json& member(const Json& object, const char* name);

// A value as compact JSON text with every double quote removed: a string gives its content, a
// number its digits, null the text "null"; never empty.
std::string text(const Json& value);
std::string memberText(const Json& object, const char* name);
// The same, but empty when the member is missing or null.
std::string optionalMemberText(const Json& object, const char* name);

// The content of a member that must be a JSON string; throws ReplyTypeError otherwise.
std::string memberString(const Json& object, const char* name);
// The member text of a value the program relies on (a GUID, a region, a folder name, a code it
// sends back): the member must be a JSON string, so a missing or null member is a bad reply
// (ReplyTypeError), never the text "null".
std::string requiredText(const Json& object, const char* name);

// A value as a document of its own.
Document nested(const Json& value);
Document nestedMember(const Json& object, const char* name);

// The "respCode" text of a reply root; empty when the root is no object or the member no text.
std::string respCodeText(const Json& root);
// The items of a list value: an array's elements in order, an object's member values in the
// order of their names, nothing for null, and any other value itself once; read in place.
std::vector<std::reference_wrapper<const Json>> elements(const Json& value);
std::vector<std::reference_wrapper<const Json>> elements(Json&& value) = delete;

} // namespace replyjson
