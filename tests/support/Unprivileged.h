#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// File permissions do not bind root. A test that needs them starts with
//     if (testsupport::rerunUnprivileged()) return;
// Run as root, it runs the current test again in a new copy of this program as the user "nobody"
// (with a home of its own), reports that run's result as its own and returns true. Run as any
// other user it returns false and the test goes on.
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
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        ADD_FAILURE() << "cannot find this program";
        return true;
    }
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        char* const arguments[] = {self, const_cast<char*>(filter.c_str()), nullptr};
        if (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0) ::execv(self, arguments);
        ::_exit(127);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0) {
    }
    EXPECT_TRUE(child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run as \"nobody\" failed (status " << status << ")";
    return true;
}

} // namespace testsupport
