// Fault injection into ganancias-lote: every step by which a run touches a
// file (open, write, flush, rename, mkdir, close, read, lock) fails in turn,
// and a SIGTERM arrives at each step (removals too). A preloaded library
// (FileFaultShim.cpp) records the steps of a clean run and then acts on one
// of them per run. Whatever happens, a run ends with a message and a status
// (143 for the signal), never crashes, and leaves the earlier outputs and the
// company's files byte-identical and nothing of its own behind; or it
// finishes with status 0 and the same outputs as a clean run.

#include "support/CiEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What a run of a program gave.
struct Outcome {
    bool signalled = false; // ended by a signal it did not handle
    int status = -1;        // exit status, or the signal's number
    bool hung = false;
    QString errors; // standard error
    pid_t pid = 0;
};

// Runs a program with extra environment variables, its standard error into
// a file (QProcess tells a crash but not which signal ended it).
Outcome Execute(const QString& program, const QStringList& arguments, const QStringList& extraEnvironment,
                const QString& errorsPath)
{
    QList<QByteArray> argumentBytes{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        argumentBytes << argument.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    QList<QByteArray> environmentBytes;
    QStringList names;
    for (const QString& variable : extraEnvironment)
        names << variable.section(QLatin1Char('='), 0, 0);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const QByteArray variable(*entry);
        if (!names.contains(QString::fromLocal8Bit(variable.left(variable.indexOf('=')))))
            environmentBytes << variable;
    }
    for (const QString& variable : extraEnvironment)
        environmentBytes << variable.toLocal8Bit();
    std::vector<char*> envp;
    for (QByteArray& variable : environmentBytes)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray errorsName = QFile::encodeName(errorsPath);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsName.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    Outcome outcome;
    const int spawned = posix_spawn(&outcome.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        outcome.errors = QStringLiteral("no se pudo ejecutar %1").arg(program);
        return outcome;
    }
    int status = 0;
    // Three minutes: a clean run takes under a second (a few in the
    // sanitizer build); a run that takes longer hangs.
    for (int waited = 0;; waited += 10) {
        const pid_t done = ::waitpid(outcome.pid, &status, WNOHANG);
        if (done == outcome.pid)
            break;
        if (waited > 180000) {
            ::kill(outcome.pid, SIGKILL);
            ::waitpid(outcome.pid, &status, 0);
            outcome.hung = true;
            break;
        }
        QThread::msleep(10);
    }
    outcome.signalled = WIFSIGNALED(status);
    outcome.status = outcome.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    QFile errors(errorsPath);
    if (errors.open(QIODevice::ReadOnly))
        outcome.errors = QString::fromLocal8Bit(errors.readAll());
    return outcome;
}

// Every entry under a folder, hidden ones too: files with their bytes,
// folders as "(carpeta)". The error log may grow with any failure and is
// left out.
using FolderState = QMap<QString, QByteArray>;
const QByteArray kFolderMark = QByteArrayLiteral("(carpeta)");

FolderState ReadState(const QString& root)
{
    FolderState state;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    const QDir base(root);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString relative = base.relativeFilePath(path);
        if (relative.endsWith(QLatin1String("Qorv.log")))
            continue;
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink()) {
            state.insert(relative, kFolderMark);
            continue;
        }
        QFile file(path);
        state.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("(ilegible)"));
    }
    return state;
}

void RestoreState(const QString& root, const FolderState& wanted)
{
    const FolderState now = ReadState(root);
    // Deepest first, so that a folder is empty when it is removed.
    QStringList extra;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (!wanted.contains(it.key()))
            extra << it.key();
    }
    std::sort(extra.begin(), extra.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& relative : extra) {
        const QString path = QDir(root).filePath(relative);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        const QString path = QDir(root).filePath(it.key());
        if (it.value() == kFolderMark) {
            QDir().mkpath(path);
            continue;
        }
        if (now.value(it.key()) == it.value())
            continue;
        QFile::remove(path);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(it.value());
    }
}

QString PdfText(const QByteArray& pdf, const QString& scratch)
{
    const QString path = QDir(scratch).filePath(QStringLiteral("texto.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0)
        return QStringLiteral("(pdftotext falló)");
    return QString::fromUtf8(text.readAllStandardOutput());
}

// A delivery list without its hash column (the PDFs carry their creation
// time, so their bytes differ from run to run).
QByteArray ListWithoutHashes(const QByteArray& list)
{
    QList<QByteArray> rows = list.split('\n');
    for (QByteArray& row : rows)
        row = row.left(row.lastIndexOf(';'));
    return rows.join('\n');
}

// A file the runs write (the others are the company's and the user's).
bool IsOutput(const QString& key)
{
    return (key.startsWith(QLatin1String("salida/")) && !key.endsWith(QLatin1String("otro.txt")))
           || key.contains(QLatin1String("F1357."));
}

struct Scenario {
    const char* name;
    // The arguments after the data directory; {salida} is the output folder.
    QStringList arguments;
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

const Scenario kScenarios[] = {
    {"PdfCompleto",
     {QStringLiteral("--pdf"), QStringLiteral("{salida}/lote.pdf"), QStringLiteral("--hilos"), QStringLiteral("2")}},
    {"PdfPorEmpleado", {QStringLiteral("--pdf-por-empleado"), QStringLiteral("{salida}/entrega")}},
    {"F1357", {QStringLiteral("--final"), QStringLiteral("--f1357")}},
    {"Json", {QStringLiteral("--json"), QStringLiteral("{salida}/lote.jsonl")}},
    // Several files committed together.
    {"Todo",
     {QStringLiteral("--final"), QStringLiteral("--f1357"), QStringLiteral("--pdf"),
      QStringLiteral("{salida}/lote.pdf"), QStringLiteral("--hilos"), QStringLiteral("2"), QStringLiteral("--json"),
      QStringLiteral("{salida}/lote.jsonl"), QStringLiteral("--pdf-por-empleado"), QStringLiteral("{salida}/entrega")}},
};

struct Step {
    QString kind;
    QString pattern;
    int index = 0; // 1-based among the steps of its kind on its pattern
};

// English texts of the C library or of qpdf where the clerk must read Spanish.
const char* const kForeignTexts[] = {"No space left on device",
                                     "Input/output error",
                                     "No locks available",
                                     "Permission denied",
                                     "No such file or directory",
                                     "qpdf:",
                                     "std::",
                                     "terminate called"};

class FileFaults : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work_.isValid());
        root_ = QFileInfo(work_.filePath(QStringLiteral("raiz"))).absoluteFilePath();
        ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("/salida/entrega")));
        root_ = QFileInfo(root_).canonicalFilePath();
        company_ = root_ + QStringLiteral("/empresa");
        // Another file of the delivery folder, which no run may touch.
        QFile other(root_ + QStringLiteral("/salida/entrega/otro.txt"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("un archivo del usuario\n");
        other.close();

        const Outcome demo = Execute(QStringLiteral(GANANCIAS_DEMO_PATH),
                                     {company_, QStringLiteral("--empleados"), QStringLiteral("12")}, {},
                                     work_.filePath(QStringLiteral("demo.err")));
        ASSERT_FALSE(demo.signalled);
        ASSERT_EQ(demo.status, 0) << demo.errors.toStdString();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            << "pdftotext (poppler-utils) is needed to compare the PDFs of a run that finished";
    }

    QStringList Arguments(bool earlier) const
    {
        QStringList arguments{company_};
        for (QString argument : GetParam().arguments)
            arguments << argument.replace(QStringLiteral("{salida}"), root_ + QStringLiteral("/salida"));
        // The earlier outputs come from other figures, so that a file of
        // the new run among them shows.
        if (earlier)
            arguments << QStringLiteral("--meses") << QStringLiteral("6");
        return arguments;
    }

    QStringList ShimEnvironment(const QString& log) const
    {
        // The library is preloaded ahead of the sanitizer's runtime. With a
        // report file set (log_path) the library's own log stays empty under
        // that runtime: the runs report to their standard error instead,
        // which the checks below read (a report there is a failure).
        QStringList asan;
        for (const QString& option : qEnvironmentVariable("ASAN_OPTIONS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            if (!option.startsWith(QLatin1String("log_path=")))
                asan << option;
        }
        asan << QStringLiteral("verify_asan_link_order=0");
        return {QStringLiteral("LD_PRELOAD=%1").arg(QStringLiteral(GANANCIAS_FAULT_SHIM_PATH)),
                QStringLiteral("ASAN_OPTIONS=%1").arg(asan.join(QLatin1Char(':'))),
                QStringLiteral("GANANCIAS_FAULT_ROOT=%1").arg(root_),
                QStringLiteral("GANANCIAS_FAULT_LOG=%1").arg(log)};
    }

    Outcome RunLote(const QStringList& environment)
    {
        ++runs_;
        return Execute(QStringLiteral(GANANCIAS_LOTE_PATH), Arguments(false), environment,
                       work_.filePath(QStringLiteral("lote.err")));
    }

    // A clean run under the library, recording its steps; its outputs are
    // what a run that finishes must leave.
    void RecordCleanRun()
    {
        const QString log = work_.filePath(QStringLiteral("pasos.log"));
        const Outcome clean = RunLote(ShimEnvironment(log));
        ASSERT_FALSE(clean.signalled) << clean.status;
        ASSERT_EQ(clean.status, 0) << clean.errors.toStdString();
        reference_ = ReadState(root_);
        for (auto it = reference_.begin(); it != reference_.end(); ++it) {
            if (it.key().endsWith(QLatin1String(".pdf")))
                referenceTexts_.insert(it.key(), PdfText(it.value(), work_.path()));
        }
        QFile steps(log);
        ASSERT_TRUE(steps.open(QIODevice::ReadOnly));
        for (const QByteArray& line : steps.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() != 2)
                continue;
            const QString kind = QString::fromUtf8(fields[0]);
            const QString pattern = QString::fromUtf8(fields[1]);
            recorded_.append({kind, pattern, ++counts_[{kind, pattern}]});
        }
        // The library saw the run write and rename its files: without it
        // every run below would prove nothing.
        const auto seen = [this](const char* kind) {
            return std::any_of(recorded_.begin(), recorded_.end(),
                               [kind](const Step& step) { return step.kind == QLatin1String(kind); });
        };
        for (const char* kind : {"open", "write", "flush", "rename", "read", "close"})
            ASSERT_TRUE(seen(kind)) << "no " << kind << " step was recorded";

        // The earlier outputs, from other figures.
        const Outcome earlier = Execute(QStringLiteral(GANANCIAS_LOTE_PATH), Arguments(true), {},
                                        work_.filePath(QStringLiteral("anterior.err")));
        ASSERT_FALSE(earlier.signalled);
        ASSERT_EQ(earlier.status, 0) << earlier.errors.toStdString();
        earlier_ = ReadState(root_);
        ASSERT_EQ(QStringList(earlier_.keys()), QStringList(reference_.keys()));
        for (auto it = earlier_.begin(); it != earlier_.end(); ++it) {
            if (IsOutput(it.key()) && it.value() != kFolderMark) {
                ASSERT_NE(it.value(), reference_.value(it.key())) << it.key().toStdString();
            }
        }
    }

    // The first, middle and last step of each kind on each file pattern.
    QList<Step> ChosenSteps(const QStringList& kinds) const
    {
        QList<Step> chosen;
        for (auto it = counts_.begin(); it != counts_.end(); ++it) {
            if (!kinds.contains(it->first.first))
                continue;
            const int n = it->second;
            std::set<int> indexes{1, (n + 1) / 2, n};
            for (int index : indexes)
                chosen.append({it->first.first, it->first.second, index});
        }
        return chosen;
    }

    // How a file of the run compares with the earlier and the clean one.
    enum class Version { Earlier, New, Other };
    Version Compare(const QString& key, const QByteArray& bytes) const
    {
        if (bytes == earlier_.value(key))
            return Version::Earlier;
        if (bytes == reference_.value(key))
            return Version::New;
        if (key.endsWith(QLatin1String(".pdf")) && PdfText(bytes, work_.path()) == referenceTexts_.value(key))
            return Version::New;
        if (key.endsWith(QLatin1String("entrega.csv"))
            && ListWithoutHashes(bytes) == ListWithoutHashes(reference_.value(key)))
            return Version::New;
        return Version::Other;
    }

    // What is wrong with the state a run left, or empty.
    QString CheckState(const Outcome& outcome, bool signalRun) const
    {
        const FolderState after = ReadState(root_);
        QStringList problems;
        QStringList left;
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (!earlier_.contains(it.key()))
                left << it.key();
        }
        if (!left.isEmpty())
            problems << QStringLiteral("dejó %1").arg(left.join(QStringLiteral(", ")));
        QStringList missing;
        QStringList earlierFiles;
        QStringList newFiles;
        QStringList otherFiles;
        for (auto it = earlier_.begin(); it != earlier_.end(); ++it) {
            if (!after.contains(it.key())) {
                missing << it.key();
                continue;
            }
            if (it.value() == kFolderMark)
                continue;
            const Version version = Compare(it.key(), after.value(it.key()));
            if (!IsOutput(it.key())) {
                if (version != Version::Earlier)
                    problems << QStringLiteral("cambió %1").arg(it.key());
                continue;
            }
            if (version == Version::Earlier)
                earlierFiles << it.key();
            else if (version == Version::New)
                newFiles << it.key();
            else
                otherFiles << it.key();
        }
        if (!missing.isEmpty())
            problems << QStringLiteral("borró %1").arg(missing.join(QStringLiteral(", ")));
        if (!otherFiles.isEmpty())
            problems << QStringLiteral("dañó %1").arg(otherFiles.join(QStringLiteral(", ")));
        const bool finished = !outcome.signalled && outcome.status == 0;
        if (finished && !earlierFiles.isEmpty())
            problems
                << QStringLiteral("terminó con estado 0 sin escribir %1").arg(earlierFiles.join(QStringLiteral(", ")));
        if (!finished && !newFiles.isEmpty()) {
            if (!earlierFiles.isEmpty())
                problems << QStringLiteral("mezcló archivos nuevos (%1) con anteriores (%2)")
                                .arg(newFiles.join(QStringLiteral(", ")), earlierFiles.join(QStringLiteral(", ")));
            else if (!signalRun)
                problems << QStringLiteral("terminó con estado %1 pero escribió %2")
                                .arg(outcome.status)
                                .arg(newFiles.join(QStringLiteral(", ")));
            if (outcome.errors.contains(QStringLiteral("No se escribió ningún archivo")))
                problems << QStringLiteral("dice que no escribió ningún archivo, pero escribió %1")
                                .arg(newFiles.join(QStringLiteral(", ")));
        }
        return problems.join(QStringLiteral("; "));
    }

    // A sanitizer report the run wrote (the sanitizer build sends them to
    // files named after the process).
    static QString SanitizerReport(pid_t pid)
    {
        QString reports;
        for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            const QRegularExpression logPath(QStringLiteral("(?:^|:)log_path=([^:]+)"));
            const QRegularExpressionMatch match = logPath.match(qEnvironmentVariable(variable));
            if (!match.hasMatch())
                continue;
            QFile report(match.captured(1) + QLatin1Char('.') + QString::number(pid));
            if (report.open(QIODevice::ReadOnly))
                reports += QString::fromLocal8Bit(report.read(4000));
        }
        return reports;
    }

    // Runs with one step failing or signalled; a failure of the test for
    // each thing wrong. Returns false when the step was not reached.
    bool RunWithFault(const Step& step, bool signal)
    {
        const QString log = work_.filePath(QStringLiteral("falla.log"));
        QFile::remove(log);
        QStringList environment = ShimEnvironment(log);
        environment << QStringLiteral("GANANCIAS_FAULT_KIND=%1").arg(step.kind)
                    << QStringLiteral("GANANCIAS_FAULT_PATTERN=%1").arg(step.pattern)
                    << QStringLiteral("GANANCIAS_FAULT_INDEX=%1").arg(step.index)
                    << QStringLiteral("GANANCIAS_FAULT_ACTION=%1")
                           .arg(signal ? QStringLiteral("signal") : QStringLiteral("fail"));
        const Outcome outcome = RunLote(environment);
        QFile steps(log);
        const bool reached =
            steps.open(QIODevice::ReadOnly) && steps.readAll().contains(signal ? "\n!signal\t" : "\n!fail\t");

        const QString what = QStringLiteral("%1 %2 n.º %3 de %4 (%5): ")
                                 .arg(signal ? QStringLiteral("SIGTERM en") : QStringLiteral("falla"), step.kind)
                                 .arg(step.index)
                                 .arg(step.pattern, QString::fromLatin1(GetParam().name));
        QStringList problems;
        if (outcome.hung)
            problems << QStringLiteral("no terminó en 3 minutos");
        else if (outcome.signalled)
            problems
                << QStringLiteral("terminó por la señal %1 (estado %2)").arg(outcome.status).arg(128 + outcome.status);
        else if (signal && reached && outcome.status != 128 + SIGTERM)
            problems << QStringLiteral("estado %1 en lugar de 143").arg(outcome.status);
        else if (outcome.status >= 128 && !(signal && outcome.status == 128 + SIGTERM))
            problems << QStringLiteral("estado %1").arg(outcome.status);
        if (!outcome.signalled && outcome.status != 0 && outcome.errors.trimmed().isEmpty())
            problems << QStringLiteral("terminó con estado %1 sin mensaje").arg(outcome.status);
        for (const char* foreign : kForeignTexts) {
            if (outcome.errors.contains(QLatin1String(foreign)))
                problems << QStringLiteral("mensaje no castellano (\"%1\")").arg(QLatin1String(foreign));
        }
        QString report = SanitizerReport(outcome.pid);
        // The runs under the library report on their standard error.
        for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
            if (outcome.errors.contains(QLatin1String(marker)))
                report += outcome.errors.left(4000);
        }
        if (!report.isEmpty())
            problems << QStringLiteral("informe del sanitizador:\n%1").arg(report);
        const QString state = CheckState(outcome, signal);
        if (!state.isEmpty())
            problems << state;
        if (!problems.isEmpty())
            ADD_FAILURE() << QString(what + problems.join(QStringLiteral("; ")) + QStringLiteral("\n  mensaje: ")
                                     + outcome.errors.trimmed().left(600))
                                 .toStdString();
        RestoreState(root_, earlier_);
        return reached;
    }

    void RunEach(const QStringList& kinds, bool signal)
    {
        RecordCleanRun();
        if (HasFatalFailure())
            return;
        const QList<Step> steps = ChosenSteps(kinds);
        ASSERT_FALSE(steps.isEmpty());
        QStringList unreached;
        for (const Step& step : steps) {
            if (!RunWithFault(step, signal))
                unreached << QStringLiteral("%1 %2 n.º %3").arg(step.kind, step.pattern).arg(step.index);
        }
        std::printf("%s: %lld pasos registrados, %lld probados, %d ejecuciones\n", GetParam().name,
                    static_cast<long long>(recorded_.size()), static_cast<long long>(steps.size()), runs_);
        // The steps of the workers differ a little from run to run (which
        // worker draws which side), and so does the size of a joined PDF
        // (its object numbers follow the workers), hence the number of
        // writes of its last buffer; the others come in the same order.
        for (const QString& step : std::as_const(unreached))
            EXPECT_TRUE(step.contains(QLatin1String(".ganancias-pdf-"))
                        || (step.startsWith(QLatin1String("write ")) && step.contains(QLatin1String(".pdf."))))
                << "not reached: " << step.toStdString();
        EXPECT_LE(unreached.size(), steps.size() / 10) << unreached.join(QStringLiteral("\n")).toStdString();
    }

    QTemporaryDir work_;
    QString root_;
    QString company_;
    FolderState reference_;
    QMap<QString, QString> referenceTexts_;
    FolderState earlier_;
    QList<Step> recorded_;
    std::map<std::pair<QString, QString>, int> counts_;
    int runs_ = 0;
};

TEST_P(FileFaults, EachStepFails)
{
    RunEach({QStringLiteral("open"), QStringLiteral("write"), QStringLiteral("flush"), QStringLiteral("rename"),
             QStringLiteral("mkdir"), QStringLiteral("close"), QStringLiteral("read"), QStringLiteral("lock")},
            false);
}

TEST_P(FileFaults, ASignalAtEachStep)
{
    RunEach({QStringLiteral("open"), QStringLiteral("write"), QStringLiteral("flush"), QStringLiteral("rename"),
             QStringLiteral("mkdir"), QStringLiteral("close"), QStringLiteral("read"), QStringLiteral("lock"),
             QStringLiteral("unlink")},
            true);
}

INSTANTIATE_TEST_SUITE_P(Lote, FileFaults, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& scenario) {
                             return std::string(scenario.param.name);
                         });

} // namespace
