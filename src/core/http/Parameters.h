#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace http {

// Query parameters of a request, sent in the order they were added.
class Parameters {
public:
    using Parameter = std::pair<std::string, std::string>;

    Parameters() = default;
    Parameters(std::initializer_list<Parameter> parameters) : mItems(parameters) {}

    void add(std::string key, std::string value) { mItems.emplace_back(std::move(key), std::move(value)); }
    bool empty() const { return mItems.empty(); }
    const std::vector<Parameter>& items() const { return mItems; }

    // "key=value" pairs joined by "&", keys and values percent-encoded (all but A-Z a-z 0-9 - . _ ~).
    std::string encode() const;

private:
    std::vector<Parameter> mItems;
};

} // namespace http
