#pragma once

class QSqlDatabase;

// Adds to an open SQLite database the functions the SQL dialect relies on
// (LEN, as SQL Server and Jet have it); false when the database is not an
// SQLite one or a function could not be added.
bool RegisterSqliteFunctions(QSqlDatabase& db);
