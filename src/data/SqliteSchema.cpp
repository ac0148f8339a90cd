#include "data/SqliteSchema.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace {

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Runs a statement of one integer column or none; the first value when
// there is one.
std::optional<qint64> StepOnce(sqlite3* connection, const char* sql, bool* done)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    std::optional<qint64> value;
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    if (done)
        *done = result == SQLITE_ROW || result == SQLITE_DONE;
    sqlite3_finalize(statement);
    return value;
}

} // namespace

std::optional<qint64> SqliteSchemaVersion(const QSqlDatabase& db)
{
    sqlite3* connection = SqliteHandle(db);
    if (!connection)
        return std::nullopt;
    return StepOnce(connection, "PRAGMA schema_version", nullptr);
}

bool ReloadSqliteSchema(const QSqlDatabase& db)
{
    sqlite3* connection = SqliteHandle(db);
    if (!connection)
        return false;
    // A read of the schema table checks the version first: when it changed,
    // SQLite drops the columns it kept and reads them again.
    bool done = false;
    StepOnce(connection, "SELECT 1 FROM sqlite_master WHERE 0", &done);
    return done;
}
