#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class DataSession;
struct DatabaseError;
class Connection;
class ResultSet;

// Reads the local tables database; the SQL text runs untranslated. True when
// the result has rows. A failure other than a lock is logged, reported and
// ends the program (ProgramEnded is thrown).
bool OpenTablesQuery(DataSession& session, ResultSet& resultSet, const QString& sql);

// Reads a connection (the payroll database). The text is translated for the
// configured engine first and the caller's text receives the translation.
bool OpenRecordset(DataSession& session, ResultSet& resultSet, QString& sql, Connection& connection);
// The same with values bound to the text's "?" placeholders, in order: a
// value read from the database goes back exactly as it was stored.
bool OpenRecordset(DataSession& session, ResultSet& resultSet, QString& sql, const QVariantList& boundValues,
                   Connection& connection);

// Runs an INSERT, UPDATE or DELETE, translated for the configured engine.
// Locks are waited out with the 3-minute notice; any other failure is logged
// and reported and gives false.
bool ExecuteStatement(DataSession& session, QString& sql, Connection& connection, QString operation);
bool ExecuteStatement(DataSession& session, QString& sql, const QVariantList& boundValues, Connection& connection,
                      QString operation);

void CloseRecordset(ResultSet& resultSet);

// Logs and reports a failure that is not a lock: one log entry and one
// message box (critical icon, the operation as caption) per error, then one
// empty line in the log. A run-time error (runtimeError true, one error) is
// reported without the SQL-state and native-error lines.
void ReportDatabaseFailure(DataSession& session, const QList<DatabaseError>& errors, bool runtimeError,
                           const QString& operation, const QString& sql, int retries);
