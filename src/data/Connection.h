#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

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

    const QString& SlotName() const { return slotName_; }

    // The settings the opening used, kept for reports and tests.
    QString provider;
    QString connectionString;
    QMap<QString, QString> properties; // "Data Source", "Initial Catalog", ...
    int cursorLocation = 2;
    int connectionTimeoutSeconds = 15;
    int commandTimeoutSeconds = 30;

    DatabaseKind kind = DatabaseKind::None;
    QList<DatabaseError> errors;

    // A fresh QSqlDatabase for a new opening (closing the previous one).
    QSqlDatabase Create(const QString& driver);
    QSqlDatabase Database() const;
    bool IsOpen() const;
    void Close();

private:
    QString slotName_;
    QString currentName_;
    int generation_ = 0;
};
