#pragma once

#include "data/ResultRow.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;

// A read-only, static result set: the rows are read completely when it is
// opened, so it can move anywhere, tell its record count, and holds no lock
// on the database between operations.
class ResultSet {
public:
    bool IsOpen() const { return open_; }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool HasRows() const { return !rows_.isEmpty(); }
    bool Eof() const { return position_ >= rows_.size(); }
    bool Bof() const { return position_ < 0 || rows_.isEmpty(); }
    // 1-based current row, 0 when before the first or after the last.
    int AbsolutePosition() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Places the cursor on the 1-based row n directly.
    void MoveTo(int row);

    const QStringList& Columns() const;
    // Value of a column of the current row by name, without regard to case.
    // Throws AppError 3021 without a current row and 3265 for an unknown name.
    QVariant Value(const QString& column) const;
    // The value as text, a null being empty.
    QString Text(const QString& column) const;
    // The value of a numeric column; throws AppError 94 for a null.
    double Number(const QString& column) const;
    bool IsNull(const QString& column) const;
    // The current row, kept by value; throws AppError 3021 without one.
    ResultRow CurrentRow() const;
    // Every row, in order.
    QList<ResultRow> Rows() const;

    void Close();

    // Reads every row of an executed query.
    void Load(QSqlQuery& query);
    // Keeps only the rows at the given 0-based indexes, in that order (a
    // selection ordered and ranged by the program rather than the engine);
    // the cursor goes to the first row.
    void SelectRows(const QList<qsizetype>& rowIndexes);
    // The text of a column in every row, in row order.
    QStringList ColumnTexts(const QString& column) const;

    // Fills the set directly (tests and in-memory sources).
    void Assign(const QStringList& columns, const QList<QVector<QVariant>>& rows);

private:
    int ColumnIndex(const QString& name) const;
    void RequireCurrentRow() const;

    bool open_ = false;
    QSharedPointer<const ColumnLayout> layout_;
    QList<QVector<QVariant>> rows_;
    qsizetype position_ = 0;
};
