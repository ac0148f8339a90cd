#pragma once

#include "core/TextHash.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>

class QSqlError;
class QSqlQuery;

// One entry of a connection's error collection, filled from QSqlError.
struct DatabaseError {
    qint32 number = 0;
    QString description;
    QString source;
    QString sqlState;
    QString nativeError;
    QString helpFile;
    qint32 helpContext = 0;
};

// What a connection speaks, decided when it is opened.
enum class DatabaseKind { None, Sqlite, PostgreSql, MySql, Odbc };

// A database connection slot (the payroll database or the local tables
// database): a QSqlDatabase with a connection name of its own plus the error
// collection of its last failure. OpenDatabase replaces what the slot holds.
class Connection {
public:
    explicit Connection(QString slotName);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The settings the opening used, kept for reports and tests.
    QString provider;
    QString connectionString;
    QMap<QString, QString> properties; // "Data Source", "Initial Catalog", ...
    int cursorLocation = 2;
    int connectionTimeoutSeconds = 15;
    int commandTimeoutSeconds = 30;

    DatabaseKind kind = DatabaseKind::None;
    QList<DatabaseError> errors;
    // Why the last opening failed, naming the database ("No se abrió la base
    // de datos de Sueldos en el servidor ...: <the first error>"); empty
    // when it opened. Kept after the error collection is cleared, so that a
    // later use of the closed connection can say why it is closed.
    QString openingFailure;

    // A fresh QSqlDatabase for a new opening (closing the previous one).
    QSqlDatabase Create(const QString& driver);
    QSqlDatabase Database() const;
    bool IsOpen() const;
    void Close();

    // A statement with bound values, prepared on this connection once and
    // kept for the next run of the same text: the reads of every page
    // repeat a handful of statements, and preparing them again cost more
    // than running them. Null when the text was not prepared yet. The kept
    // statements go with the connection, and all at once when too many.
    QSqlQuery* PreparedStatement(const QString& sql) const;
    QSqlQuery& KeepPreparedStatement(const QString& sql, std::unique_ptr<QSqlQuery> statement);
    // Lets every kept statement go (the tables they were prepared on changed).
    void ForgetPreparedStatements();
    // Lets the statement of that text go, when one is kept.
    void ForgetPreparedStatement(const QString& sql);

    // The SQLite schema version the kept statements were prepared under
    // (SqliteSchema.h); nothing until the first read of an SQLite database.
    std::optional<qint64> schemaVersion;

private:
    void Release(); // closes and forgets the QSqlDatabase, keeping the settings

    QString slotName_;
    QString currentName_;
    int generation_ = 0;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>, TextHasher> prepared_;
};

// The error-collection entry of a driver error. The number is E_FAIL, or
// DB_SEC_E_AUTH_FAILED for a refused log-on (PostgreSQL SQLSTATE 28P01/28000
// or its message, MySQL 1045/1698, SQL Server 18456); the description is the
// database's own text (the driver's when the database gave none); the source
// is the Qt driver name; the SQL state is the SQLSTATE where the driver gives
// one (PostgreSQL); the native error is the driver's native code (SQLite
// result code, MySQL and ODBC error numbers; "0" for PostgreSQL).
DatabaseError DatabaseErrorFrom(const QSqlError& error, const QString& driverName);

// The description of error 3709, a command on a connection that is not open,
// followed by why its opening failed when it did.
QString ConnectionNotUsableDescription(const Connection& connection);
