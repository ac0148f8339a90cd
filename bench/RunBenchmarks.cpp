// The whole run as the user starts it: ganancias-lote writes every
// certificate of the company to PDF with the F.1357 file, in a process of
// its own, so that its time and its peak memory are the program's.

#include "Benchmarks.h"

#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "engine/run/RunStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

namespace {

// The program is started by a fresh, small ganancias-bench process: Linux
// counts in a program's peak memory the memory of the process it replaced,
// and the benchmark process holds whole selections by then.
ChildResult RunChild(const QString& benchProgram, const QString& program, const QStringList& arguments,
                     const QString& logPath)
{
    const QByteArray log = QFile::encodeName(logPath);
    const int output = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0)
        return {};
    QList<QByteArray> measureArguments{QByteArrayLiteral("--medir"), QFile::encodeName(program)};
    for (const QString& argument : arguments)
        measureArguments << argument.toLocal8Bit();
    const ChildResult measurer = SpawnAndWait(QFile::encodeName(benchProgram), measureArguments, output);
    close(output);
    if (!measurer.started || measurer.status < 0)
        return {};
    // The last line of the log is the measurer's: status, seconds, bytes.
    ChildResult result;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    const QList<QByteArray> fields = lines.isEmpty() ? QList<QByteArray>() : lines.last().split(' ');
    if (fields.size() != 4 || fields.at(0) != "medicion")
        return {};
    result.started = true;
    result.status = fields.at(1).toInt();
    result.seconds = fields.at(2).toDouble();
    result.peakBytes = fields.at(3).toDouble();
    return result;
}

// How the whole run is started: with every core (the program's default)
// or one worker, over every employee or the first half of them, with or
// without the liquidation in progress.
struct RunVariant {
    bool oneWorker = false;
    bool inProgress = false;
    bool firstHalf = false;
};

// The code of the employee at the middle of the company's list (code order,
// as the run takes them): --hasta it runs the first half of the employees.
QString MiddleEmployeeCode(BenchSetup& setup, int company, int& employees)
{
    BenchRun* run = setup.Run(company);
    if (!run || run->PageCount() < 2)
        return {};
    employees = (run->PageCount() + 1) / 2;
    return run->context.run.EmployeeOfPage(employees).code;
}

void WholeRun(benchmark::State& state, BenchSetup& setup, int company, RunVariant variant)
{
    const QString program = QDir(setup.programFolder).filePath(QStringLiteral("ganancias-lote"));
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError(QString(QStringLiteral("no se encuentra ") + program).toStdString().c_str());
        return;
    }
    const QDir scratch(setup.scratchDirectory);
    const QString pdf = scratch.filePath(QStringLiteral("corrida.pdf"));
    const QString log = scratch.filePath(QStringLiteral("corrida.log"));
    QStringList arguments{setup.Company(company).directory, QStringLiteral("--final"), QStringLiteral("--f1357"),
                          QStringLiteral("--pdf"), pdf};
    if (variant.inProgress)
        arguments << QStringLiteral("--incluir-liquidacion");
    if (variant.oneWorker)
        arguments << QStringLiteral("--hilos") << QStringLiteral("1");
    if (variant.firstHalf) {
        int employees = 0;
        const QString last = MiddleEmployeeCode(setup, company, employees);
        if (last.isEmpty()) {
            state.SkipWithError("la empresa no tiene dos empleados para partirla por la mitad");
            return;
        }
        arguments << QStringLiteral("--hasta") << last;
        state.counters["empleados"] = employees;
    }
    double peak = 0;
    for (auto _ : state) {
        const ChildResult result = RunChild(setup.benchProgram, program, arguments, log);
        if (!result.started || result.status != 0) {
            state.SkipWithError(QStringLiteral("ganancias-lote terminó con %1: %2")
                                    .arg(result.status)
                                    .arg(LastLines(log))
                                    .toStdString()
                                    .c_str());
            return;
        }
        state.SetIterationTime(result.seconds);
        peak = std::max(peak, result.peakBytes);
    }
    state.counters["pico_bytes"] = peak;
}

// The heap the run's employee selection takes: the selection is read again
// and the heap in use compared before and after.
void SelectionMemory(benchmark::State& state, BenchSetup& setup, int company)
{
    BenchRun* run = setup.Run(company);
    if (!run) {
        state.SkipWithError("no se pudo iniciar la corrida");
        return;
    }
    RunContext& context = run->context;
    double bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        context.run.Clear();
        const double before = HeapBytesInUse();
        const auto start = std::chrono::steady_clock::now();
        QString sql = BuildSelectionSql(context.company.generalParameters, context.run.runOptions);
        ResultSet selection;
        OpenRecordset(context.company, selection, sql, context.company.payrollDatabase);
        context.run.SelectEmployees(SelectedEmployeesOf(selection));
        CloseRecordset(selection);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes = HeapBytesInUse() - before;
    }
    state.counters["seleccion_bytes"] = bytes;
    state.counters["seleccion_s"] = seconds;
}

} // namespace

int MeasureProgram(int argc, char* argv[])
{
    if (argc < 1)
        return 2;
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    std::fflush(stdout);
    const ChildResult result = SpawnAndWait(QByteArray(argv[0]), arguments, STDOUT_FILENO);
    if (!result.started)
        return 1;
    std::printf("\nmedicion %d %.6f %.0f\n", result.status, result.seconds, result.peakBytes);
    return 0;
}

void RegisterRunBenchmarks(BenchSetup& setup, int company)
{
    ResultTable& table = setup.table;
    BenchSetup* s = &setup;

    auto wholeRun = [&](const char* label, RunVariant variant, Measure time, std::optional<Measure> peak) {
        const std::string name = setup.Name(label, company);
        benchmark::RegisterBenchmark(
            name.c_str(), [s, company, variant](benchmark::State& state) { WholeRun(state, *s, company, variant); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(setup.repetitions)
            ->UseManualTime();
        table.Expect(name, company, time);
        if (peak)
            table.ExpectCounter(name, "pico_bytes", company, *peak);
        if (variant.firstHalf)
            table.ExpectCounter(name, "empleados", company, Measure::PagesFirstHalf);
    };
    wholeRun("corrida", RunVariant{}, Measure::WholeRun, Measure::PeakMemory);
    wholeRun("corrida_un_hilo", RunVariant{true, false, false}, Measure::WholeRunOneWorker,
             Measure::PeakMemoryOneWorker);
    wholeRun("corrida_en_curso", RunVariant{false, true, false}, Measure::WholeRunInProgress,
             Measure::PeakMemoryInProgress);
    wholeRun("corrida_primera_mitad", RunVariant{false, false, true}, Measure::WholeRunFirstHalf, std::nullopt);

    std::string name = setup.Name("memoria_seleccion", company);
    benchmark::RegisterBenchmark(name.c_str(), [s, company](benchmark::State& state) {
        SelectionMemory(state, *s, company);
    })->Iterations(1);
    table.ExpectCounter(name, "seleccion_bytes", company, Measure::SelectionMemory);
    table.ExpectCounter(name, "seleccion_s", company, Measure::SelectionRead);
}
