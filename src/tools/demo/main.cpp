/*
 * Console entry of the demo tool: sets up a company session on the system clock and hands every
 * argument but the program name to RunDemoCommand.
 */
#include "core/ConsoleUserInterface.h"
#include "engine/parameters/CompanySession.h"
#include "tools/demo/DemoCompany.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ConsoleUserInterface ui;
    SystemClock clock;
    CompanySession context(ui, clock);
    context.programFolder = QCoreApplication::applicationDirPath();
    return RunDemoCommand(context, app.arguments().mid(1));
}
