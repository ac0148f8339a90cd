#include "core/Money.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/TextFields.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

double ParseAmountText(const QString& text, const RegionalSettings& regional)
{
    QString s = text.trimmed();
    if (!s.startsWith(QLatin1Char('-')))
        s.prepend(QLatin1Char('0'));
    if (!regional.thousandsSeparator.isEmpty() && regional.thousandsSeparator != regional.decimalSeparator)
        s.remove(regional.thousandsSeparator);
    if (!regional.decimalSeparator.isEmpty() && regional.decimalSeparator != QLatin1String("."))
        s.replace(regional.decimalSeparator, QStringLiteral("."));
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (!number.match(s).hasMatch())
        throw AppError(ErrorNumber::TypeMismatch, RuntimeErrorDescription(ErrorNumber::TypeMismatch));
    return s.toDouble();
}

double LeadingNumber(const QString& text)
{
    QString number;
    bool signSeen = false;
    bool pointSeen = false;
    bool digitSeen = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !signSeen && !digitSeen && !pointSeen) {
            signSeen = true;
            number += c;
            continue;
        }
        if (IsAsciiDigit(c)) {
            digitSeen = true;
            number += c;
            continue;
        }
        if (c == QLatin1Char('.') && !pointSeen) {
            pointSeen = true;
            number += c;
            continue;
        }
        break;
    }
    if (!digitSeen)
        return 0;
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return number.toDouble();
}

int RoundHalfEven(double value)
{
    const double rounded = std::nearbyint(value);
    // A text of many digits gives a number no integer holds: it stays at the
    // end of the range instead of making the conversion undefined.
    if (std::isnan(rounded))
        return 0;
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

namespace {

// The scale of a rounding: the powers of ten up to 10^22 are exact doubles,
// the very values std::pow gives, without its cost on every amount.
double PowerOfTen(int exponent)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exponent >= 0 && exponent < int(std::size(kPowers)))
        return kPowers[exponent];
    return std::pow(10.0, exponent);
}

} // namespace

double RoundTo(double x, int decimals)
{
    const double scale = PowerOfTen(decimals);
    const double units = x * scale;
    // From 2^52 on every double is a whole number of units: there is nothing
    // to round, and adding the half would add a whole unit instead.
    if (std::fabs(units) >= 4503599627370496.0)
        return x;
    return std::floor(units + 0.5000001) / scale;
}

double RoundToCents(double x)
{
    return RoundTo(x, 2);
}

double RoundCentsAwayFromZero(double x)
{
    return std::round(x * 100.0) / 100.0;
}

double WholeCents(double amount)
{
    return std::floor(RoundToCents(std::fabs(amount) * 100));
}

QString NumberWithSignPosition(qint64 number)
{
    return number < 0 ? QString::number(number) : QStringLiteral(" ") + QString::number(number);
}

QString InvariantNumberText(double value)
{
    if (value == 0) // also -0
        return QStringLiteral(" 0");
    QString digits = QString::number(std::fabs(value), 'g', 15).toUpper();
    // Below one the payroll programs write no zero before the point.
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (value < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + digits;
}

QString FormatTwoDecimals(double amount, const QString& decimalSeparator)
{
    QString text = QString::number(amount, 'f', 2);
    text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

QString FormatCertificateAmount(double amount, const RegionalSettings& regional)
{
    // "-0.00" on the form would read as a sum owed.
    const bool negativeZero = QString::number(amount, 'f', 2) == QLatin1String("-0.00");
    return FormatTwoDecimals(negativeZero ? 0.0 : amount, regional.decimalSeparator);
}

namespace {

// FormatAmountField's text before it is padded and cut: the sign (blank or
// "-"), the integer part and, with decimals, the mark and the fraction.
QString AmountFieldDigits(int decimals, double value, int groups, const QString& decimalMark)
{
    if (groups == 0)
        groups = 3;
    if (decimals < 0)
        decimals = 0;

    const double units = std::floor(std::fabs(value * std::pow(10.0, decimals)) + 0.5);
    const bool negative = value < 0 && units != 0;

    QString digits = QString::number(units, 'f', 0);
    if (digits.size() <= decimals)
        digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));

    const QString fraction = digits.right(decimals);
    QString integerPart = digits.left(digits.size() - decimals);
    int inserted = 0;
    for (qsizetype at = integerPart.size() - 3; at > 0 && groups > 0 && inserted < groups; at -= 3) {
        integerPart.insert(at, QLatin1Char('.'));
        ++inserted;
    }

    QString text = (negative ? QLatin1Char('-') : QLatin1Char(' ')) + integerPart;
    if (decimals > 0)
        text += decimalMark + fraction;
    return text;
}

// What the payroll programs' totals are right-aligned in.
constexpr int kTotalWidth = 12;

} // namespace

QString FormatAmountField(int decimals, double value, int width, int groups, bool showZero)
{
    if (width == 0)
        width = 16;
    if (!showZero && std::floor(std::fabs(value * std::pow(10.0, std::max(decimals, 0))) + 0.5) == 0)
        return QString(width, QLatin1Char(' '));
    const QString padded =
        QString(width, QLatin1Char(' ')) + AmountFieldDigits(decimals, value, groups, QStringLiteral(","));
    return padded.right(width);
}

QString FormatTotalAmount(double amount, const QString& decimalSeparator)
{
    return AmountFieldDigits(2, amount, -1, decimalSeparator.isEmpty() ? QStringLiteral(".") : decimalSeparator)
        .rightJustified(kTotalWidth, QLatin1Char(' '));
}

QString CentsField(double amount, int width)
{
    QString text = QString::number(WholeCents(amount), 'f', 0).rightJustified(width, QLatin1Char('0')).right(width);
    if (amount < 0)
        text = QLatin1Char('-') + text.right(width - 1);
    return text;
}

bool FitsCentsField(double amount, int width)
{
    // Powers of ten are exact in a double up to 10^22.
    double limit = 1;
    for (int digits = amount < 0 ? width - 1 : width; digits > 0; --digits)
        limit *= 10;
    return WholeCents(amount) < limit;
}
