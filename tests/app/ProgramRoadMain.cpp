// The road window tests' entry point: the program's application object is made here, in a fresh
// HOME (or the one the kill and restart tests keep).
#include "ProgramRoadFixture.h"

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    // The kill test runs this program twice in one home folder of its own.
    const QString kept = qEnvironmentVariable(kKeptHome);
    setenv("HOME", (kept.isEmpty() ? home.path() : kept).toUtf8().constData(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "http_proxy", "https_proxy",
                             "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        unsetenv(name);
    ProgramStart::prepareProcess();
    DerivedQtSingleApplication application(argc, argv, true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
