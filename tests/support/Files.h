#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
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

// The same as bytes, for a Qt path.
inline QByteArray readBytes(QString const& path, QByteArray const& whenMissing = QByteArray())
{
    return QByteArray::fromStdString(readFile(path.toStdString(), whenMissing.toStdString()));
}

// Replaces the file at `path` with `text`, making its missing folders first; a file that cannot be
// written fails the test.
inline void writeFile(std::string const& path, std::string const& text)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out) << path;
    out << text;
}

// The same, and the owner may run it.
inline void writeExecutable(std::string const& path, std::string const& text)
{
    writeFile(path, text);
    std::error_code error;
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add, error);
    ASSERT_FALSE(error) << path;
}

} // namespace testsupport
