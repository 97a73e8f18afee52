// Test helper: rewrites the main INI store of $HOME forever, alternating two complete versions
// (Region US with a long InstallPath of 'a', Region EU with one of 'b'), until it is killed.
#include "core/ini/INI.h"
#include "core/settings/ApplicationInfo.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(APPLICATION_NAME);
    INI ini;
    for (unsigned round = 0;; ++round) {
        const bool us = round % 2 == 0;
        ini.setValue(inihelper::KEY_INSTALL_PATH, std::string(65536, us ? 'a' : 'b'), inihelper::SECTION_COMMON, false);
        ini.setValue(inihelper::KEY_REGION, us ? "US" : "EU", inihelper::SECTION_COMMON, true);
        if (round == 1) {
            std::puts("writing");
            std::fflush(stdout);
        }
    }
}
