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
    position_ = row - 1;
    if (position_ < -1)
        position_ = -1;
    if (position_ > rows_.size())
        position_ = rows_.size();
}

int ResultSet::ColumnIndex(const QString& name) const
{
    // The callers name their columns in upper case, as the index keeps
    // them: the usual lookup makes no upper-case copy of the name.
    auto found = index_.find(name);
    if (found == index_.end())
        found = index_.find(name.toUpper());
    if (found == index_.end())
        throw AppError(ErrorNumber::ItemNotFound,
                       QStringLiteral("No se encontró la columna %1 en lo leído de la base de datos.").arg(name),
                       QStringLiteral("ADODB.Fields"));
    return found->second;
}

QVariant ResultSet::Value(const QString& column) const
{
    const int index = ColumnIndex(column);
    if (position_ < 0 || position_ >= rows_.size())
        throw AppError(ErrorNumber::NoCurrentRecord, RuntimeErrorDescription(ErrorNumber::NoCurrentRecord),
                       QStringLiteral("ADODB.Field"));
    return rows_.at(position_).at(index);
}

QString ResultSet::Text(const QString& column) const
{
    const QVariant value = Value(column);
    if (value.isNull())
        return {};
    return value.toString();
}

double ResultSet::Number(const QString& column) const
{
    const QVariant value = Value(column);
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, RuntimeErrorDescription(ErrorNumber::InvalidUseOfNull));
    bool ok = false;
    // Drivers hand some numeric types over as text (MySQL decimals, SQLite
    // values stored as text); those are invariant, never regional.
    const double number =
        value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok)
        throw AppError(ErrorNumber::TypeMismatch, RuntimeErrorDescription(ErrorNumber::TypeMismatch));
    return number;
}

bool ResultSet::IsNull(const QString& column) const
{
    return Value(column).isNull();
}

void ResultSet::Close()
{
    open_ = false;
    columns_.clear();
    index_.clear();
    rows_.clear();
    position_ = 0;
}

void ResultSet::Load(QSqlQuery& query)
{
    Close();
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
    columns_ = columns;
    for (int i = 0; i < columns_.size(); ++i) {
        const QString key = columns_.at(i).toUpper();
        index_.emplace(key, i); // the first column of a name stays
    }
    rows_ = rows;
    position_ = 0;
    open_ = true;
}

void ResultSet::SelectRows(const QList<qsizetype>& rowIndexes)
{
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
    for (const QVector<QVariant>& row : rows_)
        texts.append(row.at(index).isNull() ? QString() : row.at(index).toString());
    return texts;
}
