/*
 * Gathers Google Benchmark runs into figures per company and measure, then prints them as aligned
 * Spanish text with ratios and goals. Expect and ExpectCounter bind benchmark names to (company,
 * measure) pairs. TableReporter then hands each run to Take, which keeps the smallest value per
 * pair or records the run's error. Text builds the measure rows from kRows, appends the ratio
 * rows, the goal lines judged on each engine's largest company, and the errors. A binding must be
 * in place before its run arrives, because Take ignores runs whose name has no binding.
 */
#include "ResultTable.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// The goals of the run, as ratios or limits measured in one run.
constexpr double kPageRatioLimit = 1.10;
constexpr double kPeakMemoryLimitBytes = 400.0 * 1024 * 1024;
constexpr double kStartupLimitSeconds = 0.1;
// The whole run against a script that draws the same pages with ReportLab.
constexpr double kPeerRatioLimit = 0.3;
// The whole run with every core against the same run with one worker.
constexpr double kAllCoresRatioLimit = 0.6;
// The whole run against the run of the first half of the employees.
constexpr double kHalfRatioLimit = 2.1;

// Built once, on the first call, and shared by every formatter below, so all numbers use the same
// locale's separators.
const QLocale& Spanish()
{
    static const QLocale locale(QLocale::Spanish, QLocale::Argentina);
    return locale;
}

QString Number(double value, int decimals)
{
    return Spanish().toString(value, 'f', decimals);
}

// Picks the unit by size: under a millisecond in µs with one decimal; under 0.1 s in ms with two
// decimals (0.05 s gives 50 with two decimals); under 1 s in ms with one decimal; otherwise
// seconds with two decimals.
QString Duration(double seconds)
{
    if (seconds < 1e-3)
        return Number(seconds * 1e6, 1) + QStringLiteral(" µs");
    if (seconds < 1)
        return Number(seconds * 1e3, seconds < 0.1 ? 2 : 1) + QStringLiteral(" ms");
    return Number(seconds, 2) + QStringLiteral(" s");
}

// Binary megabytes: 400 × 1024 × 1024 bytes prints as 400 with one decimal.
QString MegabytesText(double bytes)
{
    return Number(bytes / (1024.0 * 1024.0), 1) + QStringLiteral(" MB");
}

QString Ratio(double value)
{
    return Number(value, 2);
}

// Chooses how Cell formats a row's values.
enum class Kind { Time, Bytes, Count };

// One table row: its caption, the measure it reads for each company, and how its values are
// formatted. The order of kRows is the order of the printed rows.
struct Row {
    QString caption;
    Measure measure;
    Kind kind;
};

// "%1" in a caption is the number of workers of "every core".
const Row kRows[] = {
    {QStringLiteral("Empleados en la corrida (N)"), Measure::Pages, Kind::Count},
    {QStringLiteral("Liquidación por empleado"), Measure::Liquidation, Kind::Time},
    {QStringLiteral("  con la liquidación en curso"), Measure::LiquidationInProgress, Kind::Time},
    {QStringLiteral("Anverso y reverso a imagen de vista previa"), Measure::PreviewPages, Kind::Time},
    {QStringLiteral("Anverso y reverso a PDF"), Measure::PdfPages, Kind::Time},
    {QStringLiteral("Un lado con «Mejorar Impresión No Postscript» (600 ppp)"), Measure::ImprovedSide, Kind::Time},
    {QStringLiteral("Corrida de ganancias-lote a PDF con F.1357, un hilo"), Measure::WholeRunOneWorker, Kind::Time},
    {QStringLiteral("  con todos los núcleos (%1 hilos)"), Measure::WholeRun, Kind::Time},
    {QStringLiteral("  con la liquidación en curso (%1 hilos)"), Measure::WholeRunInProgress, Kind::Time},
    {QStringLiteral("  primera mitad de los empleados (%1 hilos)"), Measure::WholeRunFirstHalf, Kind::Time},
    {QStringLiteral("  empleados de esa mitad"), Measure::PagesFirstHalf, Kind::Count},
    {QStringLiteral("Guion de referencia (ReportLab)"), Measure::PeerScript, Kind::Time},
    {QStringLiteral("Piso de dibujo, un hilo (2 páginas iguales N veces)"), Measure::RenderingFloorOneCore, Kind::Time},
    {QStringLiteral("  con todos los núcleos (%1 hilos)"), Measure::RenderingFloorAllCores, Kind::Time},
    {QStringLiteral("Dibujo de las N páginas propias, un hilo, sin producirlas"), Measure::DistinctPagesDrawing,
     Kind::Time},
    {QStringLiteral("Piso de consultas (las de la corrida solas)"), Measure::QueryFloor, Kind::Time},
    {QStringLiteral("  con la liquidación en curso"), Measure::QueryFloorInProgress, Kind::Time},
    {QStringLiteral("Cambio de página en vista previa: página 1"), Measure::PageChangeFirst, Kind::Time},
    {QStringLiteral("  página N/2"), Measure::PageChangeMiddle, Kind::Time},
    {QStringLiteral("  página N"), Measure::PageChangeLast, Kind::Time},
    {QStringLiteral("Lecturas de TABLASS en una página (liq. en curso)"), Measure::TablesReadsPerPage, Kind::Count},
    {QStringLiteral("  repetidas dentro de la misma página"), Measure::TablesRepeatedPerPage, Kind::Count},
    {QStringLiteral("Arranque hasta la ventana principal lista"), Measure::Startup, Kind::Time},
    {QStringLiteral("  en un proceso nuevo (de su inicio a su fin)"), Measure::ColdStartup, Kind::Time},
    {QStringLiteral("Memoria máxima de la corrida a PDF (%1 hilos)"), Measure::PeakMemory, Kind::Bytes},
    {QStringLiteral("  con un hilo"), Measure::PeakMemoryOneWorker, Kind::Bytes},
    {QStringLiteral("  con la liquidación en curso (%1 hilos)"), Measure::PeakMemoryInProgress, Kind::Bytes},
    {QStringLiteral("Lectura de la selección de empleados"), Measure::SelectionRead, Kind::Time},
    {QStringLiteral("Selección de empleados en memoria"), Measure::SelectionMemory, Kind::Bytes},
};

// A value outside the three kinds falls through the switch and gives an empty cell.
QString Cell(Kind kind, double value)
{
    switch (kind) {
    case Kind::Time:
        return Duration(value);
    case Kind::Bytes:
        return MegabytesText(value);
    case Kind::Count:
        return Number(value, 0);
    }
    return {};
}

// Any engine other than "postgresql" is shown as SQLite.
QString EngineName(const QString& engine)
{
    return engine == QLatin1String("postgresql") ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

QString Padded(const QString& text, qsizetype width, bool right)
{
    return right ? text.rightJustified(width, QLatin1Char(' ')) : text.leftJustified(width, QLatin1Char(' '));
}

// The lines as columns, each as wide as its widest cell, numbers to the
// right; a line of one cell is a heading of its own.
QString AlignedColumns(const QList<QStringList>& lines)
{
    // The widest line sets how many column widths are kept. A line never has more cells than that,
    // so widths[i] stays in range.
    qsizetype columns = 0;
    for (const QStringList& line : lines)
        columns = std::max(columns, line.size());
    QList<qsizetype> widths(columns, 0);
    for (const QStringList& line : lines) {
        // One-cell lines are headings or blank lines; leaving them out here keeps a long heading
        // from widening the first column.
        if (line.size() < 2)
            continue;
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line.at(i).size());
    }
    QString text;
    for (const QStringList& line : lines) {
        if (line.size() < 2) {
            // value(0) gives an empty string for an empty list, so {QString()} and {} both print a
            // blank line.
            text += line.value(0) + QLatin1Char('\n');
            continue;
        }
        QStringList cells;
        for (qsizetype i = 0; i < line.size(); ++i)
            cells << Padded(line.at(i), widths.at(i), i > 0);
        text += cells.join(QStringLiteral("  ")) + QLatin1Char('\n');
    }
    return text;
}

// An absent verdict means no engine had a figure for the goal. The trailing space separates the
// mark from the caption.
QString Verdict(std::optional<bool> met)
{
    if (!met)
        return QStringLiteral("[sin medir] ");
    return *met ? QStringLiteral("[sí] ") : QStringLiteral("[no] ");
}

// A ratio against its upper limit; beyond it, by how much it must fall.
std::pair<bool, QString> RatioGoal(std::optional<double> ratio, double limit, const QString& unit)
{
    // An empty figure is what GoalLine reads as "not measured", so the false verdict here is then
    // ignored.
    if (!ratio)
        return {false, QString()};
    QString figure = Ratio(*ratio) + unit;
    // Example: ratio 0.75 against limit 0.6 exceeds it by 0.15, and must fall by (1 − 0.6/0.75) ×
    // 100 = 20 %. A ratio equal to the limit meets the goal.
    if (*ratio > limit)
        figure += QStringLiteral(" (excede la meta en %1: debe bajar un %2 %)")
                      .arg(Ratio(*ratio - limit), Number((1 - limit / *ratio) * 100, 0));
    return {*ratio <= limit, figure};
}

} // namespace

QString BenchCompanySpec::Label() const
{
    // Engine display name plus the employee count with no decimals, e.g. sqlite with 500 employees
    // gives "SQLite 500".
    return EngineName(engine) + QLatin1Char(' ') + Number(employees, 0);
}

void ResultTable::Expect(const std::string& benchmarkName, int company, Measure measure)
{
    // The multimap keeps every binding for a name, so one benchmark can feed its time and several
    // counters. An empty counter name marks the time per iteration.
    bindings_.insert({benchmarkName, Binding{company, measure, std::string()}});
}

void ResultTable::ExpectCounter(const std::string& benchmarkName, const std::string& counter, int company,
                                Measure measure)
{
    // Takes the counter's value as reported, unscaled, into the given measure.
    bindings_.insert({benchmarkName, Binding{company, measure, counter}});
}

void ResultTable::Take(const benchmark::BenchmarkReporter::Run& run)
{
    // Only per-repetition runs are stored; aggregate runs such as means or medians are skipped.
    if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration)
        return;
    const std::string name = run.run_name.function_name;
    // An erroring run adds a line to the errors and stores no value, so its cells print as "-".
    if (run.error_occurred) {
        errors_ << QStringLiteral("%1: %2").arg(QString::fromStdString(name),
                                                QString::fromStdString(run.error_message));
        return;
    }
    // A name with no binding gives an empty range and the run is dropped.
    const auto [first, last] = bindings_.equal_range(name);
    for (auto it = first; it != last; ++it) {
        const Binding& binding = it->second;
        double value = 0;
        if (binding.counter.empty()) {
            // The adjusted time comes in the run's time unit; dividing by that unit's multiplier
            // gives seconds, e.g. 250 in milliseconds divided by 1000 is 0.25 s.
            value = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        } else {
            const auto counter = run.counters.find(binding.counter);
            // A binding whose counter the run did not report is skipped and leaves its cell empty.
            if (counter == run.counters.end())
                continue;
            value = counter->second.value;
        }
        // Repetitions keep their minimum: on a shared machine the other
        // work only ever adds time.
        const QPair<int, int> key(binding.company, static_cast<int>(binding.measure));
        const auto known = values_.constFind(key);
        // The minimum rule applies to counters too, so a peak-memory counter keeps its smallest
        // repetition.
        values_.insert(key, known == values_.constEnd() ? value : std::min(*known, value));
    }
}

bool ResultTable::Has(int company, Measure measure) const
{
    return values_.contains(QPair<int, int>(company, static_cast<int>(measure)));
}

double ResultTable::Value(int company, Measure measure) const
{
    // An absent pair reads as 0, so callers check Has first where 0 would mislead.
    return values_.value(QPair<int, int>(company, static_cast<int>(measure)));
}

int ResultTable::Largest(const QString& engine) const
{
    // Scans every company of the engine; the strict comparison keeps the earlier index on a tie in
    // employees.
    int found = -1;
    for (int i = 0; i < companies_.size(); ++i) {
        if (companies_.at(i).engine == engine
            && (found < 0 || companies_.at(i).employees > companies_.at(found).employees))
            found = i;
    }
    return found;
}

int ResultTable::Smallest(const QString& engine) const
{
    int found = -1;
    for (int i = 0; i < companies_.size(); ++i) {
        if (companies_.at(i).engine == engine
            && (found < 0 || companies_.at(i).employees < companies_.at(found).employees))
            found = i;
    }
    return found;
}

QString ResultTable::Text(const QString& machine) const
{
    // The ratio lines go through AlignedColumns together with the measure lines, so both share the
    // same column widths.
    QList<QStringList> lines = MeasureLines();
    lines << QStringList{QString()};
    lines << QStringList{QStringLiteral("Cocientes (medidos en esta misma corrida)")};
    AppendRatioLines(lines);
    QString text = QStringLiteral("Rendimiento del Formulario de Ganancias\n") + machine + QStringLiteral("\n\n")
                   + AlignedColumns(lines) + GoalsText();
    if (!errors_.isEmpty())
        text += QStringLiteral("\nErrores:\n  ") + errors_.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    return text;
}

// The head (the companies) and one line per measure.
QList<QStringList> ResultTable::MeasureLines() const
{
    QList<QStringList> lines;
    QStringList head{QStringLiteral("Medición")};
    for (const BenchCompanySpec& company : companies_)
        head << company.Label();
    lines << head;
    for (const Row& row : kRows) {
        // arg is applied only to captions that hold the placeholder, since QString::arg on a
        // string without one warns and leaves it unchanged.
        QStringList line{row.caption.contains(QLatin1String("%1")) ? row.caption.arg(allCoreWorkers_) : row.caption};
        for (int c = 0; c < companies_.size(); ++c)
            line << (Has(c, row.measure) ? Cell(row.kind, Value(c, row.measure)) : QStringLiteral("-"));
        lines << line;
    }
    return lines;
}

std::optional<double> ResultTable::Quotient(int c, Measure top, Measure bottom) const
{
    // Also empty when the bottom is zero or negative, which avoids dividing by zero. Example: page
    // N at 0.011 s over page 1 at 0.010 s gives 1.1.
    if (!Has(c, top) || !Has(c, bottom) || Value(c, bottom) <= 0)
        return std::nullopt;
    return Value(c, top) / Value(c, bottom);
}

// The run against the sum of its floors: drawing (on as many workers as the
// run) and the queries.
std::optional<double> ResultTable::FloorsQuotient(int c, Measure run, Measure drawing, Measure queries) const
{
    if (!Has(c, run) || !Has(c, drawing) || !Has(c, queries))
        return std::nullopt;
    const double floor = Value(c, drawing) + Value(c, queries);
    // Example: a run of 12 s against 6 s of drawing plus 2 s of queries gives 1.5. A zero floor
    // gives no ratio.
    return floor > 0 ? std::optional<double>(Value(c, run) / floor) : std::nullopt;
}

// One front and back to PDF against one page of the one-worker drawing
// floor.
std::optional<double> ResultTable::PdfPageToFloor(int c) const
{
    if (!Has(c, Measure::PdfPages) || !Has(c, Measure::RenderingFloorOneCore) || !Has(c, Measure::Pages)
        || Value(c, Measure::Pages) <= 0 || Value(c, Measure::RenderingFloorOneCore) <= 0)
        return std::nullopt;
    // The floor per page is the floor divided by Pages: 4 s over 200 pages is 0.02 s, so 0.05 s
    // per front and back to PDF gives 2.5.
    return Value(c, Measure::PdfPages) / (Value(c, Measure::RenderingFloorOneCore) / Value(c, Measure::Pages));
}

// Ratios: every figure against its floor, measured in the same run.
void ResultTable::AppendRatioLines(QList<QStringList>& lines) const
{
    // Takes any callable from a company index to an optional ratio, and prints "-" where it gives
    // none.
    auto ratioLine = [&](const QString& caption, auto ratio) {
        QStringList line{caption};
        for (int c = 0; c < companies_.size(); ++c) {
            const std::optional<double> value = ratio(c);
            line << (value ? Ratio(*value) : QStringLiteral("-"));
        }
        lines << line;
    };
    // Builds the per-company function of a plain two-measure quotient.
    auto quotient = [this](Measure top, Measure bottom) {
        return [this, top, bottom](int c) { return Quotient(c, top, bottom); };
    };
    // Builds the per-company function of a run against the sum of a drawing floor and a query
    // floor.
    auto floors = [this](Measure run, Measure drawing, Measure queries) {
        return [this, run, drawing, queries](int c) { return FloorsQuotient(c, run, drawing, queries); };
    };
    ratioLine(QStringLiteral("Página N / página 1"), quotient(Measure::PageChangeLast, Measure::PageChangeFirst));
    ratioLine(QStringLiteral("Corrida: todos los núcleos / un núcleo"),
              quotient(Measure::WholeRun, Measure::WholeRunOneWorker));
    ratioLine(QStringLiteral("Corrida: todos los empleados / primera mitad"),
              quotient(Measure::WholeRun, Measure::WholeRunFirstHalf));
    ratioLine(QStringLiteral("Corrida a PDF con F.1357 / guion de referencia"),
              quotient(Measure::WholeRun, Measure::PeerScript));
    ratioLine(QStringLiteral("Corrida de un hilo / piso de dibujo de un hilo"),
              quotient(Measure::WholeRunOneWorker, Measure::RenderingFloorOneCore));
    ratioLine(QStringLiteral("Corrida con todos / piso de dibujo con todos"),
              quotient(Measure::WholeRun, Measure::RenderingFloorAllCores));
    ratioLine(QStringLiteral("Corrida de un hilo / (piso de dibujo + piso de consultas)"),
              floors(Measure::WholeRunOneWorker, Measure::RenderingFloorOneCore, Measure::QueryFloor));
    ratioLine(QStringLiteral("Corrida con todos / (piso de dibujo con todos + piso de consultas)"),
              floors(Measure::WholeRun, Measure::RenderingFloorAllCores, Measure::QueryFloor));
    // The in-progress run is set against the all-core drawing floor and the in-progress query
    // floor.
    ratioLine(QStringLiteral("  con la liquidación en curso"),
              floors(Measure::WholeRunInProgress, Measure::RenderingFloorAllCores, Measure::QueryFloorInProgress));
    ratioLine(QStringLiteral("Piso de dibujo: todos los núcleos / un hilo"),
              quotient(Measure::RenderingFloorAllCores, Measure::RenderingFloorOneCore));
    ratioLine(QStringLiteral("Páginas propias / piso de dibujo de un hilo"),
              quotient(Measure::DistinctPagesDrawing, Measure::RenderingFloorOneCore));
    ratioLine(QStringLiteral("Anverso y reverso a PDF / piso de dibujo de un hilo"),
              [this](int c) { return PdfPageToFloor(c); });
}

// The goals, judged on the largest company of each engine: met or not, the
// figure, and how far it is when not met.
QString ResultTable::GoalsText() const
{
    // Each goal line is judged on the largest company of SQLite and of PostgreSQL only; other
    // companies never decide a verdict.
    QString text = QStringLiteral("\nMetas (en la empresa más grande de cada motor)\n");
    text += GoalLine(QStringLiteral("corrida a PDF con F.1357 (todos los núcleos) ≤ %1 × guion de referencia")
                         .arg(Number(kPeerRatioLimit, 1)),
                     [this](int c) { return PeerGoal(c); });
    text += GoalLine(QStringLiteral("corrida con todos los núcleos (%1 hilos) ≤ %2 × la de un núcleo")
                         .arg(allCoreWorkers_)
                         .arg(Number(kAllCoresRatioLimit, 1)),
                     [this](int c) {
                         return RatioGoal(Quotient(c, Measure::WholeRun, Measure::WholeRunOneWorker),
                                          kAllCoresRatioLimit, QStringLiteral(" ×"));
                     });
    text += GoalLine(
        QStringLiteral("la página N cuesta lo mismo que la página 1 (cociente ≤ %1)").arg(Ratio(kPageRatioLimit)),
        [this](int c) {
            return RatioGoal(Quotient(c, Measure::PageChangeLast, Measure::PageChangeFirst), kPageRatioLimit,
                             QString());
        });
    text += GoalLine(QStringLiteral("memoria máxima de la corrida a PDF con todos los hilos < %1")
                         .arg(MegabytesText(kPeakMemoryLimitBytes)),
                     [this](int c) { return PeakMemoryGoal(c); });
    text += GoalLine(
        QStringLiteral("corrida lineal en empleados: todos / primera mitad ≤ %1").arg(Ratio(kHalfRatioLimit)),
        [this](int c) {
            return RatioGoal(Quotient(c, Measure::WholeRun, Measure::WholeRunFirstHalf), kHalfRatioLimit, QString());
        });
    text += GoalLine(QStringLiteral("arranque hasta la ventana principal lista < %1 en un proceso nuevo")
                         .arg(Duration(kStartupLimitSeconds)),
                     [this](int c) { return StartupGoal(c); });
    return text;
}

// One goal over the largest company of each engine: "[sí]", "[no]" or
// "[sin medir]", the caption and the figures.
QString ResultTable::GoalLine(const QString& caption, const std::function<JudgedGoal(int company)>& judge) const
{
    QStringList figures;
    std::optional<bool> met;
    // Engines are visited SQLite first, then PostgreSQL, which sets the order of the figures.
    for (const QString& engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        const int c = Largest(engine);
        if (c < 0)
            continue;
        const auto [ok, figure] = judge(c);
        // An unmeasured company adds no figure and does not count toward the verdict.
        if (figure.isEmpty())
            continue;
        figures << companies_.at(c).Label() + QStringLiteral(": ") + figure;
        // The verdict is met only if every measured engine meets it: SQLite met and PostgreSQL not
        // gives "[no]". If nothing was measured it stays absent and prints "[sin medir]".
        met = met.value_or(true) && ok;
    }
    return Verdict(met) + caption
           + (figures.isEmpty() ? QString() : QStringLiteral(" — ") + figures.join(QStringLiteral("; ")))
           + QLatin1Char('\n');
}

ResultTable::JudgedGoal ResultTable::PeerGoal(int c) const
{
    const std::optional<double> ratio = Quotient(c, Measure::WholeRun, Measure::PeerScript);
    if (!ratio)
        return {false, QString()};
    QString figure = Ratio(*ratio) + QStringLiteral(" ×");
    // How far: how many times faster the run must become.
    if (*ratio > kPeerRatioLimit)
        figure += QStringLiteral(" (excede la meta en %1: la corrida debe hacerse %2 veces más rápida)")
                      .arg(Ratio(*ratio - kPeerRatioLimit), Ratio(*ratio / kPeerRatioLimit));
    return {*ratio <= kPeerRatioLimit, figure};
}

ResultTable::JudgedGoal ResultTable::PeakMemoryGoal(int c) const
{
    if (!Has(c, Measure::PeakMemory))
        return {false, QString()};
    // Takes the higher of the every-core peak and the in-progress peak. A missing in-progress peak
    // reads as 0, so the every-core peak alone decides.
    const double peak = std::max(Value(c, Measure::PeakMemory), Value(c, Measure::PeakMemoryInProgress));
    QString figure = MegabytesText(peak);
    // A peak equal to the limit fails, because the goal is strictly below it.
    if (peak >= kPeakMemoryLimitBytes)
        figure += QStringLiteral(" (sobran %1)").arg(MegabytesText(peak - kPeakMemoryLimitBytes));
    return {peak < kPeakMemoryLimitBytes, figure};
}

ResultTable::JudgedGoal ResultTable::StartupGoal(int c) const
{
    // Judged on the fresh-process startup only, not the in-process one. Example: 0.15 s exceeds
    // the 0.1 s limit by 0.05 s.
    if (!Has(c, Measure::ColdStartup))
        return {false, QString()};
    const double seconds = Value(c, Measure::ColdStartup);
    QString figure = Duration(seconds);
    if (seconds >= kStartupLimitSeconds)
        figure += QStringLiteral(" (sobran %1)").arg(Duration(seconds - kStartupLimitSeconds));
    return {seconds < kStartupLimitSeconds, figure};
}

bool TableReporter::ReportContext(const Context&)
{
    // Returning true lets the runs go ahead; nothing of the context is printed.
    return true;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // Only per-repetition runs are named on standard error, with a mark when they failed.
        if (run.run_type == Run::RT_Iteration)
            std::fprintf(stderr, "  %s%s\n", run.benchmark_name().c_str(), run.error_occurred ? " (error)" : "");
        // Every run is passed on, aggregates included; Take itself drops the ones it does not
        // store.
        table_.Take(run);
    }
}
