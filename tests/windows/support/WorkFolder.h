#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

// A fresh folder below the Windows temporary folder for one test, removed with everything in it
// afterwards. Paths are UTF-8 with '/', as the layer takes them.
class WorkFolder {
public:
    explicit WorkFolder(const std::string& name);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& path() const { return mPath; }
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const { return mPath + "/" + relative; }

private:
    std::string mPath;
};

// The file system path of a UTF-8 path.
std::filesystem::path fsPath(const std::string& utf8);
// Writes `content` into the file (made or replaced).
void writeTestFile(const std::string& path, const std::string& content);
std::string readTestFile(const std::string& path);
// The value of a Windows environment variable set for the test's span; unset when `value` is null.
class ScopedWinEnv {
public:
    ScopedWinEnv(const wchar_t* name, const wchar_t* value);
    ~ScopedWinEnv();
    ScopedWinEnv(const ScopedWinEnv&) = delete;
    ScopedWinEnv& operator=(const ScopedWinEnv&) = delete;

private:
    std::wstring mName;
    std::wstring mOld;
    bool mHadValue = false;
};
