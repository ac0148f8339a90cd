#include "data/QueryExecution.h"

#include "engine/run/AppContext.h"
#include "core/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseConnection.h"
#include "data/ErrorLog.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <optional>

namespace {

const QString kReadOperation = QStringLiteral("Armar Recordset");
const QString kLockNotice = QStringLiteral("Pasaron 3 minutos y hay registros bloqueados por otra terminal, oprima "
                                           "Aceptar para volver a intentar la actualización.");
const QString kReadLockNotice = QStringLiteral("Pasaron 3 minutos y hay registros bloqueados por otra terminal, "
                                               "oprima Aceptar para volver a intentar la lectura.");
constexpr int kLockPauseMs = 2000;
constexpr qint64 kNoticeIntervalMs = 180 * 1000;
// ADO's error for a command on a connection that is closed or never opened.
constexpr qint32 kConnectionNotUsable = 3709;

// A record or table locked by another user, in the words of each engine:
// Jet SQL states, SQLite BUSY/LOCKED, PostgreSQL lock timeout, serialization
// failure and deadlock, MySQL lock wait timeout and deadlock, SQL Server
// lock timeout and deadlock.
bool IsLockError(const DatabaseError& error)
{
    static const QStringList jetStates = {QStringLiteral("3260"), QStringLiteral("3218"), QStringLiteral("3624"),
                                          QStringLiteral("3046"), QStringLiteral("3187")};
    if (jetStates.contains(error.sqlState))
        return true;
    const int native = error.nativeError.toInt();
    if (error.source == QLatin1String("QSQLITE")) {
        const int primary = native & 0xFF;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }
    if (error.source == QLatin1String("QPSQL"))
        return error.sqlState == QLatin1String("55P03") || error.sqlState == QLatin1String("40001") ||
               error.sqlState == QLatin1String("40P01");
    if (error.source == QLatin1String("QMYSQL") || error.source == QLatin1String("QMARIADB"))
        return native == 1205 || native == 1213;
    if (error.source == QLatin1String("QODBC"))
        return native == 1222 || native == 1205;
    return false;
}

bool IsLockConflict(const QList<DatabaseError>& errors)
{
    for (const DatabaseError& error : errors) {
        if (IsLockError(error))
            return true;
    }
    return false;
}

// One attempt at running the SQL text: the rows when asked for, or the
// failure in the connection's error collection (or as a run-time error).
struct Attempt {
    bool ok = false;
    std::optional<DatabaseError> runtimeError;
};

Attempt Run(Connection& connection, const QString& sql, const QVariantList& boundValues, ResultSet* rows)
{
    connection.errors.clear();
    Attempt attempt;
    if (!connection.IsOpen()) {
        DatabaseError error;
        error.number = kConnectionNotUsable;
        error.description = ConnectionNotUsableDescription(connection);
        error.source = rows ? QStringLiteral("ADODB.Recordset") : QStringLiteral("ADODB.Connection");
        attempt.runtimeError = error;
        return attempt;
    }
    QSqlDatabase db = connection.Database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool executed = false;
    if (boundValues.isEmpty()) {
        executed = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant& value : boundValues)
            query.addBindValue(value);
        executed = query.exec();
    }
    if (!executed) {
        connection.errors << DatabaseErrorFrom(query.lastError(), db.driverName());
        return attempt;
    }
    if (rows)
        rows->Load(query);
    attempt.ok = true;
    return attempt;
}

DatabaseError RuntimeError(const AppError& error)
{
    DatabaseError entry;
    entry.number = error.number;
    entry.description = error.description;
    entry.source = error.source;
    return entry;
}

void ReportFailure(AppContext& context, const QList<DatabaseError>& errors,
                   const std::optional<DatabaseError>& runtimeError, const QString& operation, const QString& sql,
                   int retries)
{
    if (runtimeError) {
        ReportDatabaseFailure(context, {*runtimeError}, true, operation, sql, retries);
    } else if (errors.isEmpty()) {
        // A driver that failed without saying why.
        DatabaseError error;
        error.number = ErrorNumber::UnspecifiedFailure;
        error.description = QStringLiteral("Error desconocido de la base de datos.");
        ReportDatabaseFailure(context, {error}, true, operation, sql, retries);
    } else {
        ReportDatabaseFailure(context, errors, false, operation, sql, retries);
    }
}

[[noreturn]] void EndAfterFailedRead(AppContext& context)
{
    CloseAllDatabases(context);
    context.ui.EndProgram(1);
    throw ProgramEnded(1);
}

// Past the longest wait the user allowed (ganancias-lote --espera-max),
// the operation gives up with the notice's words.
bool WaitedTooLong(AppContext& context, const QDateTime& start)
{
    return context.lockWaitLimitSeconds
           && start.msecsTo(context.clock.Now()) >= qint64(*context.lockWaitLimitSeconds) * 1000;
}

QString GiveUpText(const AppContext& context, bool read)
{
    return QStringLiteral("Pasaron %1 segundos y hay registros bloqueados por otra terminal: se abandona %2 (límite "
                          "de espera).")
        .arg(*context.lockWaitLimitSeconds)
        .arg(read ? QStringLiteral("la lectura") : QStringLiteral("la actualización"));
}

// The reads: locks are waited out for as long as they last, telling the
// user every 3 minutes that another terminal holds them; any other failure
// ends the program.
bool Read(AppContext& context, ResultSet& resultSet, const QString& sql, const QVariantList& boundValues,
          Connection& connection)
{
    const QDateTime start = context.clock.Now();
    QDateTime noticeStart = start;
    int retries = 0;
    for (;;) {
        const Attempt attempt = Run(connection, sql, boundValues, &resultSet);
        if (attempt.ok)
            return resultSet.HasRows();
        if (!attempt.runtimeError && IsLockConflict(connection.errors)) {
            if (WaitedTooLong(context, start)) {
                resultSet.Close();
                context.ui.ShowMessage(MessageIcon::Critical, kReadOperation, GiveUpText(context, true));
                EndAfterFailedRead(context);
            }
            context.clock.Pause(kLockPauseMs);
            ++retries;
            if (noticeStart.msecsTo(context.clock.Now()) > kNoticeIntervalMs) {
                context.ui.ShowMessage(MessageIcon::Information, kReadOperation, kReadLockNotice, MessageButtons::Ok);
                noticeStart = context.clock.Now();
            }
            continue;
        }
        resultSet.Close();
        ReportFailure(context, connection.errors, attempt.runtimeError, kReadOperation, sql, retries);
        EndAfterFailedRead(context);
    }
}

} // namespace

bool OpenTablesQuery(AppContext& context, ResultSet& resultSet, const QString& sql)
{
    CloseRecordset(resultSet);
    return Read(context, resultSet, sql, {}, context.localTablesDatabase);
}

bool OpenRecordset(AppContext& context, ResultSet& resultSet, QString& sql, Connection& connection)
{
    return OpenRecordset(context, resultSet, sql, QVariantList{}, connection);
}

bool OpenRecordset(AppContext& context, ResultSet& resultSet, QString& sql, const QVariantList& boundValues,
                   Connection& connection)
{
    CloseRecordset(resultSet);
    try {
        sql = TranslateSql(sql, context.dialect);
    } catch (const AppError& error) {
        connection.errors.clear();
        ReportFailure(context, {}, RuntimeError(error), kReadOperation, sql, 0);
        EndAfterFailedRead(context);
    }
    return Read(context, resultSet, sql, boundValues, connection);
}

bool ExecuteStatement(AppContext& context, QString& sql, Connection& connection, QString operation)
{
    return ExecuteStatement(context, sql, QVariantList{}, connection, std::move(operation));
}

bool ExecuteStatement(AppContext& context, QString& sql, const QVariantList& boundValues, Connection& connection,
                      QString operation)
{
    if (operation.trimmed().isEmpty())
        operation = QStringLiteral("Execute");
    try {
        sql = TranslateSql(sql, context.dialect);
    } catch (const AppError& error) {
        connection.errors.clear();
        ReportFailure(context, {}, RuntimeError(error), operation, sql, 0);
        return false;
    }
    const QDateTime firstTry = context.clock.Now();
    QDateTime start = firstTry;
    int retries = 0;
    for (;;) {
        const Attempt attempt = Run(connection, sql, boundValues, nullptr);
        if (attempt.ok)
            return true;
        if (attempt.runtimeError || !IsLockConflict(connection.errors)) {
            ReportFailure(context, connection.errors, attempt.runtimeError, operation, sql, retries);
            return false;
        }
        if (WaitedTooLong(context, firstTry)) {
            context.ui.ShowMessage(MessageIcon::Critical, operation, GiveUpText(context, false));
            return false;
        }
        context.clock.Pause(kLockPauseMs);
        ++retries;
        if (start.msecsTo(context.clock.Now()) > kNoticeIntervalMs) {
            context.ui.ShowMessage(MessageIcon::Information, operation, kLockNotice, MessageButtons::Ok);
            start = context.clock.Now();
        }
    }
}

void ReportDatabaseFailure(AppContext& context, const QList<DatabaseError>& errors, bool runtimeError,
                           const QString& operation, const QString& sql, int retries)
{
    ErrorLog log(context);
    for (const DatabaseError& error : errors) {
        if (runtimeError)
            log.LogDatabaseError(error.number, error.description, operation, sql, error.source, QString(), QString(),
                                 retries);
        else
            log.LogDatabaseError(error.number, error.description, operation, sql, error.source, error.sqlState,
                                 error.nativeError, retries);
        context.ui.ShowMessage(MessageIcon::Critical, operation, ErrorReport(error, !runtimeError),
                               MessageButtons::Ok);
    }
    log.WriteEmptyLine();
}

void CloseRecordset(ResultSet& resultSet)
{
    resultSet.Close();
}
