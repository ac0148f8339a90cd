/*
 * Opens demo companies the way the program does, for the benchmarks, and gives them small
 * measuring tools. BenchUserInterface stands in for the user: it counts messages and keeps the
 * last critical one, which the start and prepare paths print when they fail. StartBenchRun opens a
 * company through the normal start-up, loads its employee list and starts a certificate run from
 * the first to the last employee; every failure returns null after writing to standard error.
 * PrepareBenchCompany opens a company on a session of its own, changes two general parameters and
 * saves them. StatementCounter hooks SQLite tracing on a connection, and HeapBytesInUse reads
 * glibc's malloc statistics.
 */
#include "BenchCompany.h"

#include "core/AppError.h"
#include "data/DatabaseConnection.h"
#include "data/QueryExecution.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/run/RunStart.h"
#include "engine/run/Startup.h"

#include <QSet>
#include <QSqlDriver>

#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

void Complain(const QString& text)
{
    // Converted to the local 8-bit encoding so that accented Spanish text prints in the terminal's
    // charset.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

StartupCompany CompanyOf(const QString& directory)
{
    return StartupCompany{directory, QStringLiteral("0001")};
}

// Trace callback for sqlite3_trace_v2: `counter` is the StatementCounter passed at registration,
// and for SQLITE_TRACE_STMT `statement` is the prepared statement. A null SQL text is stored as an
// empty string, so every traced statement still counts once.
int TraceStatement(unsigned type, void* counter, void* statement, void*)
{
    if (type == SQLITE_TRACE_STMT) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        static_cast<StatementCounter*>(counter)->statements << QString::fromUtf8(sql ? sql : "");
    }
    return 0;
}

// Returns null for a closed connection, a non-SQLite engine, or a driver handle whose QVariant
// does not hold the type named "sqlite3*". Those checks keep the cast below from reading a
// different type.
sqlite3* SqliteHandle(Connection& connection)
{
    if (!connection.IsOpen() || connection.kind != DatabaseKind::Sqlite)
        return nullptr;
    const QVariant handle = connection.Database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // constData points at the stored sqlite3* value itself, so it is read through a pointer to
    // pointer.
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

// Every message counts, but only critical ones are kept. Each prompt is answered Ok without anyone
// seeing it, so the run goes on unattended.
MessageAnswer BenchUserInterface::ShowMessage(MessageIcon icon, const QString& title, const QString& text,
                                              MessageButtons)
{
    ++messageCount;
    if (icon == MessageIcon::Critical) {
        ++criticalCount;
        lastCritical = title + QStringLiteral(": ") + text;
    }
    return MessageAnswer::Ok;
}

// The members are destroyed after this body, in reverse order (context, company, clock, ui), so
// the databases close while the session and UI still exist.
BenchRun::~BenchRun()
{
    context.run.Clear();
    CloseAllDatabases(context.company);
}

std::unique_ptr<BenchRun> StartBenchRun(const QString& directory, const QString& programFolder)
{
    auto run = std::make_unique<BenchRun>();
    RunContext& context = run->context;
    context.company.programFolder = programFolder;
    try {
        RunStartup(context.company, CompanyOf(directory));
        const EmployeeList list = LoadEmployeeList(context.company);
        // Checked before the range below is built, because first() and last() need a non-empty
        // list.
        if (list.IsEmpty()) {
            Complain(QStringLiteral("La empresa %1 no tiene empleados.").arg(directory));
            return nullptr;
        }
        // The range runs from the list's first to last code and name, so the run covers the whole
        // list. With codes A, B and C, the range is A to C.
        RunChoices choices;
        choices.saveGeneralParameters = false;
        choices.finalLiquidation = true;
        choices.previousYearMode = false;
        choices.accumulatedMonths = context.company.generalParameters.accumulatedMonths;
        choices.periodFrom = context.company.generalParameters.periodFrom;
        choices.periodTo = context.company.generalParameters.periodTo;
        choices.rangeCodeFrom = list.codes.first();
        choices.rangeCodeTo = list.codes.last();
        choices.rangeNameFrom = list.names.first();
        choices.rangeNameTo = list.names.last();
        // When the run does not start, the reason printed is whatever critical message the UI last
        // received; it is empty if none was shown.
        if (StartCertificateRun(context.company, context.run, choices) != RunStartResult::Started) {
            Complain(QStringLiteral("No se pudo iniciar la corrida en %1: %2").arg(directory, run->ui.lastCritical));
            return nullptr;
        }
    } catch (const ProgramEnded&) {
        Complain(QStringLiteral("La empresa %1 terminó el programa: %2").arg(directory, run->ui.lastCritical));
        return nullptr;
    } catch (const AppError& error) {
        Complain(QStringLiteral("No se pudo abrir la empresa %1: %2 : %3")
                     .arg(directory)
                     .arg(error.number)
                     .arg(error.description));
        return nullptr;
    }
    return run;
}

// Uses a bare session rather than a BenchRun, because only the parameters are saved and no run is
// started.
bool PrepareBenchCompany(const QString& directory, const QString& programFolder)
{
    BenchUserInterface ui;
    SystemClock clock;
    CompanySession company(ui, clock);
    company.programFolder = programFolder;
    bool saved = false;
    try {
        RunStartup(company, CompanyOf(directory));
        company.generalParameters.listAllEmployees = true;
        company.generalParameters.baseAmountF1357 = 0;
        // Success means only that SaveGeneralParameters returned 0. Both exception paths leave
        // `saved` false.
        saved = SaveGeneralParameters(company) == 0;
    } catch (const ProgramEnded&) {
    } catch (const AppError& error) {
        ui.lastCritical = QStringLiteral("%1 : %2").arg(error.number).arg(error.description);
    }
    // Reached on every path, since neither catch returns.
    CloseAllDatabases(company);
    if (!saved)
        Complain(QStringLiteral("No se pudo preparar la empresa %1: %2").arg(directory, ui.lastCritical));
    return saved;
}

// handle_ is set only when the trace was registered, so available() is false for other engines and
// for a failed registration.
StatementCounter::StatementCounter(Connection& connection)
{
    sqlite3* handle = SqliteHandle(connection);
    if (handle && sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &TraceStatement, this) == SQLITE_OK)
        handle_ = handle;
}

StatementCounter::~StatementCounter()
{
    // Passing mask 0 and a null callback unregisters the trace, so SQLite never calls
    // TraceStatement with this object after it is gone.
    if (handle_)
        sqlite3_trace_v2(static_cast<sqlite3*>(handle_), 0, nullptr, nullptr);
}

// Counts every occurrence after the first of each text. For A, B, A, A the result is 2.
int StatementCounter::Repeated() const
{
    QSet<QString> seen;
    int repeated = 0;
    for (const QString& statement : statements) {
        if (seen.contains(statement))
            ++repeated;
        else
            seen.insert(statement);
    }
    return repeated;
}

double HeapBytesInUse()
{
    // uordblks is the bytes allocated in the arenas, and hblkhd the bytes in mmap'd blocks. Their
    // sum also includes large allocations that bypass the arenas.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}
