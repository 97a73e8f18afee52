#include "app/DerivedQtSingleApplication.h"
#include "program/ProgramStart.h"

int main(int argc, char* argv[])
{
    ProgramStart::prepareProcess();
    DerivedQtSingleApplication app(argc, argv, true);
    // A second start with a link hands it to the running instance and ends.
    if (app.forwardUrlArgument()) return 0;
    ProgramStart program(app);
    if (const std::optional<int> ended = program.start()) return *ended;
    return program.execAndShutdown();
}
