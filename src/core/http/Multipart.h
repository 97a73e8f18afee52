#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace http {

// One part of a multipart/form-data body: a text value, or bytes sent as a named file.
struct Part {
    static Part text(std::string name, std::string value) { return {std::move(name), std::move(value), {}, false}; }
    static Part buffer(std::string name, std::string data, std::string fileName)
    {
        return {std::move(name), std::move(data), std::move(fileName), true};
    }

    std::string name;
    std::string data;
    std::string fileName;
    bool isBuffer = false;
};

// A multipart/form-data body, parts in the order given.
struct Multipart {
    Multipart() = default;
    Multipart(std::initializer_list<Part> list) : parts(list) {}

    std::vector<Part> parts;
};

} // namespace http
