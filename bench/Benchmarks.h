#pragma once

#include "BenchCompany.h"
#include "ResultTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <string>

class QPainter;
class QPrinter;

// What every benchmark shares: the companies, the table of figures, where
// the programs and the scratch files are, and the run in memory of the
// company being measured (one at a time: a 10,000-employee selection is
// not kept while the next company is measured).
class BenchSetup {
public:
    BenchSetup(ResultTable& results, QString benchPath, QString programsPath, QString scratchPath, int timesEach)
        : table(results), benchProgram(std::move(benchPath)), programFolder(std::move(programsPath)),
          scratchDirectory(std::move(scratchPath)), repetitions(timesEach)
    {}

    ResultTable& table;
    const QString benchProgram; // this program, which measures the whole run
    const QString programFolder;
    const QString scratchDirectory;
    const int repetitions; // of every benchmark that measures time

    const BenchCompanySpec& Company(int company) const { return table.Companies().at(company); }
    // The started run of the company; null (after saying why) when it
    // cannot be started.
    BenchRun* Run(int company);
    // Benchmark names carry the company: "<name>/<label>".
    std::string Name(const char* name, int company) const;

private:
    int current_ = -1;
    std::unique_ptr<BenchRun> run_;
};

struct ChildResult {
    bool started = false;
    int status = -1;    // exit status, -1 when it did not exit normally
    double seconds = 0; // wall time from start to end
    double peakBytes = 0;
};

// Runs the program with the arguments, standard output and error to the
// file descriptor `output`, and waits for it.
ChildResult SpawnAndWait(const QByteArray& program, const QList<QByteArray>& arguments, int output);

// A PDF printer set as the run's PDF file is set: Letter, portrait, high
// resolution, no margins; and a painter begun on it. False when the file
// cannot be opened.
bool BeginPdf(QPrinter& printer, QPainter& painter, const QString& path);

// The last three lines of a child's log, joined: what a failed run said.
QString LastLines(const QString& path);

void RegisterPageBenchmarks(BenchSetup& setup, int company);
void RegisterFloorBenchmarks(BenchSetup& setup, int company);
void RegisterRunBenchmarks(BenchSetup& setup, int company);
void RegisterStartupBenchmark(BenchSetup& setup, int company);
// The reference script (Python with ReportLab) drawing the company's pages
// for as many employees as the company has; once per company size.
void RegisterPeerBenchmark(BenchSetup& setup, int company, const QString& script);

// Runs the program with its arguments (argv[0] is the program), waits for
// it and prints "medicion <exit status> <seconds> <peak bytes>" on its last
// line. The whole run is measured through here, in a process of its own.
int MeasureProgram(int argc, char* argv[]);

// Starts the program's main window on the company once, as main() does,
// and ends: the process that the cold start-up measures. 0 when it started.
int StartProgramOnce(const QString& directory);
