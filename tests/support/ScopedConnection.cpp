/*
 * Owns a Qt SQL connection registered under a unique name and removes it on destruction. Exec and
 * Scalar report failed statements as non-fatal test failures and return false or an empty value.
 */
#include "support/ScopedConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

ScopedConnection::ScopedConnection(const QString& driver)
    : name_(QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128))
{
    db = QSqlDatabase::addDatabase(driver, name_);
}

ScopedConnection::~ScopedConnection()
{
    db.close();
    // db's copy is dropped before removeDatabase, because Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

bool ScopedConnection::Exec(const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << "\n  " << query.lastError().text().toStdString();
        return false;
    }
    return true;
}

QVariant ScopedConnection::Scalar(const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << "\n  " << query.lastError().text().toStdString();
        return {};
    }
    // A query with no rows yields an invalid QVariant, just like a failed one; otherwise the
    // result is the first column of the first row.
    if (!query.next())
        return {};
    return query.value(0);
}
