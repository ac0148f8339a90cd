#include "engine/run/AppContext.h"
#include "app/DesktopProgram.h"
#include "ui/MainWindow.h"
#include "ui/ProgramIcon.h"
#include "ui/QtUserInterface.h"
#include "data/DatabaseConnection.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ProgramIcon());
    // The desktop matches the windows with the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("ganancias"));
    // Without the translation Qt's own dialogs speak English; the program
    // still works.
    InstallSpanishQtTranslations(app);
    QtUserInterface ui;
    SystemClock clock;
    AppContext context(ui, clock);
    context.programFolder = QCoreApplication::applicationDirPath();

    DesktopProgram program(context);
    MainWindow& window = program.Window();
    ui.SetParentWindow(&window);
    // The payroll system passes one text: the directory, "**", a skipped
    // character and the user code.
    if (!window.Start(app.arguments().mid(1).join(QLatin1Char(' '))))
        return 1;
    // Where no window manager maximises it, the window still fills the screen.
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    const int status = app.exec();
    CloseAllDatabases(context);
    return status;
}
