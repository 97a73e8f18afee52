// Test entry point: every test program runs with a fresh temporary HOME and the program's name.
#include "core/settings/ApplicationInfo.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
