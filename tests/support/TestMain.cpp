// Test entry point: every test program runs with a fresh temporary HOME and the program's name.
#include "core/settings/ApplicationInfo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#ifdef VTL_TEST_GUI
#include <QGuiApplication>

// Whole stacks through Qt (built without frame pointers) under AddressSanitizer, so that the leak
// suppressions of Qt's platform plugin (scripts/lsan.supp) match; ASAN_OPTIONS may still say otherwise.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    setenv("HOME", home.path().toUtf8().constData(), 1);
    // Network tests talk only to servers they start on 127.0.0.1: no proxy from the environment.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        unsetenv(name);
    QCoreApplication::setApplicationName(APPLICATION_NAME);
#ifdef VTL_TEST_GUI
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // CTest shows a program that passed with skipped cases as skipped (the line below); a failure stays a failure.
    const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
    if (result == 0 && skipped > 0) std::printf("VTL_TEST_SKIPPED: %d case(s) skipped\n", skipped);
    return result;
}
