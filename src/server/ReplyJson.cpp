#include "server/ReplyJson.h"

#include "core/log/Log.h"
#include "server/JsonText.h"

#include <algorithm>

namespace replyjson {

using jsontext::compact;

Document parse(const std::string& text)
{
    Document document;
    document.value = Json::parse(text, nullptr, false);
    document.parsed = !document.value.is_discarded();
    if (!document.parsed) document.value = nullptr;
    return document;
}

Document open(const std::string& text, const OpenLines& lines, const std::string& parseTag)
{
    Document document = parse(text);
    if (!document.parsed) {
        const std::string& tag = parseTag.empty() ? lines.tag : parseTag;
        __brdebug(lines.parseLevel, lines.function, "%s json_root parse error", tag.c_str());
    } else if (document.isNull()) {
        __brdebug(lines.nullLevel, lines.function, "%s json_root is null", lines.tag.c_str());
    }
    return document;
}

Json member(const Json& object, const char* name)
{
    if (object.is_null()) return nullptr;
    if (!object.is_object())
        throw ReplyTypeError(std::string("member \"") + name + "\" of a " + object.type_name() + " value");
    const auto it = object.find(name);
    return it == object.end() ? Json() : *it;
}

std::string text(const Json& value)
{
    std::string result = compact(value);
    result.erase(std::remove(result.begin(), result.end(), '"'), result.end());
    return result;
}

std::string memberText(const Json& object, const char* name)
{
    return text(member(object, name));
}

std::string optionalMemberText(const Json& object, const char* name)
{
    const Json value = member(object, name);
    return value.is_null() ? std::string() : text(value);
}

std::string memberString(const Json& object, const char* name)
{
    const Json value = member(object, name);
    if (!value.is_string())
        throw ReplyTypeError(std::string("member \"") + name + "\" is a " + value.type_name() + ", not a string");
    return value.get<std::string>();
}

Document nested(const Json& value)
{
    return parse(compact(value));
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

std::vector<Json> elements(const Json& value)
{
    if (value.is_null()) return {};
    if (value.is_array() || value.is_object()) return std::vector<Json>(value.begin(), value.end());
    return {value};
}

} // namespace replyjson
