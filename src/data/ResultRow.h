#pragma once

#include "core/TextHash.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <unordered_map>

// The column names of a result and where each is, shared by the set and
// every row taken out of it.
class ColumnLayout {
public:
    explicit ColumnLayout(const QStringList& columns);

    const QStringList& Columns() const { return columns_; }
    // The position of a column by name, without regard to case; throws
    // AppError 3265 for an unknown name.
    int IndexOf(const QString& name) const;

private:
    QStringList columns_;
    std::unordered_map<QString, int, TextHasher> index_; // upper-case name -> first column of that name
};

// One row of a result, kept by value after its set has moved on or closed:
// what a run keeps of each selected employee. Reads like the set's current
// row, with the same errors.
class ResultRow {
public:
    ResultRow() = default;
    // A row built directly (tests and in-memory sources).
    ResultRow(const QStringList& columns, const QVector<QVariant>& values);
    ResultRow(QSharedPointer<const ColumnLayout> layout, const QVector<QVariant>& values);

    // False for a default row, which has no columns.
    bool IsValid() const { return !layout_.isNull(); }
    QStringList Columns() const;
    // Throws AppError 3021 for a default row and 3265 for an unknown name.
    QVariant Value(const QString& column) const;
    // The value as text, a null being empty.
    QString Text(const QString& column) const;
    // The value of a numeric column; throws AppError 94 for a null.
    double Number(const QString& column) const;
    bool IsNull(const QString& column) const;

private:
    QSharedPointer<const ColumnLayout> layout_;
    QVector<QVariant> values_;
};

// The conversions both the set and the row make of a column's value.
QString ColumnValueText(const QVariant& value);
double ColumnValueNumber(const QVariant& value);
