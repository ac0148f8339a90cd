#pragma once

#include <benchmark/benchmark.h>

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

// One company the benchmarks measure.
struct BenchCompanySpec {
    QString engine;    // "sqlite" or "postgresql"
    int employees = 0; // as created
    QString directory;

    QString Label() const;
};

// What a benchmark measures: one row of the table.
enum class Measure {
    Liquidation,            // seconds per employee
    LiquidationInProgress,  // the same with the liquidation in progress included
    PreviewPages,           // seconds per front+back page to a preview image
    PdfPages,               // seconds per front+back page to PDF
    ImprovedSide,           // seconds to prepare one "Mejorar" side (the auxiliary page) at 600 dpi
    PageChangeFirst,        // seconds per preview page change to page 1
    PageChangeMiddle,       // ... to page N/2
    PageChangeLast,         // ... to page N
    TablesReadsPerPage,     // TABLASS statements of one page with the liquidation in progress
    TablesRepeatedPerPage,  // of which repeat an earlier one of the same page
    WholeRunOneWorker,      // seconds of ganancias-lote to PDF with the F.1357 file, one worker
    WholeRun,               // the same with every core (the program's default)
    WholeRunInProgress,     // the same with the liquidation in progress
    WholeRunFirstHalf,      // the same (every core) on the first half of the employees
    PagesFirstHalf,         // employees in that half
    PeerScript,             // seconds of the reference script drawing the same N pages
    RenderingFloorOneCore,  // seconds to draw the same two pages N times as the run does, one worker
    RenderingFloorAllCores, // the same with one worker per core
    DistinctPagesDrawing,   // seconds to draw the run's N pages on one worker, their production not counted
    QueryFloor,             // seconds of the run's queries alone
    QueryFloorInProgress,   // the same with the liquidation in progress
    Startup,                // seconds to a ready main window, in this process
    ColdStartup,            // the same in a new process, from its start to its end
    PeakMemory,             // bytes, the whole run to PDF with every core
    PeakMemoryOneWorker,    // bytes, the same with one worker
    PeakMemoryInProgress,   // bytes, the same with the liquidation in progress
    SelectionMemory,        // bytes of the run's employee selection in memory
    SelectionRead,          // seconds to read the run's employee selection
    Pages,                  // employees in the run
};

// The figures of every benchmark, by company and measure, and the table
// printed from them.
class ResultTable {
public:
    // `allCoreWorkers`: how many workers "every core" is (the captions say it).
    ResultTable(QList<BenchCompanySpec> companies, int allCoreWorkers)
        : companies_(std::move(companies)), allCoreWorkers_(allCoreWorkers)
    {}

    const QList<BenchCompanySpec>& Companies() const { return companies_; }

    // Ties a registered benchmark to the measure it gives (its time per
    // iteration, in seconds) and to further measures given by counters.
    void Expect(const std::string& benchmarkName, int company, Measure measure);
    void ExpectCounter(const std::string& benchmarkName, const std::string& counter, int company, Measure measure);

    // Takes the runs as Google Benchmark reports them.
    void Take(const benchmark::BenchmarkReporter::Run& run);

    // The whole table with the ratios and the goals, in Spanish.
    QString Text(const QString& machine) const;

    bool HasErrors() const { return !errors_.isEmpty(); }

private:
    struct Binding {
        int company;
        Measure measure;
        std::string counter; // empty: the time per iteration
    };

    // A goal met or not, and the figure that says so (empty when not
    // measured).
    using JudgedGoal = std::pair<bool, QString>;

    QList<QStringList> MeasureLines() const;
    void AppendRatioLines(QList<QStringList>& lines) const;
    std::optional<double> Quotient(int company, Measure top, Measure bottom) const;
    std::optional<double> FloorsQuotient(int company, Measure run, Measure drawing, Measure queries) const;
    std::optional<double> PdfPageToFloor(int company) const;
    QString GoalsText() const;
    QString GoalLine(const QString& caption, const std::function<JudgedGoal(int company)>& judge) const;
    JudgedGoal PeerGoal(int company) const;
    JudgedGoal PeakMemoryGoal(int company) const;
    JudgedGoal StartupGoal(int company) const;

    bool Has(int company, Measure measure) const;
    double Value(int company, Measure measure) const;
    // The company of an engine with the most employees, -1 when none.
    int Largest(const QString& engine) const;
    int Smallest(const QString& engine) const;

    QList<BenchCompanySpec> companies_;
    int allCoreWorkers_ = 1;
    std::multimap<std::string, Binding> bindings_;
    QMap<QPair<int, int>, double> values_; // (company, measure) -> minimum over repetitions
    QStringList errors_;
};

// A reporter that says on standard error which benchmark runs, hands every
// run to the table and prints nothing else.
class TableReporter final : public benchmark::BenchmarkReporter {
public:
    explicit TableReporter(ResultTable& table) : table_(table) {}
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

private:
    ResultTable& table_;
};
