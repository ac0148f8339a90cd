// ganancias-bench: the benchmarks of the certificate run on demo companies,
// printed as one table with the ratios to the floors and the goals.
//
//   ganancias-bench --preparar DIR
//   ganancias-bench --empresa sqlite:1000=DIR [--empresa postgresql:10000=DIR ...]
//                   [--repeticiones K] [--guion-de-referencia GUION] [--benchmark_filter=...]
//   ganancias-bench --empresa MOTOR:EMPLEADOS=DIR --grabar-paginas ARCHIVO [--empleados K]

#include "Benchmarks.h"
#include "PageRecording.h"

#include "core/AllocatorTuning.h"
#include "printing/FormPdfRun.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The handler that was installed before ours. Messages that are not filtered are passed on to it.
QtMessageHandler defaultHandler = nullptr;

// Notes of the offscreen platform and of a session without a runtime folder
// say nothing about the figures; they would only bury the table.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))
        || message.startsWith(QLatin1String("This plugin does not support")))
        return;
    // If no previous handler was returned, the remaining messages are dropped as well.
    if (defaultHandler)
        defaultHandler(type, context, message);
}

// Printed to standard output for --help and -h; printed to standard error after a bad --empresa
// value or when no company is given.
const char kUsage[] = "Uso: ganancias-bench --preparar DIRECTORIO\n"
                      "     ganancias-bench --empresa MOTOR:EMPLEADOS=DIRECTORIO [--empresa ...] [--repeticiones K]\n"
                      "                     [--guion-de-referencia GUION] [opciones de Google Benchmark]\n"
                      "     ganancias-bench --empresa MOTOR:EMPLEADOS=DIRECTORIO --grabar-paginas ARCHIVO\n"
                      "                     [--empleados K]\n"
                      "\n"
                      "--preparar deja una empresa de demostración lista para medir: las listas de\n"
                      "empleados ofrecen a todos y el Monto Base F.1357 es 0, de modo que todas las\n"
                      "mediciones toman a todos los empleados. Cambia los Parámetros Generales de la\n"
                      "empresa: úsese sólo con empresas creadas para medir.\n"
                      "--empresa mide la empresa del directorio; MOTOR es sqlite o postgresql.\n"
                      "--repeticiones repite K veces cada medición de tiempo, en orden mezclado, y\n"
                      "toma el menor tiempo (por omisión 1).\n"
                      "--guion-de-referencia mide además el guion de Python con ReportLab que dibuja\n"
                      "las mismas páginas (bench/peer/certificados_reportlab.py) para los N empleados\n"
                      "de cada tamaño de empresa, y compara la corrida con él.\n"
                      "--grabar-paginas escribe en ARCHIVO (JSON) lo que dibujan el anverso y el\n"
                      "reverso de los primeros K empleados (por omisión 20) de la primera empresa,\n"
                      "como los dibuja la corrida a PDF: textos con su fuente y su línea de base,\n"
                      "líneas y rectángulos, en puntos desde la esquina superior izquierda.\n";

// Builds the machine line of the table's heading from the first "model name" line of
// /proc/cpuinfo, the ideal thread count and the one-minute load average.
QString MachineText()
{
    QString model;
    QFile cpuInfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuInfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : cpuInfo.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                // Takes the text after the colon, so "model name : X" gives "X". If the file
                // cannot be read, the model stays empty and is printed as unknown.
                model = QString::fromLocal8Bit(line.mid(line.indexOf(':') + 1)).trimmed();
                break;
            }
        }
    }
    double load[3] = {0, 0, 0};
    // getloadavg returns the number of samples it filled, or -1 on failure. Only the first sample
    // (the one-minute average) is shown, with two decimals.
    const int loads = getloadavg(load, 3);
    return QStringLiteral("Máquina: %1, %2 núcleos; carga media al empezar: %3")
        .arg(model.isEmpty() ? QStringLiteral("procesador desconocido") : model)
        .arg(QThread::idealThreadCount())
        .arg(loads > 0 ? QString::number(load[0], 'f', 2) : QStringLiteral("desconocida"));
}

// Parses MOTOR:EMPLEADOS=DIRECTORIO. For example, "SQLite:1000=/tmp/a" gives engine "sqlite", 1000
// employees and directory "/tmp/a".
bool ParseCompany(const QString& text, BenchCompanySpec& company)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // Rejects an empty engine, a missing '=', an '=' before the colon, and an empty count. The
    // first colon and the first '=' are used, so the directory itself may contain further '='
    // characters.
    if (colon <= 0 || equals <= colon + 1)
        return false;
    company.engine = text.left(colon).toLower();
    bool ok = false;
    company.employees = text.mid(colon + 1, equals - colon - 1).toInt(&ok);
    company.directory = text.mid(equals + 1);
    // The engine is compared after lowering its case, so "PostgreSQL" is accepted. The count must
    // be a positive integer.
    return ok && company.employees > 0 && !company.directory.isEmpty()
           && (company.engine == QLatin1String("sqlite") || company.engine == QLatin1String("postgresql"));
}

// Recording mode: only the given company is opened. If StartBenchRun fails it has already printed
// its reason, so this only returns 1.
int RecordPages(const BenchCompanySpec& company, const QString& programFolder, int employees, const QString& path)
{
    const std::unique_ptr<BenchRun> run = StartBenchRun(company.directory, programFolder);
    if (!run)
        return 1;
    QString error;
    if (!RecordCertificatePages(run->context, employees, path, error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

// The command line once read.
struct BenchArguments {
    // Kept in the order given on the command line.
    QList<BenchCompanySpec> companies;
    // Values below 1 are refused while reading.
    int repetitions = 1;
    // Empty means the peer benchmark is not registered.
    QString peerScript;
    // Non-empty switches the program to recording pages instead of benchmarking.
    QString recordingPath;
    int recordedEmployees = 20;
    // What goes on to Google Benchmark, the program's name first.
    std::vector<char*> benchmarkArguments;
};

// Reads the arguments into `arguments`; the exit status when the program
// ends there (--preparar, --help, a value refused), nothing to go on.
std::optional<int> ReadArguments(int argc, char* argv[], const QString& programFolder, BenchArguments& arguments)
{
    // argv[0] goes first, because benchmark::Initialize takes the first element as the program
    // name.
    arguments.benchmarkArguments = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // An option that needs a value matches only when a next argument exists. Otherwise it
        // falls through to the else branch, goes to Google Benchmark and is reported there as
        // unrecognized.
        const bool hasValue = i + 1 < argc;
        if (argument == QLatin1String("--preparar") && hasValue) {
            // Ends the program at once; arguments before and after --preparar are not acted on.
            return PrepareBenchCompany(QString::fromLocal8Bit(argv[++i]), programFolder) ? 0 : 1;
        } else if (argument == QLatin1String("--empresa") && hasValue) {
            BenchCompanySpec company;
            if (!ParseCompany(QString::fromLocal8Bit(argv[++i]), company)) {
                std::fprintf(stderr, "Valor no válido para --empresa: %s\n\n%s", argv[i], kUsage);
                return 2;
            }
            arguments.companies << company;
        } else if (argument == QLatin1String("--repeticiones") && hasValue) {
            // Read without an ok flag: a non-number converts to 0, which the check below refuses.
            arguments.repetitions = QString::fromLocal8Bit(argv[++i]).toInt();
            if (arguments.repetitions < 1) {
                std::fprintf(stderr, "Valor no válido para --repeticiones: %s\n", argv[i]);
                return 2;
            }
        } else if (argument == QLatin1String("--guion-de-referencia") && hasValue) {
            arguments.peerScript = QString::fromLocal8Bit(argv[++i]);
        } else if (argument == QLatin1String("--grabar-paginas") && hasValue) {
            arguments.recordingPath = QString::fromLocal8Bit(argv[++i]);
        } else if (argument == QLatin1String("--empleados") && hasValue) {
            bool ok = false;
            arguments.recordedEmployees = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || arguments.recordedEmployees < 1) {
                std::fprintf(stderr, "Valor no válido para --empleados: %s\n", argv[i]);
                return 2;
            }
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            // Anything else, such as --benchmark_filter=..., is forwarded. The pointers point into
            // argv, which lives as long as main.
            arguments.benchmarkArguments.push_back(argv[i]);
        }
    }
    return std::nullopt;
}

// Every benchmark on every company, and the table of their figures.
int RunBenchmarks(BenchArguments& arguments, const QString& programFolder)
{
    // A reference, so the insertion below changes the arguments' own vector.
    std::vector<char*>& benchmarkArguments = arguments.benchmarkArguments;
    // Repetitions run in a shuffled order across the benchmarks, so that a
    // busy spell of the machine does not fall on every repetition of one
    // figure and tilt its ratio to the floors.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Inserted right after the program name. The local array stays alive until this function
    // returns, which is after Initialize and the run.
    if (arguments.repetitions > 1)
        benchmarkArguments.insert(benchmarkArguments.begin() + 1, interleave);
    int benchmarkArgc = static_cast<int>(benchmarkArguments.size());
    // Initialize removes the flags it recognizes and lowers benchmarkArgc. Anything left over is
    // reported, and the program exits with 2.
    benchmark::Initialize(&benchmarkArgc, benchmarkArguments.data());
    if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, benchmarkArguments.data()))
        return 2;

    // The directory is removed when `scratch` goes out of scope, after the table is printed.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "No se pudo crear un directorio temporal.\n");
        return 1;
    }
    // Read before any benchmark runs, so the load average is the one at the start.
    const QString machine = MachineText();
    const QList<BenchCompanySpec>& companies = arguments.companies;
    ResultTable table(companies, DefaultPdfWorkers());
    BenchSetup setup(table, QCoreApplication::applicationFilePath(), programFolder, scratch.path(),
                     arguments.repetitions);
    // All benchmarks of every company are registered before any of them runs. Google Benchmark
    // then runs them in registration order, or shuffled when interleaving is on.
    for (int company = 0; company < companies.size(); ++company) {
        RegisterPageBenchmarks(setup, company);
        RegisterFloorBenchmarks(setup, company);
        RegisterRunBenchmarks(setup, company);
        if (!arguments.peerScript.isEmpty())
            RegisterPeerBenchmark(setup, company, arguments.peerScript);
        RegisterStartupBenchmark(setup, company);
    }
    // The reporter fills the table as results arrive; the table is printed once everything has
    // finished.
    TableReporter reporter(table);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fputs(table.Text(machine).toLocal8Bit().constData(), stdout);
    // Exit status 1 when any benchmark was recorded with an error, even though the table is still
    // printed.
    return table.HasErrors() ? 1 : 0;
}

} // namespace

// Runs in one of four modes: --medir measures another program, --arrancar starts the main window
// once, --empresa with --grabar-paginas records pages, and --empresa alone runs the benchmarks.
int main(int argc, char* argv[])
{
    // Measuring another program comes first, before this process grows.
    if (argc >= 3 && std::strcmp(argv[1], "--medir") == 0)
        return MeasureProgram(argc - 2, argv + 2);
    // Tuned after the --medir branch, so only processes that draw pages get the allocator setting.
    TuneAllocatorForPageDrawing();
    // The pages are drawn and the main window is shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before QApplication is built, so the platform's notes at start-up are filtered
    // too.
    defaultHandler = qInstallMessageHandler(FilterQtMessages);
    QApplication app(argc, argv);
    // The program folder is the directory of this executable.
    const QString programFolder = QCoreApplication::applicationDirPath();
    // Handled after QApplication exists, because this mode shows the main window. It needs exactly
    // one argument after the flag.
    if (argc == 3 && std::strcmp(argv[1], "--arrancar") == 0)
        return StartProgramOnce(QString::fromLocal8Bit(argv[2]));

    BenchArguments arguments;
    if (const std::optional<int> status = ReadArguments(argc, argv, programFolder, arguments))
        return *status;
    if (arguments.companies.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Recording takes precedence over benchmarking. Only the first company is used, and any
    // benchmark options are ignored.
    if (!arguments.recordingPath.isEmpty())
        return RecordPages(arguments.companies.first(), programFolder, arguments.recordedEmployees,
                           arguments.recordingPath);
    return RunBenchmarks(arguments, programFolder);
}
