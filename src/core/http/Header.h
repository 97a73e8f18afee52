#pragma once

#include <map>
#include <string>

namespace http {

// Orders header names without regard to ASCII case, so lookups ignore case as HTTP does.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Header fields of a request or a reply. A request field with an empty value is sent empty.
using Header = std::map<std::string, std::string, CaseInsensitiveLess>;

} // namespace http
