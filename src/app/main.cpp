#include "app/DesktopProgram.h"
#include "core/AllocatorTuning.h"
#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/OutputFile.h"
#include "data/DatabaseConnection.h"
#include "engine/run/CompanyFiles.h"
#include "engine/run/RunContext.h"
#include "ui/MainWindow.h"
#include "ui/ProgramIcon.h"
#include "ui/QtUserInterface.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

int main(int argc, char* argv[])
{
    TuneAllocatorForPageDrawing();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ProgramIcon());
    // The desktop matches the windows with the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("ganancias"));
    // Without the translation Qt's own dialogs speak English; the program
    // still works.
    InstallSpanishQtTranslations(app);
    QtUserInterface ui;
    SystemClock clock;
    RunContext context(ui, clock);
    context.programFolder = QCoreApplication::applicationDirPath();
    // The list of a run's warnings is saved beside the company's data, never
    // over its own files.
    ui.SetWarningsSaving(
        [&context] { return NativeDirectory(context.dataDirectory); },
        [&context](const QString& path) {
            return CheckOutputPaths({{QStringLiteral("la lista de avisos"), path}}, CompanyOwnFiles(context));
        });

    int status = 1;
    try {
        DesktopProgram program(context);
        MainWindow& window = program.Window();
        ui.SetParentWindow(&window);
        // The payroll system passes one text: the directory, "**", a skipped
        // character and the user code.
        if (window.Start(app.arguments().mid(1).join(QLatin1Char(' ')))) {
            // Where no window manager maximises it, the window still fills
            // the screen.
            if (const QScreen* screen = window.screen())
                window.setGeometry(screen->availableGeometry());
            window.showMaximized();
            status = app.exec();
        }
        ui.SetParentWindow(nullptr);
    } catch (const ProgramEnded& ended) {
        status = ended.status;
    }
    // A failed read of a database ended the program: the windows, and with
    // them every unfinished output, are gone by now.
    CloseAllDatabases(context);
    return ui.RequestedEnd().value_or(status);
}
