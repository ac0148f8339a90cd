#include "app/Clock.h"
#include "app/ConsoleUserInterface.h"
#include "printrun/HeadlessRun.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ConsoleUserInterface ui;
    SystemClock clock;
    return HeadlessMain(app.arguments().mid(1), ui, clock, QCoreApplication::applicationDirPath());
}
