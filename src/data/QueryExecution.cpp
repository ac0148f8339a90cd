#include "data/QueryExecution.h"

#include "core/AppError.h"
#include "data/Connection.h"
#include "data/DataSession.h"
#include "data/DatabaseConnection.h"
#include "data/ErrorLog.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"
#include "data/SqliteSchema.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <memory>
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
        return error.sqlState == QLatin1String("55P03") || error.sqlState == QLatin1String("40001")
               || error.sqlState == QLatin1String("40P01");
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

// Before a statement runs on SQLite: when another terminal changed a table
// since the last look, the connection reads the tables' columns again and
// the statements kept from before are let go, so that every statement is
// prepared on the tables as they are and never changes shape in its first
// step (which the Qt driver does not survive). A database locked by another
// terminal cannot be looked at now: the statement meets the same lock and
// is retried, looking again.
void FollowSchemaChanges(Connection& connection, const QSqlDatabase& db)
{
    const std::optional<qint64> version = SqliteSchemaVersion(db);
    if (!version || version == connection.schemaVersion)
        return;
    if (!ReloadSqliteSchema(db))
        return;
    connection.ForgetPreparedStatements();
    connection.schemaVersion = version;
}

// One attempt at running the SQL text: the rows when asked for, or the
// failure in the connection's error collection (or as a run-time error).
struct Attempt {
    bool ok = false;
    std::optional<DatabaseError> runtimeError;
};

// A closed connection: a run-time error, as the payroll programs' data
// objects raised it, from the object that was asked.
Attempt RefusedOnClosedConnection(const Connection& connection, bool forRows)
{
    DatabaseError error;
    error.number = kConnectionNotUsable;
    error.description = ConnectionNotUsableDescription(connection);
    error.source = forRows ? QStringLiteral("ADODB.Recordset") : QStringLiteral("ADODB.Connection");
    Attempt attempt;
    attempt.runtimeError = error;
    return attempt;
}

// SQL text without bound values runs as it is, never kept.
Attempt RunUnbound(Connection& connection, QSqlDatabase& db, const QString& sql, ResultSet* rows)
{
    Attempt attempt;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        connection.errors << DatabaseErrorFrom(query.lastError(), db.driverName());
        return attempt;
    }
    if (rows)
        rows->Load(query);
    attempt.ok = true;
    return attempt;
}

struct KeptStatement {
    QSqlQuery* query = nullptr; // null: it did not prepare, the failure noted
    bool keptBefore = false;    // prepared by an earlier run
};

// The statement the connection keeps for the text, or one prepared now and
// kept.
KeptStatement StatementFor(Connection& connection, QSqlDatabase& db, const QString& sql)
{
    if (QSqlQuery* query = connection.PreparedStatement(sql))
        return {query, true};
    auto prepared = std::make_unique<QSqlQuery>(db);
    prepared->setForwardOnly(true);
    if (!prepared->prepare(sql)) {
        connection.errors << DatabaseErrorFrom(prepared->lastError(), db.driverName());
        return {};
    }
    return {&connection.KeepPreparedStatement(sql, std::move(prepared)), false};
}

Attempt RunBound(Connection& connection, QSqlDatabase& db, const QString& sql, const QVariantList& boundValues,
                 ResultSet* rows)
{
    Attempt attempt;
    for (bool firstTry = true;; firstTry = false) {
        const KeptStatement statement = StatementFor(connection, db, sql);
        QSqlQuery* query = statement.query;
        if (!query)
            return attempt;
        for (int i = 0; i < boundValues.size(); ++i)
            query->bindValue(i, boundValues.at(i));
        const bool executed = query->exec();
        if (executed && rows)
            rows->Load(*query);
        const DatabaseError error = executed ? DatabaseError{} : DatabaseErrorFrom(query->lastError(), db.driverName());
        // Reset, so that the kept statement holds no lock and no rows until
        // its next run.
        query->finish();
        // A kept statement may have been prepared on a table another
        // terminal has changed since (PostgreSQL then refuses it: "cached
        // plan must not change result type"): one that fails for another
        // reason than a lock is prepared again, once.
        if (!executed && statement.keptBefore && firstTry && !IsLockError(error)) {
            connection.ForgetPreparedStatement(sql);
            continue;
        }
        if (!executed)
            connection.errors << error;
        attempt.ok = executed;
        return attempt;
    }
}

Attempt Run(Connection& connection, const QString& sql, const QVariantList& boundValues, ResultSet* rows)
{
    connection.errors.clear();
    if (!connection.IsOpen())
        return RefusedOnClosedConnection(connection, rows != nullptr);
    QSqlDatabase db = connection.Database();
    if (connection.kind == DatabaseKind::Sqlite)
        FollowSchemaChanges(connection, db);
    if (boundValues.isEmpty())
        return RunUnbound(connection, db, sql, rows);
    return RunBound(connection, db, sql, boundValues, rows);
}

DatabaseError RuntimeError(const AppError& error)
{
    DatabaseError entry;
    entry.number = error.number;
    entry.description = error.description;
    entry.source = error.source;
    return entry;
}

void ReportFailure(DataSession& session, const QList<DatabaseError>& errors,
                   const std::optional<DatabaseError>& runtimeError, const QString& operation, const QString& sql,
                   int retries)
{
    if (runtimeError) {
        ReportDatabaseFailure(session, {*runtimeError}, true, operation, sql, retries);
    } else if (errors.isEmpty()) {
        // A driver that failed without saying why.
        DatabaseError error;
        error.number = ErrorNumber::UnspecifiedFailure;
        error.description = QStringLiteral("Error desconocido de la base de datos.");
        ReportDatabaseFailure(session, {error}, true, operation, sql, retries);
    } else {
        ReportDatabaseFailure(session, errors, false, operation, sql, retries);
    }
}

[[noreturn]] void EndAfterFailedRead(DataSession& session)
{
    CloseAllDatabases(session);
    session.ui.EndProgram(1);
    throw ProgramEnded(1);
}

// Past the longest wait the user allowed (ganancias-lote --espera-max),
// the operation gives up with the notice's words.
bool WaitedTooLong(DataSession& session, const QDateTime& start)
{
    return session.lockWaitLimitSeconds
           && start.msecsTo(session.clock.Now()) >= qint64(*session.lockWaitLimitSeconds) * 1000;
}

QString GiveUpText(const DataSession& session, bool read)
{
    return QStringLiteral("Pasaron %1 segundos y hay registros bloqueados por otra terminal: se abandona %2 (límite "
                          "de espera).")
        .arg(*session.lockWaitLimitSeconds)
        .arg(read ? QStringLiteral("la lectura") : QStringLiteral("la actualización"));
}

// The reads: locks are waited out for as long as they last, telling the
// user every 3 minutes that another terminal holds them; any other failure
// ends the program.
bool Read(DataSession& session, ResultSet& resultSet, const QString& sql, const QVariantList& boundValues,
          Connection& connection)
{
    const QDateTime start = session.clock.Now();
    QDateTime noticeStart = start;
    int retries = 0;
    for (;;) {
        const Attempt attempt = Run(connection, sql, boundValues, &resultSet);
        if (attempt.ok)
            return resultSet.HasRows();
        if (!attempt.runtimeError && IsLockConflict(connection.errors)) {
            if (WaitedTooLong(session, start)) {
                resultSet.Close();
                session.ui.ShowMessage(MessageIcon::Critical, kReadOperation, GiveUpText(session, true));
                EndAfterFailedRead(session);
            }
            session.clock.Pause(kLockPauseMs);
            ++retries;
            if (noticeStart.msecsTo(session.clock.Now()) > kNoticeIntervalMs) {
                session.ui.ShowMessage(MessageIcon::Information, kReadOperation, kReadLockNotice, MessageButtons::Ok);
                noticeStart = session.clock.Now();
            }
            continue;
        }
        resultSet.Close();
        ReportFailure(session, connection.errors, attempt.runtimeError, kReadOperation, sql, retries);
        EndAfterFailedRead(session);
    }
}

} // namespace

bool OpenTablesQuery(DataSession& session, ResultSet& resultSet, const QString& sql)
{
    CloseRecordset(resultSet);
    return Read(session, resultSet, sql, {}, session.localTablesDatabase);
}

bool OpenRecordset(DataSession& session, ResultSet& resultSet, QString& sql, Connection& connection)
{
    return OpenRecordset(session, resultSet, sql, QVariantList{}, connection);
}

bool OpenRecordset(DataSession& session, ResultSet& resultSet, QString& sql, const QVariantList& boundValues,
                   Connection& connection)
{
    CloseRecordset(resultSet);
    try {
        sql = TranslateSql(sql, session.dialect);
    } catch (const AppError& error) {
        connection.errors.clear();
        ReportFailure(session, {}, RuntimeError(error), kReadOperation, sql, 0);
        EndAfterFailedRead(session);
    }
    return Read(session, resultSet, sql, boundValues, connection);
}

bool ExecuteStatement(DataSession& session, QString& sql, Connection& connection, QString operation)
{
    return ExecuteStatement(session, sql, QVariantList{}, connection, std::move(operation));
}

bool ExecuteStatement(DataSession& session, QString& sql, const QVariantList& boundValues, Connection& connection,
                      QString operation)
{
    if (operation.trimmed().isEmpty())
        operation = QStringLiteral("Execute");
    try {
        sql = TranslateSql(sql, session.dialect);
    } catch (const AppError& error) {
        connection.errors.clear();
        ReportFailure(session, {}, RuntimeError(error), operation, sql, 0);
        return false;
    }
    const QDateTime firstTry = session.clock.Now();
    QDateTime start = firstTry;
    int retries = 0;
    for (;;) {
        const Attempt attempt = Run(connection, sql, boundValues, nullptr);
        if (attempt.ok)
            return true;
        if (attempt.runtimeError || !IsLockConflict(connection.errors)) {
            ReportFailure(session, connection.errors, attempt.runtimeError, operation, sql, retries);
            return false;
        }
        if (WaitedTooLong(session, firstTry)) {
            session.ui.ShowMessage(MessageIcon::Critical, operation, GiveUpText(session, false));
            return false;
        }
        session.clock.Pause(kLockPauseMs);
        ++retries;
        if (start.msecsTo(session.clock.Now()) > kNoticeIntervalMs) {
            session.ui.ShowMessage(MessageIcon::Information, operation, kLockNotice, MessageButtons::Ok);
            start = session.clock.Now();
        }
    }
}

void ReportDatabaseFailure(DataSession& session, const QList<DatabaseError>& errors, bool runtimeError,
                           const QString& operation, const QString& sql, int retries)
{
    ErrorLog log(session);
    for (const DatabaseError& error : errors) {
        if (runtimeError)
            log.LogDatabaseError(error.number, error.description, operation, sql, error.source, QString(), QString(),
                                 retries);
        else
            log.LogDatabaseError(error.number, error.description, operation, sql, error.source, error.sqlState,
                                 error.nativeError, retries);
        session.ui.ShowMessage(MessageIcon::Critical, operation, ErrorReport(error, !runtimeError), MessageButtons::Ok);
    }
    log.WriteEmptyLine();
}

void CloseRecordset(ResultSet& resultSet)
{
    resultSet.Close();
}
