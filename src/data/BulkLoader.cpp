#include "data/BulkLoader.h"

#include "data/Connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Bound values per statement: 999 is the smallest limit of the engines the
// program writes to (older SQLite builds); more rows per statement than
// this gains nothing measurable.
constexpr int kMaxBoundValues = 999;
constexpr int kMaxRowsPerStatement = 64;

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

} // namespace

struct BulkLoader::Statement {
    QString table;
    QStringList columns;
    int batchRows = 1;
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

bool BulkLoader::Fail(const QString& context, const QString& databaseText)
{
    errorText_ = databaseText.isEmpty() ? context : QStringLiteral("%1: %2").arg(context, databaseText);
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
    statement->batchRows =
        std::clamp(kMaxBoundValues / static_cast<int>(columns.size()), 1, kMaxRowsPerStatement);

    QSqlDatabase db = connection_.Database();
    statement->batch = std::make_unique<QSqlQuery>(db);
    if (!statement->batch->prepare(InsertText(table, columns, statement->batchRows))) {
        Fail(QStringLiteral("INSERT INTO %1").arg(table), DatabaseText(statement->batch->lastError()));
        return -1;
    }
    if (statement->batchRows > 1) {
        statement->single = std::make_unique<QSqlQuery>(db);
        if (!statement->single->prepare(InsertText(table, columns, 1))) {
            Fail(QStringLiteral("INSERT INTO %1").arg(table), DatabaseText(statement->single->lastError()));
            return -1;
        }
    }
    statement->pending.reserve(columns.size() * statement->batchRows);
    statements_.push_back(std::move(statement));
    return static_cast<int>(statements_.size()) - 1;
}

bool BulkLoader::Insert(int number, const QVariantList& values)
{
    if (number < 0 || number >= static_cast<int>(statements_.size()))
        return Fail(QStringLiteral("Inserción sin sentencia preparada"), QString());
    Statement& statement = *statements_[static_cast<size_t>(number)];
    if (values.size() != statement.columns.size())
        return Fail(QStringLiteral("INSERT INTO %1").arg(statement.table),
                    QStringLiteral("%1 valores para %2 columnas").arg(values.size()).arg(statement.columns.size()));
    statement.pending.append(values);
    ++statement.pendingRows;
    if (statement.pendingRows < statement.batchRows)
        return true;
    return SendBatch(statement, statement.batchRows);
}

bool BulkLoader::SendBatch(Statement& statement, int rows)
{
    QSqlQuery& query = (rows == statement.batchRows) ? *statement.batch : *statement.single;
    const qsizetype width = statement.columns.size();
    // The rows of a batch go one statement at a time when a single-row
    // statement is used for the leftovers.
    const int perExecution = (rows == statement.batchRows) ? rows : 1;
    for (int first = 0; first < rows; first += perExecution) {
        const qsizetype offset = first * width;
        for (qsizetype i = 0; i < perExecution * width; ++i)
            query.bindValue(static_cast<int>(i), statement.pending.at(offset + i));
        if (!query.exec())
            return Fail(QStringLiteral("INSERT INTO %1").arg(statement.table), DatabaseText(query.lastError()));
        rowsWritten_ += perExecution;
    }
    statement.pending.clear();
    statement.pendingRows = 0;
    return true;
}

bool BulkLoader::Flush()
{
    for (auto& statement : statements_) {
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
    inTransaction_ = false;
    return true;
}

void BulkLoader::Rollback()
{
    statements_.clear();
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    QSqlDatabase db = connection_.Database();
    if (db.isOpen())
        db.rollback();
}

QStringList ExistingTables(const Connection& connection, const QStringList& tables)
{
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
