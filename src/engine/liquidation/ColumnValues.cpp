#include "engine/liquidation/ColumnValues.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "data/ResultRow.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace {

bool IsTextValue(const QVariant& value)
{
    const int type = value.metaType().id();
    // A QChar counts as text too.
    return type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QChar;
}

// The longest part of a stored text a message quotes.
constexpr qsizetype kQuotedTextLength = 40;

// A column that should hold an amount holds something else (a text on an
// engine whose columns take any value): the message names the employee of
// the row, when the row has one, and the column.
[[noreturn]] void RefuseNonAmount(const ResultRow& row, const QString& column, const QVariant& value)
{
    QString holder;
    const QStringList& columns = row.Columns();
    // The columns are matched ignoring case; without an EMPLEADO column the message speaks only of
    // the row.
    if (columns.contains(QStringLiteral("EMPLEADO"), Qt::CaseInsensitive)) {
        const QString code = row.Text(QStringLiteral("EMPLEADO")).trimmed();
        const QString name = columns.contains(QStringLiteral("NOMBRE"), Qt::CaseInsensitive)
                                 ? row.Text(QStringLiteral("NOMBRE")).trimmed()
                                 : QString();
        holder = name.isEmpty() ? QStringLiteral("El empleado '%1' tiene").arg(code)
                                : QStringLiteral("El empleado '%1' (%2) tiene").arg(code, name);
    } else {
        holder = QStringLiteral("La fila leída tiene");
    }
    // simplified() folds line breaks and runs of spaces, so the message stays on one line; a
    // 50-character text is quoted as its first 40 characters and an ellipsis.
    QString text = value.toString().simplified();
    if (text.size() > kQuotedTextLength)
        text = text.left(kQuotedTextLength) + QStringLiteral("…");
    // All three values go into a single arg() call, so a "%1" inside the stored text is not taken
    // as a place of its own.
    throw AppError(ErrorNumber::TypeMismatch,
                   QStringLiteral("%1 en la columna %2 el texto \"%3\", que no es un importe. Corrija el dato "
                                  "antes de imprimir el formulario.")
                       .arg(holder, column, text));
}

// Only a TypeMismatch from the parser is replaced by the message that names the row; any other
// AppError propagates unchanged.
double AmountOf(const ResultRow& row, const QString& column, const QVariant& value, const RegionalSettings& regional)
{
    if (IsTextValue(value)) {
        try {
            return ParseAmountText(value.toString(), regional);
        } catch (const AppError& error) {
            if (error.number != ErrorNumber::TypeMismatch)
                throw;
            RefuseNonAmount(row, column, value);
        }
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A non-text value that QVariant cannot convert also gets the message naming the row.
    if (!ok)
        RefuseNonAmount(row, column, value);
    return number;
}

// Date types are taken as they are. For a text its first ten characters are tried as yyyy-MM-dd
// and then as dd/MM/yyyy, so an ISO date followed by a time still reads. Any other type gives an
// invalid date.
QDate DateOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        break;
    }
    // A number is never read as a date: ColumnHoldsDate is false for it and DateColumnText returns
    // it as text.
    if (!IsTextValue(value))
        return QDate();
    const QString text = value.toString().trimmed();
    QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    return date;
}

} // namespace

double ReadNumberColumn(const ResultRow& row, const QString& column, const RegionalSettings& regional)
{
    const QVariant value = row.Value(column);
    // A null throws before any conversion; ReadAmountColumnOrZero differs from this only by
    // returning 0 here.
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, RuntimeErrorDescription(ErrorNumber::InvalidUseOfNull));
    return AmountOf(row, column, value, regional);
}

double ReadAmountColumnOrZero(const ResultRow& row, const QString& column, const RegionalSettings& regional)
{
    const QVariant value = row.Value(column);
    if (value.isNull())
        return 0;
    return AmountOf(row, column, value, regional);
}

QString DateColumnText(const ResultRow& row, const QString& column)
{
    const QVariant value = row.Value(column);
    if (value.isNull())
        return QString();
    const QDate date = DateOf(value);
    if (date.isValid())
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    // A value that is neither null nor a date comes back as its trimmed text.
    return value.toString().trimmed();
}

bool ColumnHoldsDate(const ResultRow& row, const QString& column)
{
    const QVariant value = row.Value(column);
    return !value.isNull() && DateOf(value).isValid();
}

QByteArray ReadByteColumn(const ResultRow& row, const QString& column)
{
    const QVariant value = row.Value(column);
    if (value.isNull())
        return QByteArray();
    // A byte array is returned untouched; any other value goes through its text.
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    const QString text = value.toString();
    QByteArray bytes;
    bytes.reserve(text.size());
    // One byte per UTF-16 unit of the text; an error gives the position counted from 1.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = UnicodeToWindows1252(text.at(i));
        // A negative code means the character has no byte in the code page.
        if (code < 0)
            throw AppError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("La columna %1 contiene el carácter U+%2 en la posición %3, que no "
                                          "corresponde a ningún byte de la página de códigos Windows-1252.")
                               .arg(column)
                               .arg(text.at(i).unicode(), 4, 16, QLatin1Char('0'))
                               .arg(i + 1));
        bytes.append(static_cast<char>(code));
    }
    return bytes;
}
