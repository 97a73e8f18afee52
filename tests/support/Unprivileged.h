#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

namespace unprivileged {

// `options` (a sanitizer's option text) with the file of its "suppressions=" setting copied into
// `folder`, so that a user who cannot reach the original reads the copy.
inline std::string withReachableSuppressions(std::string options, const std::string& folder, const std::string& name)
{
    const std::string key = "suppressions=";
    size_t begin = options.find(key);
    if (begin == std::string::npos) return options;
    begin += key.size();
    const size_t end = options.find(':', begin);
    const std::string original = options.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    const std::string copy = folder + "/" + name + ".supp";
    std::error_code error;
    std::filesystem::copy_file(original, copy, error);
    if (error) return options;
    ::chmod(copy.c_str(), 0644);
    return options.replace(begin, original.size(), copy);
}

} // namespace unprivileged

// File permissions do not bind root. A test that needs them starts with
//     if (testsupport::rerunUnprivileged()) return;
// Run as root, it runs the current test again in a new copy of this program as the user "nobody"
// (with a home of its own), reports that run's result as its own and returns true. Run as any
// other user it returns false and the test goes on.
//
// "nobody" may not reach this program where it was built (a checkout in /root, mode 0700): the
// run takes a copy of the program in a fresh folder of its own under /tmp, which is also its
// working and temporary folder, and copies of the sanitizers' suppression files.
inline bool rerunUnprivileged()
{
    if (::geteuid() != 0) return false;
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        ADD_FAILURE() << "no user \"nobody\" to run the test as";
        return true;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    char pattern[] = "/tmp/vtl-unprivileged-XXXXXX";
    if (!::mkdtemp(pattern)) {
        ADD_FAILURE() << "cannot make a folder for the run as \"nobody\"";
        return true;
    }
    const std::string folder = pattern;
    std::error_code error;
    const std::string program =
        folder + "/" + std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
    if (!error) std::filesystem::copy_file("/proc/self/exe", program, error);
    if (error || ::chmod(program.c_str(), 0755) != 0 || ::chown(folder.c_str(), uid, gid) != 0) {
        ADD_FAILURE() << "cannot copy this program to " << folder << ": " << error.message();
        std::filesystem::remove_all(folder, error);
        return true;
    }

    // The environment of the run, made before the fork: the child only calls exec.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "TMPDIR") continue;
        if (name.size() > 8 && name.compare(name.size() - 8, 8, "_OPTIONS") == 0)
            environment.push_back(name + "=" +
                                  unprivileged::withReachableSuppressions(entry.substr(name.size() + 1), folder, name));
        else
            environment.push_back(entry);
    }
    environment.push_back("TMPDIR=" + folder);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()), nullptr};

    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::chdir(folder.c_str()) == 0)
            ::execve(program.c_str(), arguments, envp.data());
        ::_exit(127);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0) {
    }
    EXPECT_TRUE(child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run as \"nobody\" failed (status " << status << ")";
    std::filesystem::remove_all(folder, error);
    return true;
}

} // namespace testsupport
