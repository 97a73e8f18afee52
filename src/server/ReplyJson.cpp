/*
 * Parses reply text and reads values out of the resulting tree under one set of rules. A caller
 * opens the text, checks the Document, then asks for members by name. These lookups go through
 * member(), where a null parent reads as a null member and a parent of another type throws;
 * respCodeText() does its own lookup and gives empty text instead. References from member() and
 * elements() point into the caller's tree, which must outlive them.
 */
#include "server/ReplyJson.h"

#include "core/log/Log.h"
#include "server/JsonText.h"

#include <algorithm>

namespace replyjson {

using jsontext::compact;

namespace {

// One shared static null lets member() return a reference even when there is nothing in the tree
// to point at.
const Json& nullValue()
{
    static const Json null;
    return null;
}

} // namespace

Document parse(const std::string& text)
{
    Document document;
    // The parser itself keeps no call stack per level; values deeper than the limit are not kept.
    bool tooDeep = false;
    // The outermost value has depth 0, so 64 nested levels (depths 0 to 63) pass and the 65th sets
    // the flag. From then on every callback answers false and nothing more is kept.
    const Json::parser_callback_t depthLimit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kMaxDepth)
            tooDeep = true;
        return !tooDeep;
    };
    document.value = Json::parse(text, depthLimit, false);
    // With exceptions off, a syntax error shows as a discarded value. The flag is tested too,
    // because a text cut by the depth limit need not end up discarded.
    document.parsed = !document.value.is_discarded() && !tooDeep;
    if (!document.parsed) document.value = nullptr;
    return document;
}

Document open(const std::string& text, const OpenLines& lines, const std::string& parseTag)
{
    Document document = parse(text);
    // A failed parse also leaves a null value, so it is tested first and only one of the two lines
    // is logged.
    if (!document.parsed) {
        const std::string& tag = parseTag.empty() ? lines.tag : parseTag;
        __brdebug(lines.parseLevel, lines.function, "%s json_root parse error", tag.c_str());
    } else if (document.isNull()) {
        __brdebug(lines.nullLevel, lines.function, "%s json_root is null", lines.tag.c_str());
    }
    return document;
}

const Json& member(const Json& object, const char* name)
{
    if (object.is_null()) return nullValue();
    if (!object.is_object())
        throw ReplyTypeError(std::string("member \"") + name + "\" of a " + object.type_name() + " value");
    const auto it = object.find(name);
    return it == object.end() ? nullValue() : *it;
}

std::string text(const Json& value)
{
    std::string result = compact(value);
    // Quotes inside nested values go as well: {"a":"b"} becomes {a:b}, which can no longer be
    // parsed as JSON.
    result.erase(std::remove(result.begin(), result.end(), '"'), result.end());
    return result;
}

std::string memberText(const Json& object, const char* name)
{
    return text(member(object, name));
}

std::string optionalMemberText(const Json& object, const char* name)
{
    const Json& value = member(object, name);
    return value.is_null() ? std::string() : text(value);
}

std::string memberString(const Json& object, const char* name)
{
    const Json& value = member(object, name);
    if (!value.is_string())
        throw ReplyTypeError(std::string("member \"") + name + "\" is a " + value.type_name() + ", not a string");
    return value.get<std::string>();
}

std::string requiredText(const Json& object, const char* name)
{
    const Json& value = member(object, name);
    // Only the type is checked, so an empty string passes and gives empty text.
    if (!value.is_string())
        throw ReplyTypeError(
            std::string("member \"") + name + "\" is " +
            (value.is_null() ? std::string("missing or null") : std::string("a ") + value.type_name()) +
            ", not a text");
    return text(value);
}

Document nested(const Json& value)
{
    return Document{true, value};
}

Document nestedMember(const Json& object, const char* name)
{
    return nested(member(object, name));
}

std::string respCodeText(const Json& root)
{
    if (!root.is_object()) return {};
    const auto it = root.find("respCode");
    return it != root.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::reference_wrapper<const Json>> elements(const Json& value)
{
    if (value.is_null()) return {};
    if (value.is_array() || value.is_object()) return {value.begin(), value.end()};
    return {std::cref(value)};
}

} // namespace replyjson
