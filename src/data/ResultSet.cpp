/*
 * Keeps a query's whole result in memory and moves a cursor over it. Load reads every row of an
 * executed query, or Assign takes rows directly, and both replace the column layout, which the set
 * shares with every ResultRow it hands out. The cursor position_ runs from -1 (before the first
 * row) to the row count (after the last). Reading a value at either end throws AppError 3021.
 * Close empties the set and puts the cursor back at 0.
 */
#include "data/ResultSet.h"

#include "core/AppError.h"

#include <QSqlQuery>
#include <QSqlRecord>

int ResultSet::AbsolutePosition() const
{
    if (position_ < 0 || position_ >= rows_.size())
        return 0;
    return static_cast<int>(position_) + 1;
}

void ResultSet::MoveFirst()
{
    position_ = 0;
}

void ResultSet::MoveLast()
{
    position_ = rows_.isEmpty() ? 0 : rows_.size() - 1;
}

void ResultSet::MoveNext()
{
    if (position_ < rows_.size())
        ++position_;
}

void ResultSet::MovePrevious()
{
    if (position_ >= 0)
        --position_;
}

void ResultSet::MoveTo(int row)
{
    // Clamped to -1..count: with 3 rows, MoveTo(10) leaves Eof true and MoveTo(0) leaves Bof true.
    position_ = row - 1;
    if (position_ < -1)
        position_ = -1;
    if (position_ > rows_.size())
        position_ = rows_.size();
}

const QStringList& ResultSet::Columns() const
{
    // A reference is returned, so a closed set needs an empty list that outlives the call.
    static const QStringList none;
    return layout_ ? layout_->Columns() : none;
}

int ResultSet::ColumnIndex(const QString& name) const
{
    if (!layout_)
        return ColumnLayout(QStringList()).IndexOf(name); // throws: a closed set has no columns
    return layout_->IndexOf(name);
}

void ResultSet::RequireCurrentRow() const
{
    if (position_ < 0 || position_ >= rows_.size())
        throw AppError(ErrorNumber::NoCurrentRecord, RuntimeErrorDescription(ErrorNumber::NoCurrentRecord),
                       QStringLiteral("ADODB.Field"));
}

QVariant ResultSet::Value(const QString& column) const
{
    // The name is checked first, so an unknown column throws 3265 even when there is no current
    // row.
    const int index = ColumnIndex(column);
    RequireCurrentRow();
    return rows_.at(position_).at(index);
}

QString ResultSet::Text(const QString& column) const
{
    return ColumnValueText(Value(column));
}

double ResultSet::Number(const QString& column) const
{
    return ColumnValueNumber(Value(column));
}

bool ResultSet::IsNull(const QString& column) const
{
    return Value(column).isNull();
}

ResultRow ResultSet::CurrentRow() const
{
    RequireCurrentRow();
    // The row shares the set's layout; only its values go with it.
    return ResultRow(layout_, rows_.at(position_));
}

QList<ResultRow> ResultSet::Rows() const
{
    QList<ResultRow> rows;
    rows.reserve(rows_.size());
    for (const QVector<QVariant>& values : rows_)
        rows.append(ResultRow(layout_, values));
    return rows;
}

void ResultSet::Close()
{
    open_ = false;
    layout_.reset();
    rows_.clear();
    position_ = 0;
}

void ResultSet::Load(QSqlQuery& query)
{
    Close();
    // The column names come from the record before the rows are read, so an empty result still has
    // its columns.
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    QList<QVector<QVariant>> rows;
    while (query.next()) {
        QVector<QVariant> row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << query.value(i);
        rows << row;
    }
    Assign(columns, rows);
}

void ResultSet::Assign(const QStringList& columns, const QList<QVector<QVariant>>& rows)
{
    Close();
    layout_ = QSharedPointer<const ColumnLayout>::create(columns);
    rows_ = rows;
    position_ = 0;
    open_ = true;
}

void ResultSet::SelectRows(const QList<qsizetype>& rowIndexes)
{
    // Built apart from rows_ because the indexes refer to the old rows; an index given twice
    // repeats its row.
    QList<QVector<QVariant>> selected;
    selected.reserve(rowIndexes.size());
    for (qsizetype index : rowIndexes)
        selected.append(rows_.at(index));
    rows_ = std::move(selected);
    position_ = 0;
}

QStringList ResultSet::ColumnTexts(const QString& column) const
{
    const int index = ColumnIndex(column);
    QStringList texts;
    texts.reserve(rows_.size());
    // Reads every row without moving the cursor; a null gives an empty text, as in Text.
    for (const QVector<QVariant>& row : rows_)
        texts.append(row.at(index).isNull() ? QString() : row.at(index).toString());
    return texts;
}
