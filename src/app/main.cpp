#include "app/ApplicationInfo.h"
#include "core/log/Log.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(APPLICATION_NAME);
    QCoreApplication app(argc, argv);
    __brdebug(LOG_INFO, "main", "[SYSTEM] %s started; the screens are not built yet", APPLICATION_NAME);
    std::puts("Vantello: the program's start-up and screens are not built yet; only the core libraries and their tests "
              "exist so far.");
    return 0;
}
