#include "app/AppContext.h"
#include "app/MDIMenuPrincipal.h"
#include "app/QtUserInterface.h"
#include "data/DatabaseConnection.h"
#include "parameters/FrmPar.h"
#include "preview/FrmPrint.h"
#include "preview/SystemPrinters.h"
#include "printrun/FrmRango.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QtUserInterface ui;
    SystemClock clock;
    AppContext context(ui, clock);
    context.programFolder = QCoreApplication::applicationDirPath();

    MDIMenuPrincipal window(context);
    ui.SetParentWindow(&window);
    // One list of printers, so the printer chosen in one window is the
    // current one in the other.
    SystemPrinters printers;
    FrmPrint parametersPrint(context, printers, &window);
    FrmPrintChooser chooser(parametersPrint);
    RegisterParametersWindow(window, context, &chooser);
    RegisterPrintRangeWindow(window, context, &printers);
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
