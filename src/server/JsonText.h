#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace jsontext {

// A request body as sent: compact, keys in byte order; bytes that are not UTF-8 become U+FFFD.
inline std::string compact(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace jsontext
