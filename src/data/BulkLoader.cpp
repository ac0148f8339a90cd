/*
 * Writes many rows into tables of one connection inside a single transaction that Begin opens.
 * PrepareInsert builds one Statement per table and returns its index. Insert sends each row either
 * straight to a native SQLite statement, one step per row, or into the statement's pending list,
 * which goes out as one multi-row INSERT once batchRows rows have gathered. Flush sends what is
 * left one row at a time through a second, single-row query, and Commit flushes, drops every
 * Statement and commits. Each failure stores its text through Fail and returns false.
 */
#include "data/BulkLoader.h"

#include "data/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>

namespace {

// Rows per multi-row statement. The statements stay well inside the
// parameter limits (65535 on PostgreSQL and MySQL, 2100 on SQL Server, 999
// assumed elsewhere): the Qt drivers bind each value by its position name,
// and larger statements were measured slower, not faster.
int RowsPerStatement(DatabaseKind kind, qsizetype columns)
{
    // For example, 10 columns on PostgreSQL give 4000 / 10 = 400, clamped to 64 rows; 20 columns
    // elsewhere give 999 / 20 = 49; over 999 columns give 0, raised to 1. columns is never zero
    // here, because PrepareInsert rejects an empty column list first.
    const bool largeLimit = kind == DatabaseKind::PostgreSql || kind == DatabaseKind::MySql;
    const int maxValues = largeLimit ? 4000 : 999;
    return std::clamp(maxValues / static_cast<int>(columns), 1, 64);
}

// Joins the database's and the driver's texts, each trimmed: either alone when the other is empty,
// otherwise both as "database (driver)".
QString DatabaseText(const QSqlError& error)
{
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty())
        return driver;
    if (driver.isEmpty())
        return database;
    return QStringLiteral("%1 (%2)").arg(database, driver);
}

// Writes one placeholder per value, row after row. For example, table t, columns a, b and 2 rows
// give "INSERT INTO t (a, b) VALUES (?, ?), (?, ?)".
QString InsertText(const QString& table, const QStringList& columns, int rows)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList rowList;
    rowList.fill(row, rows);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(table, columns.join(QStringLiteral(", ")), rowList.join(QStringLiteral(", ")));
}

// The connection's own SQLite handle, or null for other engines.
sqlite3* SqliteHandle(const Connection& connection)
{
    if (connection.kind != DatabaseKind::Sqlite)
        return nullptr;
    const QSqlDatabase db = connection.Database();
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver hands its handle inside a QVariant, so the type name is checked before the raw
    // pointer is read out; a mismatch sends the loader down the Qt path.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Binds a value as the Qt SQLite driver would store it, so that what the
// loader writes reads back like what the program writes.
int BindSqlite(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // Null is tested first, so a typed null QVariant of any type is stored as NULL.
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.metaType().id()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray is destroyed
        // when the function returns.
        return sqlite3_bind_blob(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Every integer kind, booleans included, is stored as a 64-bit integer.
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QDateTime:
        // A date-time becomes ISO text with milliseconds and is bound through the text case.
        return BindSqlite(statement, index, value.toDateTime().toString(Qt::ISODateWithMs));
    default: {
        const QString text = value.toString();
        // Anything else is bound as UTF-16 text. The length is given in bytes, two per QChar, and
        // SQLite copies it.
        return sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

// One prepared insert for a table. native is set on SQLite; otherwise batch is set, plus single
// when a batch holds more than one row. pending holds the flattened values of up to batchRows rows
// that have not been sent yet.
struct BulkLoader::Statement {
    ~Statement()
    {
        // The native statement must be finalized by hand; the QSqlQuery members free themselves.
        if (native)
            sqlite3_finalize(native);
    }

    QString table;
    QStringList columns;
    int batchRows = 1;
    // SQLite: the engine's own prepared statement, one row per step; the
    // Qt layer would spend more time binding than the engine writing.
    sqlite3_stmt* native = nullptr;
    std::unique_ptr<QSqlQuery> batch;  // batchRows rows per execution
    std::unique_ptr<QSqlQuery> single; // the rows left over at Flush
    QVariantList pending;
    int pendingRows = 0;
};

BulkLoader::BulkLoader(Connection& connection) : connection_(connection) {}

BulkLoader::~BulkLoader()
{
    if (inTransaction_)
        Rollback();
}

// Always returns false, so callers can write "return Fail(...)". The text is the session alone, or
// "session: database text".
bool BulkLoader::Fail(const QString& session, const QString& databaseText)
{
    errorText_ = databaseText.isEmpty() ? session : QStringLiteral("%1: %2").arg(session, databaseText);
    return false;
}

bool BulkLoader::Begin()
{
    errorText_.clear();
    QSqlDatabase db = connection_.Database();
    if (!db.isOpen())
        return Fail(QStringLiteral("La conexión no está abierta"), QString());
    if (!db.transaction())
        return Fail(QStringLiteral("No se pudo iniciar la transacción"), DatabaseText(db.lastError()));
    // Set only once the transaction has really started; Commit, Rollback and the destructor act on
    // it.
    inTransaction_ = true;
    return true;
}

int BulkLoader::PrepareInsert(const QString& table, const QStringList& columns)
{
    if (columns.isEmpty()) {
        Fail(QStringLiteral("INSERT INTO %1").arg(table), QStringLiteral("sin columnas"));
        return -1;
    }
    auto statement = std::make_unique<Statement>();
    statement->table = table;
    statement->columns = columns;
    // When the SQLite handle can be read, the insert uses it directly and batchRows stays 1;
    // pending and the Qt queries stay unused.
    if (sqlite3* handle = SqliteHandle(connection_)) {
        const QByteArray sql = InsertText(table, columns, 1).toUtf8();
        if (sqlite3_prepare_v2(handle, sql.constData(), static_cast<int>(sql.size()), &statement->native, nullptr)
            != SQLITE_OK) {
            Fail(QStringLiteral("INSERT INTO %1").arg(table), QString::fromUtf8(sqlite3_errmsg(handle)));
            return -1;
        }
        statements_.push_back(std::move(statement));
        return static_cast<int>(statements_.size()) - 1;
    }
    // Other engines, and SQLite whose handle could not be read, take the multi-row path.
    statement->batchRows = RowsPerStatement(connection_.kind, columns.size());

    QSqlDatabase db = connection_.Database();
    statement->batch = std::make_unique<QSqlQuery>(db);
    if (!statement->batch->prepare(InsertText(table, columns, statement->batchRows))) {
        Fail(QStringLiteral("INSERT INTO %1").arg(table), DatabaseText(statement->batch->lastError()));
        return -1;
    }
    // The single-row query exists only when a batch holds more than one row. With batchRows of 1,
    // each Insert sends its row at once, so Flush never has rows left.
    if (statement->batchRows > 1) {
        statement->single = std::make_unique<QSqlQuery>(db);
        if (!statement->single->prepare(InsertText(table, columns, 1))) {
            Fail(QStringLiteral("INSERT INTO %1").arg(table), DatabaseText(statement->single->lastError()));
            return -1;
        }
    }
    // Reserves room for a whole batch of values; for example, 64 rows of 5 columns reserve 320
    // entries.
    statement->pending.reserve(columns.size() * statement->batchRows);
    statements_.push_back(std::move(statement));
    return static_cast<int>(statements_.size()) - 1;
}

bool BulkLoader::Insert(int number, const QVariantList& values)
{
    // Refuses a number from a failed PrepareInsert (-1), and any number after Commit or Rollback,
    // since both drop every statement.
    if (number < 0 || number >= static_cast<int>(statements_.size()))
        return Fail(QStringLiteral("Inserción sin sentencia preparada"), QString());
    Statement& statement = *statements_[static_cast<size_t>(number)];
    if (values.size() != statement.columns.size())
        return Fail(QStringLiteral("INSERT INTO %1").arg(statement.table),
                    QStringLiteral("%1 valores para %2 columnas").arg(values.size()).arg(statement.columns.size()));
    if (statement.native)
        return InsertNative(statement, values);
    // Values are appended flat, row after row, so row r's column c sits at r * columns + c.
    statement.pending.append(values);
    ++statement.pendingRows;
    if (statement.pendingRows < statement.batchRows)
        return true;
    // The batch is full exactly here, so SendBatch takes the multi-row query.
    return SendBatch(statement, statement.batchRows);
}

bool BulkLoader::InsertNative(Statement& statement, const QVariantList& values)
{
    sqlite3_stmt* native = statement.native;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // SQLite numbers its parameters from 1.
        if (BindSqlite(native, static_cast<int>(i) + 1, values.at(i)) != SQLITE_OK)
            return Fail(QStringLiteral("INSERT INTO %1").arg(statement.table),
                        QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(native))));
    }
    const int result = sqlite3_step(native);
    const QString error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(native)));
    // The statement is reset and unbound after every step, failed or not, so it is ready for the
    // next row; the message was read before that.
    sqlite3_reset(native);
    sqlite3_clear_bindings(native);
    if (result != SQLITE_DONE)
        return Fail(QStringLiteral("INSERT INTO %1").arg(statement.table), error);
    ++rowsWritten_;
    return true;
}

bool BulkLoader::SendBatch(Statement& statement, int rows)
{
    // A full batch goes through the multi-row query in one execution. Fewer rows, which only Flush
    // sends, go through the single-row query once per row. For example, with batchRows 64 and 10
    // rows left, the single-row query runs ten times.
    QSqlQuery& query = (rows == statement.batchRows) ? *statement.batch : *statement.single;
    const qsizetype width = statement.columns.size();
    // The rows of a batch go one statement at a time when a single-row
    // statement is used for the leftovers.
    const int perExecution = (rows == statement.batchRows) ? rows : 1;
    for (int first = 0; first < rows; first += perExecution) {
        const qsizetype offset = first * width;
        // Placeholders are numbered from 0 across the whole statement, so the i-th value of this
        // chunk binds to position i.
        for (qsizetype i = 0; i < perExecution * width; ++i)
            query.bindValue(static_cast<int>(i), statement.pending.at(offset + i));
        if (!query.exec())
            return Fail(QStringLiteral("INSERT INTO %1").arg(statement.table), DatabaseText(query.lastError()));
        // rowsWritten_ grows only by executions that succeeded.
        rowsWritten_ += perExecution;
    }
    statement.pending.clear();
    statement.pendingRows = 0;
    return true;
}

bool BulkLoader::Flush()
{
    for (auto& statement : statements_) {
        // Stops at the first statement that fails; rows of later statements stay unsent.
        if (statement->pendingRows > 0 && !SendBatch(*statement, statement->pendingRows))
            return false;
    }
    return true;
}

bool BulkLoader::Commit()
{
    if (!inTransaction_)
        return Fail(QStringLiteral("No hay una transacción iniciada"), QString());
    if (!Flush())
        return false;
    // The prepared statements hold the database busy on some drivers.
    statements_.clear();
    QSqlDatabase db = connection_.Database();
    if (!db.commit())
        return Fail(QStringLiteral("No se pudo confirmar la transacción"), DatabaseText(db.lastError()));
    // Cleared only after a successful commit; a failed commit leaves the transaction to Rollback
    // or the destructor.
    inTransaction_ = false;
    return true;
}

void BulkLoader::Rollback()
{
    // The statements go even when there is no transaction, so every statement number handed out
    // earlier stops being valid.
    statements_.clear();
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    QSqlDatabase db = connection_.Database();
    // A closed database is skipped, and the rollback's result is not checked.
    if (db.isOpen())
        db.rollback();
}

QStringList ExistingTables(const Connection& connection, const QStringList& tables)
{
    // Only QSql::Tables are listed, so a view does not count as present; names match regardless of
    // letter case.
    const QStringList present = connection.Database().tables(QSql::Tables);
    QStringList found;
    for (const QString& table : tables) {
        const bool exists = std::any_of(present.begin(), present.end(), [&](const QString& name) {
            return name.compare(table, Qt::CaseInsensitive) == 0;
        });
        if (exists)
            found << table;
    }
    return found;
}
