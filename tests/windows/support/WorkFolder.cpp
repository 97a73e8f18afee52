/*
 * Gives tests a folder of their own, whole-file reads and writes, and environment variables that
 * are put back at scope end. Paths held as UTF-8 strings go through fsPath() before they reach the
 * file system.
 */
#include "support/WorkFolder.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

std::filesystem::path fsPath(const std::string& utf8)
{
    return std::filesystem::u8path(utf8);
}

WorkFolder::WorkFolder(const std::string& name)
{
    // The process id keeps programs running at once apart; within one process, a second object of
    // the same name empties the first one's folder.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / fsPath("vtl-" + name + "-" + std::to_string(GetCurrentProcessId()));
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    std::filesystem::create_directories(base);
    mPath = base.generic_u8string();
}

WorkFolder::~WorkFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(fsPath(mPath), ignored);
}

void writeTestFile(const std::string& path, const std::string& content)
{
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out << content;
}

std::string readTestFile(const std::string& path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

ScopedWinEnv::ScopedWinEnv(const wchar_t* name, const wchar_t* value) : mName(name)
{
    // The size counts the terminating null, the later length does not: "abc" gives 4, then 3. A
    // set but empty variable gives 1.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size > 0) {
        std::vector<wchar_t> old(size);
        const DWORD length = GetEnvironmentVariableW(name, old.data(), size);
        mOld.assign(old.data(), length);
        mHadValue = true;
    }
    SetEnvironmentVariableW(name, value);
}

ScopedWinEnv::~ScopedWinEnv()
{
    // Null removes the variable.
    SetEnvironmentVariableW(mName.c_str(), mHadValue ? mOld.c_str() : nullptr);
}
