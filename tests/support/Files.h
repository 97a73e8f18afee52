#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// The whole file at `path`; `whenMissing` when it cannot be opened.
inline std::string readFile(std::string const& path, std::string const& whenMissing = std::string())
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return whenMissing;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file at `path` with `text`; a file that cannot be written fails the test.
inline void writeFile(std::string const& path, std::string const& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out) << path;
    out << text;
}

} // namespace testsupport
