#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

class Connection;
class QSqlQuery;

// Loads many rows into tables of one open connection: prepared INSERT
// statements with bound values, inside one transaction. On a server, rows
// are sent several to a statement (a multi-row VALUES list) so that the
// connection does not pay one round trip per row; on SQLite the engine's
// own prepared statement takes one row at a time.
//
// Every operation returns false on failure and leaves the database's own
// text in ErrorText(); nothing is shown to the user here, the caller
// decides how to report it. A loader destroyed before Commit() rolls back.
class BulkLoader {
public:
    explicit BulkLoader(Connection& connection);
    ~BulkLoader();
    BulkLoader(const BulkLoader&) = delete;
    BulkLoader& operator=(const BulkLoader&) = delete;

    bool Begin();
    // Prepares the inserts of one table; returns the statement number to pass
    // to Insert, or -1 on failure. The table must exist already.
    int PrepareInsert(const QString& table, const QStringList& columns);
    // One row, values in the order of the prepared columns. A null QVariant
    // (typed or not) is stored as NULL.
    bool Insert(int statement, const QVariantList& values);
    // Sends the rows still held back; Commit() calls it.
    bool Flush();
    bool Commit();
    void Rollback();

    const QString& ErrorText() const { return errorText_; }
    // Rows sent to the database so far (all statements).
    qint64 RowsWritten() const { return rowsWritten_; }

private:
    struct Statement;

    bool Fail(const QString& session, const QString& databaseText);
    bool SendBatch(Statement& statement, int rows);
    bool InsertNative(Statement& statement, const QVariantList& values);

    Connection& connection_;
    std::vector<std::unique_ptr<Statement>> statements_;
    bool inTransaction_ = false;
    QString errorText_;
    qint64 rowsWritten_ = 0;
};

// The names among `tables` that exist in the connection's database, compared
// without regard to letter case (PostgreSQL folds unquoted names to lower
// case); returned as given in `tables`.
QStringList ExistingTables(const Connection& connection, const QStringList& tables);
