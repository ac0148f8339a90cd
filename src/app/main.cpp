#include "app/DesktopProgram.h"
#include "app/ProgramStart.h"
#include "core/AllocatorTuning.h"
#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/OutputFile.h"
#include "data/DatabaseConnection.h"
#include "engine/run/CompanyFiles.h"
#include "engine/run/RunContext.h"
#include "ui/CompanyChooserDialog.h"
#include "ui/MainWindow.h"
#include "ui/QtUserInterface.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QStringList>

int main(int argc, char* argv[])
{
    TuneAllocatorForPageDrawing();
    QApplication app(argc, argv);
    PrepareDesktopApplication(app);
    QtUserInterface ui;
    SystemClock clock;
    CompanySession company(ui, clock);
    RunContext context(company);
    company.programFolder = QCoreApplication::applicationDirPath();
    QSettings settings(SettingsOrganization(), SettingsApplication());
    // The list of a run's warnings is saved beside the company's data, never
    // over its own files.
    ui.SetWarningsSaving(
        [&company] { return NativeDirectory(company.dataDirectory); },
        [&company](const QString& path) {
            return CheckOutputPaths({{QStringLiteral("la lista de avisos"), path}}, CompanyOwnFiles(company));
        });

    int status = 1;
    try {
        DesktopProgram program(context);
        MainWindow& window = program.Window();
        // The payroll system passes one text: the directory, "**", a skipped
        // character and the user code. Without it the clerk chooses.
        const CompanyChooser chooseCompany = [&ui, &settings, &window]() -> std::optional<RecentCompany> {
            CompanyChooserDialog chooser(ui, ReadRecentCompanies(settings));
            ui.SetParentWindow(&chooser);
            const bool accepted = chooser.exec() == QDialog::Accepted;
            ui.SetParentWindow(&window);
            if (!accepted)
                return std::nullopt;
            return chooser.Choice();
        };
        ui.SetParentWindow(&window);
        const StartOutcome started = StartProgram(window, app.arguments().mid(1), chooseCompany, settings);
        if (started == StartOutcome::Started) {
            // Where no window manager maximises it, the window still fills
            // the screen.
            if (const QScreen* screen = window.screen())
                window.setGeometry(screen->availableGeometry());
            window.showMaximized();
            status = app.exec();
        } else if (started == StartOutcome::Cancelled) {
            status = 0;
        }
        ui.SetParentWindow(nullptr);
    } catch (const ProgramEnded& ended) {
        status = ended.status;
    }
    // A failed read of a database ended the program: the windows, and with
    // them every unfinished output, are gone by now.
    CloseAllDatabases(context.company);
    return ui.RequestedEnd().value_or(status);
}
