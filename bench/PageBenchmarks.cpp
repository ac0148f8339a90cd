// The cost of one page: the liquidation of one employee, the front and back
// page to a preview image and to PDF, and the page change of the preview at
// the start, the middle and the end of the selection.

#include "Benchmarks.h"

#include "core/AppError.h"
#include "engine/liquidation/ConceptAccumulation.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "printing/PrintDriver.h"
#include "render/PageTargets.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

#include <array>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Returns the time since `start` in seconds, as a fraction. The steady clock does not go back when
// the wall clock is set, so a measured page change does not come out negative.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What ShowPage does on a page change: the caption from the selection, then
// the front and the back page into the preview's pictures.
bool ShowPreviewPage(RunContext& context, PageTargets& targets, int page)
{
    // The caption is built and passed to DoNotOptimize only so that each page change pays for the
    // selection lookup and the string, as a real page change does.
    const SelectedEmployee& employee = context.run.EmployeeOfPage(page);
    const QString caption = employee.code + QStringLiteral(" : ") + employee.name;
    benchmark::DoNotOptimize(caption);
    // A new CertificatePages is built on each call, so every page change also pays for setting it
    // up.
    CertificatePages pages(context);
    // Both sides must return 0. Because && stops at the first false, the back is not drawn when
    // the front fails.
    return pages.DrawPage(PageSide::Front, targets, PageDestination::Preview, page, 100, false) == 0
           && pages.DrawPage(PageSide::Back, targets, PageDestination::Preview, page, 100, false) == 0;
}

void Fail(benchmark::State& state, const BenchRun& run, const char* what)
{
    // The run's last critical message follows the label, so the benchmark's error reads as, for
    // example, "vista previa: <message>".
    state.SkipWithError(
        QString(QString::fromLatin1(what) + QStringLiteral(": ") + run.ui.lastCritical).toStdString().c_str());
}

void Liquidation(benchmark::State& state, BenchSetup& setup, int company, bool inProgress)
{
    // Run returns null when the run for this company cannot be started. The benchmark is then
    // skipped instead of timed.
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    RunContext& context = run->context;
    // This option changes what LiquidateEmployee reads. It is set to false again at the end, so
    // benchmarks that run later on the same run see it off.
    context.run.runOptions.includeCurrentLiquidation = inProgress;
    const int pages = run->PageCount();
    int page = 1;
    try {
        for (auto _ : state) {
            const EmployeeLiquidation liquidation =
                LiquidateEmployee(context.company, context.run.runOptions, context.run.EmployeeOfPage(page).payroll);
            benchmark::DoNotOptimize(liquidation.determinedTax);
            // Cycles through pages 1 to `pages`. With 3 pages the order is 1, 2, 3, 1, because 3 %
            // 3 + 1 = 1.
            page = page % pages + 1;
        }
    } catch (const AppError& error) {
        // The page is advanced only after a liquidation succeeds, so `page` here is the employee
        // whose liquidation threw.
        state.SkipWithError(QStringLiteral("página %1: %2").arg(page).arg(error.description).toStdString().c_str());
    } catch (const ProgramEnded&) {
        // A ProgramEnded thrown while reading becomes a skipped benchmark with the run's last
        // message, and the remaining benchmarks still run.
        Fail(state, *run, "la lectura terminó el programa");
    }
    context.run.runOptions.includeCurrentLiquidation = false;
}

void PreviewPages(benchmark::State& state, BenchSetup& setup, int company)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    PagePictureHolder pictures;
    // An empty PrinterPage means the sides are drawn only into the preview's pictures.
    PageTargets targets{pictures, PrinterPage{}};
    const int pages = run->PageCount();
    int page = 1;
    for (auto _ : state) {
        if (!ShowPreviewPage(run->context, targets, page)) {
            Fail(state, *run, "vista previa");
            // The loop stops at the first page that fails, after the error has been recorded.
            break;
        }
        page = page % pages + 1;
    }
}

void PdfPages(benchmark::State& state, BenchSetup& setup, int company)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPainter painter;
    // BeginPdf starts the painter on the printer, writing to a file in the scratch directory. When
    // it fails, nothing is drawn.
    if (!BeginPdf(printer, painter, QDir(setup.scratchDirectory).filePath(QStringLiteral("paginas.pdf")))) {
        state.SkipWithError("no se pudo crear el PDF");
        return;
    }
    PagePictureHolder pictures;
    PageTargets targets{pictures, PrinterPage{&printer, &painter}};
    CertificatePages certificatePages(run->context);
    const int pages = run->PageCount();
    int page = 1;
    bool first = true;
    for (auto _ : state) {
        // Every front except the first begins a new sheet, so the file does not start with an
        // empty page. The newPage before the back puts each back on its own sheet.
        if (!first)
            printer.newPage();
        first = false;
        if (certificatePages.DrawPage(PageSide::Front, targets, PageDestination::Printer, page, 100, false) != 0) {
            Fail(state, *run, "anverso");
            break;
        }
        printer.newPage();
        if (certificatePages.DrawPage(PageSide::Back, targets, PageDestination::Printer, page, 100, false) != 0) {
            Fail(state, *run, "reverso");
            break;
        }
        page = page % pages + 1;
    }
    // Ending the painter finishes the PDF file. This also happens when the loop broke on a
    // failure.
    painter.end();
}

// One side as "Mejorar Impresión No Postscript" prepares it: the front of
// a page drawn as an image at a 600-dpi printer's resolution and painted
// onto the printer page (here a PDF file); what the user waits for between
// two looks at "&Cancelar" before the side was polled.
void ImprovedSide(benchmark::State& state, BenchSetup& setup, int company)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The resolution set after construction replaces the HighResolution default, so the side is
    // drawn at the 600-dpi resolution the benchmark describes.
    printer.setResolution(600);
    QPainter painter;
    if (!BeginPdf(printer, painter, QDir(setup.scratchDirectory).filePath(QStringLiteral("mejorar.pdf")))) {
        state.SkipWithError("no se pudo crear el PDF");
        return;
    }
    PagePictureHolder pictures;
    PageTargets targets{pictures, PrinterPage{&printer, &painter}};
    CertificatePages certificatePages(run->context);
    bool first = true;
    for (auto _ : state) {
        if (!first)
            printer.newPage();
        first = false;
        // Every iteration draws the front of page 1 only, so the time does not depend on which
        // employee is drawn.
        if (certificatePages.DrawPage(PageSide::Front, targets, PageDestination::AuxiliaryPage, 1, 100, false) != 0) {
            Fail(state, *run, "anverso mejorado");
            break;
        }
    }
    painter.end();
}

// Pages 1, N/2 and N in turn, each timed on its own: the three figures are
// taken under the same load, so their ratio holds on a busy machine.
void PageChange(benchmark::State& state, BenchSetup& setup, int company)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    const int pages = run->PageCount();
    // With 9 pages the targets are {1, 4, 9}. With 1 page, 1 / 2 = 0 is raised to 1, giving {1, 1,
    // 1}.
    const std::array<int, 3> targetsPages{1, std::max(1, pages / 2), pages};
    std::array<double, 3> seconds{};
    std::array<int, 3> visits{};
    PagePictureHolder pictures;
    PageTargets targets{pictures, PrinterPage{}};
    size_t next = 0;
    for (auto _ : state) {
        // Only the ShowPreviewPage call is timed. This time is handed to the framework as manual
        // time, because the benchmark is registered with UseManualTime.
        const Clock::time_point start = Clock::now();
        if (!ShowPreviewPage(run->context, targets, targetsPages[next])) {
            Fail(state, *run, "vista previa");
            // Here the function returns instead of breaking, so no per-page counters are written
            // for a failed run.
            return;
        }
        const double elapsed = SecondsSince(start);
        state.SetIterationTime(elapsed);
        seconds[next] += elapsed;
        ++visits[next];
        // Cycles the index through 0, 1, 2, 0, so the three pages alternate under the same load.
        next = (next + 1) % targetsPages.size();
    }
    const char* names[3] = {"pagina1", "paginaMedio", "paginaN"};
    for (size_t i = 0; i < 3; ++i) {
        // Average seconds per visit to each page. The check leaves out a page that was never
        // visited, which happens when there were fewer than three iterations.
        if (visits[i] > 0)
            state.counters[names[i]] = seconds[i] / visits[i];
    }
}

// The statements of one page (front and back) of an employee with a
// payroll liquidation in progress, counted on the tables database.
void TablesReads(benchmark::State& state, BenchSetup& setup, int company)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    RunContext& context = run->context;
    const int pages = run->PageCount();
    int page = 0;
    // Scans at most the first 200 pages and stops at the first employee whose liquidation concepts
    // read back non-blank. That employee's page is the one counted.
    for (int candidate = 1; candidate <= std::min(pages, 200) && page == 0; ++candidate) {
        const QString code = context.run.EmployeeOfPage(candidate).code;
        ConceptArrays concepts;
        if (!ReadLiquidationConcepts(context.company, code, concepts).trimmed().isEmpty())
            page = candidate;
    }
    if (page == 0) {
        state.SkipWithError("ningún empleado de los primeros 200 tiene liquidación en curso");
        return;
    }
    // Set to true so the drawn page reads the liquidation in progress. It is set back to false
    // after the loop.
    context.run.runOptions.includeCurrentLiquidation = true;
    PagePictureHolder pictures;
    PageTargets targets{pictures, PrinterPage{}};
    int reads = 0;
    int repeated = 0;
    for (auto _ : state) {
        // A new counter is made on each iteration, so it sees only the statements of this
        // iteration's page.
        StatementCounter counter(context.company.localTablesDatabase);
        if (!counter.available()) {
            state.SkipWithError("la base de tablas no es SQLite");
            break;
        }
        if (!ShowPreviewPage(context, targets, page)) {
            Fail(state, *run, "vista previa");
            break;
        }
        // Each iteration overwrites these values, so the counters report the last page drawn.
        reads = counter.Count();
        repeated = counter.Repeated();
    }
    context.run.runOptions.includeCurrentLiquidation = false;
    state.counters["lecturas"] = reads;
    state.counters["repetidas"] = repeated;
}

} // namespace

void RegisterPageBenchmarks(BenchSetup& setup, int company)
{
    ResultTable& table = setup.table;
    // The lambdas hold a pointer to `setup`, so `setup` must outlive every run of the registered
    // benchmarks.
    BenchSetup* s = &setup;

    std::string name = setup.Name("liquidacion", company);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [s, company](benchmark::State& state) { Liquidation(state, *s, company, false); })
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(setup.repetitions);
    // Expect links the benchmark's name to this company and measure, so that ResultTable can place
    // its result.
    table.Expect(name, company, Measure::Liquidation);

    name = setup.Name("liquidacion_en_curso", company);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [s, company](benchmark::State& state) { Liquidation(state, *s, company, true); })
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(setup.repetitions);
    table.Expect(name, company, Measure::LiquidationInProgress);

    name = setup.Name("vista_previa", company);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [s, company](benchmark::State& state) { PreviewPages(state, *s, company); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(setup.repetitions);
    table.Expect(name, company, Measure::PreviewPages);

    name = setup.Name("pdf", company);
    benchmark::RegisterBenchmark(name.c_str(), [s, company](benchmark::State& state) { PdfPages(state, *s, company); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(setup.repetitions);
    table.Expect(name, company, Measure::PdfPages);

    name = setup.Name("lado_mejorado", company);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [s, company](benchmark::State& state) { ImprovedSide(state, *s, company); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(setup.repetitions);
    table.Expect(name, company, Measure::ImprovedSide);

    name = setup.Name("cambio_de_pagina", company);
    // Page change uses manual time, so only the drawing of each page counts. The minimum of 3
    // seconds lets each of the three pages be visited many times.
    benchmark::RegisterBenchmark(name.c_str(),
                                 [s, company](benchmark::State& state) { PageChange(state, *s, company); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(3.0)
        ->Repetitions(setup.repetitions);
    // Each of the three per-page averages set by PageChange goes to its own measure, keyed by the
    // counter's name.
    table.ExpectCounter(name, "pagina1", company, Measure::PageChangeFirst);
    table.ExpectCounter(name, "paginaMedio", company, Measure::PageChangeMiddle);
    table.ExpectCounter(name, "paginaN", company, Measure::PageChangeLast);

    // TABLAS.MDB is an SQLite file whatever engine holds the payroll.
    name = setup.Name("lecturas_tablass", company);
    // A single iteration is enough here, because the statement count of one page does not change
    // from one run to the next.
    benchmark::RegisterBenchmark(name.c_str(), [s, company](benchmark::State& state) {
        TablesReads(state, *s, company);
    })->Iterations(1);
    // These reads go to the counters that TablesReads sets after its loop. They stay unset when it
    // is skipped before the loop starts.
    table.ExpectCounter(name, "lecturas", company, Measure::TablesReadsPerPage);
    table.ExpectCounter(name, "repetidas", company, Measure::TablesRepeatedPerPage);
}
