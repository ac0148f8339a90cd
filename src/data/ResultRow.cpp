#include "data/ResultRow.h"

#include "core/AppError.h"

ColumnLayout::ColumnLayout(const QStringList& columns) : columns_(columns)
{
    for (int i = 0; i < columns_.size(); ++i)
        index_.emplace(columns_.at(i).toUpper(), i); // the first column of a name stays
}

int ColumnLayout::IndexOf(const QString& name) const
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

ResultRow::ResultRow(const QStringList& columns, const QVector<QVariant>& values)
    : ResultRow(QSharedPointer<const ColumnLayout>::create(columns), values)
{}

ResultRow::ResultRow(QSharedPointer<const ColumnLayout> layout, const QVector<QVariant>& values)
    : layout_(std::move(layout)), values_(values)
{
    // A short row reads its missing columns as nulls; the usual row keeps
    // sharing the set's values.
    if (values_.size() != layout_->Columns().size())
        values_.resize(layout_->Columns().size());
}

QStringList ResultRow::Columns() const
{
    return layout_ ? layout_->Columns() : QStringList();
}

QVariant ResultRow::Value(const QString& column) const
{
    if (!layout_)
        throw AppError(ErrorNumber::NoCurrentRecord, RuntimeErrorDescription(ErrorNumber::NoCurrentRecord),
                       QStringLiteral("ADODB.Field"));
    return values_.at(layout_->IndexOf(column));
}

QString ResultRow::Text(const QString& column) const
{
    return ColumnValueText(Value(column));
}

double ResultRow::Number(const QString& column) const
{
    return ColumnValueNumber(Value(column));
}

bool ResultRow::IsNull(const QString& column) const
{
    return Value(column).isNull();
}

QString ColumnValueText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

double ColumnValueNumber(const QVariant& value)
{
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
