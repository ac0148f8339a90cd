/*
 * Implements three QLineEdit controls that limit typing with a validator or an input mask and
 * convert between text and values. AmountEdit rebuilds its regular-expression validator whenever
 * its separators change, so what can be typed matches the separators that Value and SetValue use.
 * DateEdit reads its DD/MM/YY mask back into a QDate, and IntegerEdit accepts an optional minus
 * sign followed by digits.
 */
#include "ui/EditControls.h"

#include "core/Configuration.h"
#include "core/Money.h"
#include "core/TextFields.h"

#include <QIntValidator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

AmountEdit::AmountEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpdateValidator();
}

void AmountEdit::SetSeparators(const QString& decimalSeparator, const QString& thousandsSeparator)
{
    // An empty decimal separator falls back to ".", so the pattern always has one.
    decimal_ = decimalSeparator.isEmpty() ? QStringLiteral(".") : decimalSeparator;
    thousands_ = thousandsSeparator;
    UpdateValidator();
}

void AmountEdit::UpdateValidator()
{
    const QString d = QRegularExpression::escape(decimal_);
    // A thousands separator equal to the decimal one is left out of the digit class, so that class
    // never absorbs the decimal separator.
    const QString t =
        thousands_.isEmpty() || thousands_ == decimal_ ? QString() : QRegularExpression::escape(thousands_);
    const QString digits = t.isEmpty() ? QStringLiteral("[0-9]*") : QStringLiteral("[0-9%1]*").arg(t);
    // With decimal "," and thousands "." the pattern is ^-?[0-9\.]*(,[0-9]{0,2})?$, which accepts
    // "-1.234,5": the thousands separators may stand anywhere among the digits, and at most two
    // decimals follow.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?%1(%2[0-9]{0,2})?$").arg(digits, d)), this));
}

double AmountEdit::Value() const
{
    return ParseAmountText(text(), RegionalSettings{decimal_, thousands_});
}

void AmountEdit::SetValue(double amount)
{
    setText(FormatTwoDecimals(amount, decimal_));
}

IntegerEdit::IntegerEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?[0-9]*$")), this));
}

int IntegerEdit::Value() const
{
    return RoundHalfEven(LeadingNumber(text()));
}

void IntegerEdit::SetValue(int value)
{
    setText(QString::number(value));
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/99;_"));
}

QDate DateEdit::Date() const
{
    const QStringList parts = text().split(QLatin1Char('/'));
    // Anything other than exactly three slash-separated parts is not a date.
    if (parts.size() != 3)
        return QDate();
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int day = parts[0].trimmed().toInt(&okDay);
    const int month = parts[1].trimmed().toInt(&okMonth);
    const int year = parts[2].trimmed().toInt(&okYear);
    // A part that does not convert after trimming, such as one left partly blank, gives a null
    // QDate.
    if (!okDay || !okMonth || !okYear)
        return QDate();
    // QDate rejects an impossible day or month, such as 31/02, so the result is then invalid
    // rather than an adjusted date.
    return QDate(FourDigitYear(year), month, day);
}

void DateEdit::SetDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString());
}

bool DateEdit::IsEmptyOrValid() const
{
    QString digits = text();
    // With the separators, mask placeholders and spaces removed, nothing left means the field
    // counts as empty.
    digits.remove(QLatin1Char('/')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    return digits.isEmpty() || Date().isValid();
}
