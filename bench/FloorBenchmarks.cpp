// The floors of the whole run, measured beside it: painting with no
// database work, and the run's queries with no liquidation and no painting.
// Every figure of the run is read as a ratio to them.

#include "Benchmarks.h"

#include "core/AppError.h"
#include "engine/complementary/ComplementaryData.h"
#include "data/DatabaseConnection.h"
#include "data/ParameterTable.h"
#include "data/QueryExecution.h"
#include "data/SqlDialect.h"
#include "engine/liquidation/ConceptAccumulation.h"
#include "engine/run/PageProduction.h"
#include "render/CertificateBack.h"
#include "render/CertificateFront.h"
#include "render/PageFrame.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

#include <chrono>

namespace {

// The same front and back page, with their figures read once, painted N
// times into a PDF file through the page frame the run uses.
void RenderingFloor(benchmark::State& state, BenchSetup& setup, int company)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    RunContext& context = run->context;
    const int pages = run->PageCount();
    PageContent content;
    CertificateSettings settings;
    try {
        content = ProducePage(context, context, 1);
        settings.general = context.generalParameters;
        settings.finalLiquidation = context.runOptions.finalLiquidation;
        settings.regional = context.regional;
    } catch (const AppError& error) {
        state.SkipWithError(error.description.toStdString().c_str());
        return;
    }
    const PageDrawing front = [&content, &settings](DrawingSurface& surface, double scale) {
        DrawCertificateFront(surface, scale, 100, content, settings, false);
    };
    const PageDrawing back = [&content, &settings](DrawingSurface& surface, double scale) {
        DrawCertificateBack(surface, scale, 100, content, settings, false);
    };
    const QString path = QDir(setup.scratchDirectory).filePath(QStringLiteral("piso-dibujo.pdf"));

    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        QPainter painter;
        if (!BeginPdf(printer, painter, path)) {
            state.SkipWithError("no se pudo crear el PDF");
            return;
        }
        PagePictureHolder pictures;
        PageTargets targets{pictures, PrinterPage{&printer, &painter}};
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                printer.newPage();
            if (DrawPageSide(context.ui, targets, PageDestination::Printer, 1, PageSide::Front, front) != 0) {
                state.SkipWithError("anverso");
                return;
            }
            printer.newPage();
            if (DrawPageSide(context.ui, targets, PageDestination::Printer, 1, PageSide::Back, back) != 0) {
                state.SkipWithError("reverso");
                return;
            }
        }
        painter.end();
    }
    state.counters["paginas"] = pages;
}

// The run's own pages, each with its employee's figures, painted into a PDF
// file as the run paints them; only the painting is timed (the figures of
// each page are read before its painting starts). Beside the floor, it
// tells what painting different pages adds to painting the same one.
void DistinctPagesDrawing(benchmark::State& state, BenchSetup& setup, int company)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    RunContext& context = run->context;
    const int pages = run->PageCount();
    const QString path = QDir(setup.scratchDirectory).filePath(QStringLiteral("paginas-distintas.pdf"));
    using Clock = std::chrono::steady_clock;

    for (auto _ : state) {
        double seconds = 0;
        auto timed = [&seconds](auto&& work) {
            const Clock::time_point start = Clock::now();
            work();
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        };
        QPrinter printer(QPrinter::HighResolution);
        QPainter painter;
        if (!BeginPdf(printer, painter, path)) {
            state.SkipWithError("no se pudo crear el PDF");
            return;
        }
        PagePictureHolder pictures;
        PageTargets targets{pictures, PrinterPage{&printer, &painter}};
        PageContent content;
        CertificateSettings settings;
        settings.general = context.generalParameters;
        settings.finalLiquidation = context.runOptions.finalLiquidation;
        settings.regional = context.regional;
        const PageDrawing front = [&content, &settings](DrawingSurface& surface, double scale) {
            DrawCertificateFront(surface, scale, 100, content, settings, false);
        };
        const PageDrawing back = [&content, &settings](DrawingSurface& surface, double scale) {
            DrawCertificateBack(surface, scale, 100, content, settings, false);
        };
        try {
            for (int page = 1; page <= pages; ++page) {
                content = ProducePage(context, context, page);
                qint16 failed = 0;
                timed([&] {
                    if (page > 1)
                        printer.newPage();
                    failed = DrawPageSide(context.ui, targets, PageDestination::Printer, page, PageSide::Front, front);
                    printer.newPage();
                    if (failed == 0)
                        failed = DrawPageSide(context.ui, targets, PageDestination::Printer, page, PageSide::Back, back);
                });
                if (failed != 0) {
                    state.SkipWithError("página");
                    return;
                }
            }
        } catch (const AppError& error) {
            state.SkipWithError(error.description.toStdString().c_str());
            return;
        }
        timed([&] { painter.end(); });
        state.SetIterationTime(seconds);
    }
}

// The reads of the liquidation in progress of one page, each once: the
// employee's rows, the sign of every concept that has an amount, the health
// concepts key and the accumulator definitions.
void LiquidationInProgressReads(RunContext& context, const QString& employeeCode)
{
    ConceptArrays concepts;
    if (ReadLiquidationConcepts(context, employeeCode, concepts).trimmed().isEmpty())
        return;
    for (int number = 1; number <= 329; ++number) {
        if (concepts.conceptAmount[static_cast<size_t>(number)] != 0)
            benchmark::DoNotOptimize(
                ReadParameter(context, QStringLiteral("QV011%1").arg(number, 3, 10, QLatin1Char('0'))));
    }
    benchmark::DoNotOptimize(ReadParameter(context, QStringLiteral("QV12199")));
    ResultSet definitions;
    OpenTablesQuery(context, definitions,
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
        const qint16 ea = CurrentFiscalYearKey(context);
        try {
            for (int page = 1; page <= pages; ++page) {
                context.employeeSelection.MoveTo(page);
                const QString code = context.employeeSelection.Text(QStringLiteral("EMPLEADO"));
                if (inProgress)
                    LiquidationInProgressReads(context, code);
                benchmark::DoNotOptimize(ReadComplementaryData(context, code, ea));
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

    std::string name = setup.Name("piso_dibujo", company);
    benchmark::RegisterBenchmark(name.c_str(), [s, company](benchmark::State& state) {
        RenderingFloor(state, *s, company);
    })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(setup.repetitions)->UseRealTime();
    table.Expect(name, company, Measure::RenderingFloor);
    table.ExpectCounter(name, "paginas", company, Measure::Pages);

    name = setup.Name("dibujo_paginas_distintas", company);
    benchmark::RegisterBenchmark(name.c_str(), [s, company](benchmark::State& state) {
        DistinctPagesDrawing(state, *s, company);
    })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(setup.repetitions)->UseManualTime();
    table.Expect(name, company, Measure::DistinctPagesDrawing);

    name = setup.Name("piso_consultas", company);
    benchmark::RegisterBenchmark(name.c_str(), [s, company](benchmark::State& state) {
        QueryFloor(state, *s, company, false);
    })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(setup.repetitions)->UseRealTime();
    table.Expect(name, company, Measure::QueryFloor);

    name = setup.Name("piso_consultas_en_curso", company);
    benchmark::RegisterBenchmark(name.c_str(), [s, company](benchmark::State& state) {
        QueryFloor(state, *s, company, true);
    })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(setup.repetitions)->UseRealTime();
    table.Expect(name, company, Measure::QueryFloorInProgress);
}
