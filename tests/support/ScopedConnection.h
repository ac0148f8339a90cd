#pragma once

#include <QSqlDatabase>
#include <QString>

// A database connection of the test itself, beside the program's own: a
// second user who holds locks, or a direct look at what was stored. Closed
// and removed when it goes out of scope.
class ScopedConnection {
public:
    explicit ScopedConnection(const QString& driver);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    // Runs a statement; a failure is a test failure (ADD_FAILURE) and false.
    bool Exec(const QString& sql);
    // The first column of the first row of a query; invalid when none.
    QVariant Scalar(const QString& sql);

    QSqlDatabase db;

private:
    QString name_;
};
