// The reference script: what a user who scripted the certificates instead
// would wait for. A Python script with ReportLab draws the same pages as the
// run (the words, fonts, positions and lines recorded from the program's own
// pages) for N employees into one PDF file; the whole run is read against
// its time.

#include "Benchmarks.h"
#include "PageRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The Debian interpreter, the one python3-reportlab is installed for: a
// python3 found earlier on the PATH (a pyenv, a virtual environment) may
// lack the library.
const char kPeerInterpreter[] = "/usr/bin/python3";

// Distinct employees the script cycles through: enough for every page to
// differ from its neighbours, as the run's do.
constexpr int kRecordedEmployees = 20;

struct PeerState {
    QString pagesPath; // recorded once, on the first repetition
};

void PeerScript(benchmark::State& state, BenchSetup& setup, int company, const QString& script, PeerState& peer)
{
    const int employees = setup.Company(company).employees;
    const QDir scratch(setup.scratchDirectory);
    if (!QFileInfo(script).isReadable()) {
        state.SkipWithError(
            QString(QStringLiteral("no se encuentra el guion de referencia ") + script).toStdString().c_str());
        return;
    }
    if (peer.pagesPath.isEmpty()) {
        BenchRun* run = setup.Run(company);
        if (!run) {
            state.SkipWithError("no se pudo iniciar la corrida");
            return;
        }
        const QString path = scratch.filePath(QStringLiteral("paginas-%1.json").arg(employees));
        QString error;
        if (!RecordCertificatePages(run->context, std::min(kRecordedEmployees, run->PageCount()), path, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        peer.pagesPath = path;
    }
    const QString pdf = scratch.filePath(QStringLiteral("guion.pdf"));
    const QString log = scratch.filePath(QStringLiteral("guion.log"));
    const QList<QByteArray> arguments{QFile::encodeName(script), QFile::encodeName(peer.pagesPath),
                                      QFile::encodeName(pdf), QByteArrayLiteral("--empleados"),
                                      QByteArray::number(employees)};
    for (auto _ : state) {
        const int output = open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output < 0) {
            state.SkipWithError("no se pudo crear el registro del guion");
            return;
        }
        const ChildResult result = SpawnAndWait(QByteArray(kPeerInterpreter), arguments, output);
        close(output);
        if (!result.started || result.status != 0) {
            state.SkipWithError(QStringLiteral("el guion de referencia terminó con %1: %2")
                                    .arg(result.status)
                                    .arg(LastLines(log))
                                    .toStdString()
                                    .c_str());
            return;
        }
        state.SetIterationTime(result.seconds);
    }
}

} // namespace

void RegisterPeerBenchmark(BenchSetup& setup, int company, const QString& script)
{
    // One script run per company size: it reads no database, so every
    // company of the same size shares its time.
    const int employees = setup.Company(company).employees;
    for (int earlier = 0; earlier < company; ++earlier) {
        if (setup.Company(earlier).employees == employees)
            return;
    }
    BenchSetup* s = &setup;
    auto peer = std::make_shared<PeerState>();
    const std::string name = "guion_de_referencia/" + std::to_string(employees);
    benchmark::RegisterBenchmark(
        name.c_str(),
        [s, company, script, peer](benchmark::State& state) { PeerScript(state, *s, company, script, *peer); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(setup.repetitions)
        ->UseManualTime();
    for (int other = 0; other < setup.table.Companies().size(); ++other) {
        if (setup.Company(other).employees == employees)
            setup.table.Expect(name, other, Measure::PeerScript);
    }
}
