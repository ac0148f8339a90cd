#pragma once

#include <QtGlobal>

#include <optional>

class QSqlDatabase;

// SQLite keeps the tables' columns of a connection in memory and reads them
// again only when a statement that uses a table finds the database changed.
// A statement prepared from the kept columns after another terminal altered
// a table, or kept from before, is prepared again inside its first step with
// the new columns, a shape the Qt driver did not size its row for. These two
// let the data layer notice such a change and read the columns again first.

// The database's schema version (PRAGMA schema_version), which every change
// of a table or index by any connection raises; nothing when the database is
// not SQLite or cannot be read now (another terminal holds it locked).
std::optional<qint64> SqliteSchemaVersion(const QSqlDatabase& db);

// Makes the connection read the tables' columns again now; false when the
// database is not SQLite or could not be read.
bool ReloadSqliteSchema(const QSqlDatabase& db);
