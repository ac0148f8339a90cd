/*
 * Shared pieces of the benchmarks. BenchSetup keeps the started run of one company at a time and
 * names benchmarks after their company. BeginPdf sets a printer like the run's PDF output.
 * SpawnAndWait launches a child with its output redirected and times it, recording its peak
 * memory. LastLines takes the tail of a child's log.
 */
#include "Benchmarks.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

extern char** environ;

BenchRun* BenchSetup::Run(int company)
{
    // A different company first releases the current run, so two runs are never held at once. If
    // the start fails, current_ is still updated, so later calls for the same company return null
    // without retrying.
    if (current_ != company) {
        run_.reset();
        current_ = company;
        std::fprintf(stderr, "Abriendo %s...\n", Company(company).Label().toLocal8Bit().constData());
        run_ = StartBenchRun(Company(company).directory, programFolder);
    }
    return run_.get();
}

std::string BenchSetup::Name(const char* name, int company) const
{
    QString label = Company(company).Label();
    // Spaces in the label become underscores, so a label "a b" gives "name/a_b".
    label.replace(QLatin1Char(' '), QLatin1Char('_'));
    return std::string(name) + "/" + label.toStdString();
}

bool BeginPdf(QPrinter& printer, QPainter& painter, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QStringLiteral("Formulario de Ganancias"));
    printer.setDocName(QStringLiteral("Formulario 649"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return painter.begin(&printer);
}

// Runs the program with the arguments, standard output and error to the
// file descriptor `output`, and waits for it.
ChildResult SpawnAndWait(const QByteArray& program, const QList<QByteArray>& arguments, int output)
{
    ChildResult result;
    // The copies are all made before any pointer is taken, so no push_back can move data that argv
    // points into.
    std::vector<QByteArray> storage{program};
    for (const QByteArray& argument : arguments)
        storage.push_back(argument);
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // The program path is used as given, with no search of PATH.
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    result.started = true;
    int status = 0;
    struct rusage usage {};
    // Retried only when interrupted by a signal. Any other failure returns with started true,
    // seconds 0 and status -1.
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return result;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0; // kilobytes on Linux
    return result;
}

QString LastLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The last three non-empty lines, or fewer when the file is shorter. Returns an empty string
    // if the file cannot be opened.
    return lines.mid(std::max<qsizetype>(0, lines.size() - 3)).join(QStringLiteral(" | "));
}
