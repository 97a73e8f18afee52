/*
 * Gives file tests a fixture with a temporary folder, plus helpers to fill it and look into it.
 * GoogleTest builds a new fixture object for each test, so the folder exists before SetUp runs and
 * is deleted with the object.
 */
#pragma once

#include "support/Files.h"
#include "support/LogReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace filetest {

// A fresh folder for every test and an empty log.
class FileTest : public ::testing::Test {
protected:
    // A derived class that overrides this must call it first. If the folder could not be made, the
    // fatal check keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        testsupport::clearLog();
    }

    std::string at(const std::string& name) const { return mDir.path().toStdString() + "/" + name; }

    static bool exists(const std::string& path)
    {
        struct stat info {};
        // lstat does not follow links, so a symbolic link counts as existing even when its target
        // is missing.
        return ::lstat(path.c_str(), &info) == 0;
    }
    // The names in a folder, sorted.
    static std::vector<std::string> entries(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so comparisons need the sorted names.
        std::sort(names.begin(), names.end());
        return names;
    }
    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
    // The folder `name` below the test folder, made with the given files in it; its path.
    std::string folder(const std::string& name, std::initializer_list<const char*> files = {}) const
    {
        const std::string path = at(name);
        // The error code turns a failure into a test failure instead of an exception.
        std::error_code error;
        std::filesystem::create_directories(path, error);
        EXPECT_FALSE(error) << path;
        for (const char* file : files)
            testsupport::writeFile(path + "/" + file, "x");
        return path;
    }
    static void link(const std::string& target, const std::string& path)
    {
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
    }

private:
    QTemporaryDir mDir;
};

} // namespace filetest
