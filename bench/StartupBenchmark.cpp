// Start-up to a ready main window, as main() does it: the window, the
// start-up on the company, the window shown and painted once. Measured
// twice: in this process, where the fonts and the libraries are already
// loaded, and in a new process from its start to its end, as the payroll
// system starts the program.

#include "Benchmarks.h"

#include "data/DatabaseConnection.h"
#include "ui/GeneralParametersWindow.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

// The main window, started on the company, shown and painted; false when
// the start-up failed (its message is in the user interface) or the window
// never came on the screen.
bool ShowMainWindow(RunContext& context, std::unique_ptr<MainWindow>& window, const QString& directory)
{
    window = std::make_unique<MainWindow>(context.company, context.run.runOptions.mode);
    RegisterParametersWindow(*window, context.company);
    if (!window->Start(directory + QStringLiteral(" **X0001")))
        return false;
    if (const QScreen* screen = window->screen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    // Ready once its window is on the screen and has been painted.
    QElapsedTimer waited;
    waited.start();
    while (!window->windowHandle() || !window->windowHandle()->isExposed()) {
        if (waited.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    return true;
}

void Startup(benchmark::State& state, BenchSetup& setup, int company)
{
    for (auto _ : state) {
        BenchUserInterface ui;
        SystemClock clock;
        auto session = std::make_unique<CompanySession>(ui, clock);
        auto context = std::make_unique<RunContext>(*session);
        session->programFolder = setup.programFolder;
        std::unique_ptr<MainWindow> window;
        if (!ShowMainWindow(*context, window, setup.Company(company).directory)) {
            const QString reason =
                ui.lastCritical.isEmpty() ? QStringLiteral("la ventana principal no apareció") : ui.lastCritical;
            state.SkipWithError(reason.toStdString().c_str());
            return;
        }

        state.PauseTiming();
        window.reset();
        CloseAllDatabases(*session);
        context.reset();
        session.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void ColdStartup(benchmark::State& state, BenchSetup& setup, int company)
{
    const int output = open("/dev/null", O_WRONLY);
    const QList<QByteArray> arguments{QByteArrayLiteral("--arrancar"),
                                      QFile::encodeName(setup.Company(company).directory)};
    for (auto _ : state) {
        const ChildResult result = SpawnAndWait(QFile::encodeName(setup.benchProgram), arguments, output);
        if (!result.started || result.status != 0) {
            state.SkipWithError("el arranque en un proceso nuevo falló");
            break;
        }
        state.SetIterationTime(result.seconds);
    }
    if (output >= 0)
        close(output);
}

} // namespace

int StartProgramOnce(const QString& directory)
{
    BenchUserInterface ui;
    SystemClock clock;
    CompanySession company(ui, clock);
    RunContext context(company);
    company.programFolder = QCoreApplication::applicationDirPath();
    std::unique_ptr<MainWindow> window;
    const bool shown = ShowMainWindow(context, window, directory);
    window.reset();
    CloseAllDatabases(company);
    return shown ? 0 : 1;
}

void RegisterStartupBenchmark(BenchSetup& setup, int company)
{
    BenchSetup* s = &setup;
    const std::string name = setup.Name("arranque", company);
    benchmark::RegisterBenchmark(name.c_str(), [s, company](benchmark::State& state) { Startup(state, *s, company); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    setup.table.Expect(name, company, Measure::Startup);

    const std::string cold = setup.Name("arranque_en_frio", company);
    benchmark::RegisterBenchmark(cold.c_str(),
                                 [s, company](benchmark::State& state) { ColdStartup(state, *s, company); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseManualTime();
    setup.table.Expect(cold, company, Measure::ColdStartup);
}
