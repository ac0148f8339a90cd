#pragma once

#include "core/Clock.h"
#include "core/UserInterface.h"
#include "engine/run/RunContext.h"

#include <QString>
#include <QStringList>

#include <memory>

// The seam of the benchmarks: nothing is shown; messages are counted and
// the last critical one is kept, so that a benchmark that met an error can
// say which.
class BenchUserInterface final : public UserInterface {
public:
    MessageAnswer ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                              MessageButtons buttons) override;
    void ShowGatheredWarnings(const QString&, const QStringList&) override { ++messageCount; }
    void SetBusy(bool) override {}
    void ProcessEvents() override {}
    void EndProgram(int status) override { endStatus = status; }

    int messageCount = 0;
    int criticalCount = 0;
    QString lastCritical;
    int endStatus = -1;
};

// A company opened as the program opens it, with a certificate run started
// in memory: the current fiscal year, final liquidation, every employee of
// the company in code order, no F.1357 file (the whole run writes it).
struct BenchRun {
    BenchUserInterface ui;
    SystemClock clock;
    CompanySession company{ui, clock};
    RunContext context{company};

    ~BenchRun();
    int PageCount() const { return context.run.PageCount(); }
};

// Starts the run on the company in `directory`; null after writing the
// reason to standard error.
std::unique_ptr<BenchRun> StartBenchRun(const QString& directory, const QString& programFolder);

// Makes a demo company measure the same employees in every benchmark: the
// employee lists offer every employee and the F.1357 base amount is 0, so
// that the runs with and without the F.1357 file select the whole company.
// Changes the company's general parameters: only for the companies the
// benchmark script creates. False after writing the reason.
bool PrepareBenchCompany(const QString& directory, const QString& programFolder);

// Counts the statements run on an SQLite connection while it lives, and
// keeps their texts. Does nothing on the other engines (available() false).
class StatementCounter {
public:
    explicit StatementCounter(Connection& connection);
    ~StatementCounter();
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    bool available() const { return handle_ != nullptr; }
    int Count() const { return static_cast<int>(statements.size()); }
    // Statements whose text was already run before, since the counter began.
    int Repeated() const;

    QStringList statements;

private:
    void* handle_ = nullptr;
};

// Megabytes, as the table shows them.
inline double Megabytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// Bytes in use on the heap just now (malloc's own count).
double HeapBytesInUse();
