// The floors of the whole run, measured beside it: drawing with no
// database work (on one core and on all of them), and the run's queries with no liquidation and no painting.
// Every figure of the run is read as a ratio to them.

#include "Benchmarks.h"

#include "core/AppError.h"
#include "core/OutputFile.h"
#include "data/DatabaseConnection.h"
#include "data/ParameterTable.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"
#include "engine/complementary/ComplementaryData.h"
#include "engine/liquidation/ConceptAccumulation.h"
#include "engine/run/PageProduction.h"
#include "printing/ArchivalPdf.h"
#include "printing/FormPdfRun.h"
#include "printing/PdfDocumentInfo.h"

#include <QDir>

#include <chrono>

namespace {

// Draws the front and back of pages 1..N into a PDF file as the run draws
// its file (the form written once, the pages by `workers` threads), the
// content of each side given by `content`; the seconds spent in `content`
// are added to `producing`. False after skipping the benchmark with the
// reason.
bool DrawPagesOnForms(benchmark::State& state, BenchSetup& setup, BenchRun& run, int workers,
                      const SideContent& content, const QString& fileName, double& seconds, double& producing)
{
    using Clock = std::chrono::steady_clock;
    RunContext& context = run.context;
    const CertificateSettings settings = RunCertificateSettings(context.company, context.run);
    const QList<PrintedSide> sides = PrintedSides(1, context.run.PageCount(), PrintMode::BothSides);
    OutputFile file(QDir(setup.scratchDirectory).filePath(fileName));
    try {
        file.Open();
    } catch (const AppError& error) {
        state.SkipWithError(error.description.toStdString().c_str());
        return false;
    }
    const SideContent timedContent = [&content, &producing](const PrintedSide& side) {
        const Clock::time_point start = Clock::now();
        PageContent produced = content(side);
        producing += std::chrono::duration<double>(Clock::now() - start).count();
        return produced;
    };
    const Clock::time_point start = Clock::now();
    const int result = DrawPdfSidesOnForms(context.company.ui, settings, false, file, sides,
                                           RunDocumentInfo(context.company), workers, timedContent);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    file.Discard();
    if (result != 0) {
        const QString reason = QStringLiteral("el PDF terminó con %1: %2").arg(result).arg(run.ui.lastCritical);
        state.SkipWithError(reason.toStdString().c_str());
        return false;
    }
    return true;
}

// The same front and back page, their content produced once, drawn N times
// into a PDF file as the run draws its file, by `workers` threads: what
// drawing costs with no database work, on one core and on all of them.
void RenderingFloor(benchmark::State& state, BenchSetup& setup, int company, int workers)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    RunContext& context = run->context;
    PageContent front;
    PageContent back;
    try {
        PageProducer producer(context.company, context.run);
        front = producer.ProduceFront(1);
        back = producer.ProduceBack(1);
    } catch (const AppError& error) {
        state.SkipWithError(error.description.toStdString().c_str());
        return;
    }
    const SideContent content = [&front, &back](const PrintedSide& side) { return side.front ? front : back; };
    for (auto _ : state) {
        double seconds = 0;
        double producing = 0;
        if (!DrawPagesOnForms(state, setup, *run, workers, content, QStringLiteral("piso-dibujo.pdf"), seconds,
                              producing))
            return;
        state.SetIterationTime(seconds);
    }
    state.counters["paginas"] = run->PageCount();
    state.counters["hilos"] = workers;
}

// The run's own pages, each with its employee's figures, drawn on one
// worker as the run draws its file; the production of every side (its
// reads and its liquidation) is not counted. Beside the one-core floor, it
// tells what drawing different pages adds to drawing the same one.
void DistinctPagesDrawing(benchmark::State& state, BenchSetup& setup, int company)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    RunContext& context = run->context;
    for (auto _ : state) {
        PageProducer producer(context.company, context.run);
        const SideContent content = [&producer](const PrintedSide& side) {
            return side.front ? producer.ProduceFront(side.page) : producer.ProduceBack(side.page);
        };
        double seconds = 0;
        double producing = 0;
        if (!DrawPagesOnForms(state, setup, *run, 1, content, QStringLiteral("paginas-distintas.pdf"), seconds,
                              producing))
            return;
        // One worker draws on the calling thread, after each side is
        // produced: the two do not overlap, and what is left is drawing.
        state.SetIterationTime(seconds - producing);
    }
}

// The reads of the liquidation in progress of one page, each once: the
// employee's rows, the sign of every concept that has an amount, the health
// concepts key and the accumulator definitions.
void LiquidationInProgressReads(RunContext& context, const QString& employeeCode)
{
    ConceptArrays concepts;
    if (ReadLiquidationConcepts(context.company, employeeCode, concepts).trimmed().isEmpty())
        return;
    for (int number = 1; number <= 329; ++number) {
        if (concepts.conceptAmount[static_cast<size_t>(number)] != 0)
            benchmark::DoNotOptimize(
                ReadParameter(context.company, QStringLiteral("QV011%1").arg(number, 3, 10, QLatin1Char('0'))));
    }
    benchmark::DoNotOptimize(ReadParameter(context.company, QStringLiteral("QV12199")));
    ResultSet definitions;
    OpenTablesQuery(context.company, definitions,
                    QStringLiteral("SELECT * FROM TABLASS WHERE CLAVE > %1 AND CLAVE <= %2 ORDER BY CLAVE")
                        .arg(QuoteSqlText(QStringLiteral("QVAP1GC0000")), QuoteSqlText(QStringLiteral("QVAP1GC9999"))));
    CloseRecordset(definitions);
}

// Everything the run asks of the databases, and nothing else: the start-up,
// the employee list and the selection, then for every page the positioning,
// the complementary data and, when the run includes it, the liquidation in
// progress, each once for both sides of the page.
void QueryFloor(benchmark::State& state, BenchSetup& setup, int company, bool inProgress)
{
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<BenchRun> run = StartBenchRun(setup.Company(company).directory, setup.programFolder);
        if (!run) {
            state.SkipWithError("no se pudo iniciar la corrida");
            return;
        }
        RunContext& context = run->context;
        pages = run->PageCount();
        const qint16 ea = CurrentFiscalYearKey(context.company);
        try {
            for (int page = 1; page <= pages; ++page) {
                const QString code = context.run.EmployeeOfPage(page).payroll.Text(QStringLiteral("EMPLEADO"));
                if (inProgress)
                    LiquidationInProgressReads(context, code);
                benchmark::DoNotOptimize(ReadComplementaryData(context.company, code, ea));
            }
        } catch (const AppError& error) {
            state.SkipWithError(error.description.toStdString().c_str());
            return;
        } catch (const ProgramEnded&) {
            state.SkipWithError(run->ui.lastCritical.toStdString().c_str());
            return;
        }
    }
    state.counters["paginas"] = pages;
}

} // namespace

void RegisterFloorBenchmarks(BenchSetup& setup, int company)
{
    ResultTable& table = setup.table;
    BenchSetup* s = &setup;

    std::string name = setup.Name("piso_dibujo_un_nucleo", company);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [s, company](benchmark::State& state) { RenderingFloor(state, *s, company, 1); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(setup.repetitions)
        ->UseManualTime();
    table.Expect(name, company, Measure::RenderingFloorOneCore);
    table.ExpectCounter(name, "paginas", company, Measure::Pages);

    name = setup.Name("piso_dibujo_todos_los_nucleos", company);
    benchmark::RegisterBenchmark(
        name.c_str(),
        [s, company](benchmark::State& state) { RenderingFloor(state, *s, company, DefaultPdfWorkers()); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(setup.repetitions)
        ->UseManualTime();
    table.Expect(name, company, Measure::RenderingFloorAllCores);

    name = setup.Name("dibujo_paginas_distintas", company);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [s, company](benchmark::State& state) { DistinctPagesDrawing(state, *s, company); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(setup.repetitions)
        ->UseManualTime();
    table.Expect(name, company, Measure::DistinctPagesDrawing);

    name = setup.Name("piso_consultas", company);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [s, company](benchmark::State& state) { QueryFloor(state, *s, company, false); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(setup.repetitions)
        ->UseRealTime();
    table.Expect(name, company, Measure::QueryFloor);

    name = setup.Name("piso_consultas_en_curso", company);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [s, company](benchmark::State& state) { QueryFloor(state, *s, company, true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(setup.repetitions)
        ->UseRealTime();
    table.Expect(name, company, Measure::QueryFloorInProgress);
}
