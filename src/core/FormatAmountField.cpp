/*
 * Formats an amount right-aligned in a fixed-width field, using "." to group thousands and ","
 * before the decimals. Zero arguments for width and groups select 16 and 3.
 */
#include "core/FormatAmountField.h"

#include <cmath>

QString FormatAmountField(int decimals, double value, int width, int groups, bool showZero)
{
    if (width == 0)
        width = 16;
    if (groups == 0)
        groups = 3;
    if (decimals < 0)
        decimals = 0;

    // The magnitude is rounded half away from zero. For example, 1234.5 with 0 decimals gives
    // 1235.
    const double units = std::floor(std::fabs(value * std::pow(10.0, decimals)) + 0.5);
    // A negative amount that rounds to zero prints without a sign.
    const bool negative = value < 0 && units != 0;
    if (units == 0 && !showZero)
        return QString(width, QLatin1Char(' '));

    QString digits = QString::number(units, 'f', 0);
    if (digits.size() <= decimals)
        digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));

    const QString fraction = digits.right(decimals);
    QString integerPart = digits.left(digits.size() - decimals);
    int inserted = 0;
    // Separators are inserted from the right, at most "groups" of them. For example, 1234567 with
    // groups 1 gives "1234.567".
    for (qsizetype at = integerPart.size() - 3; at > 0 && groups > 0 && inserted < groups; at -= 3) {
        integerPart.insert(at, QLatin1Char('.'));
        ++inserted;
    }

    QString text = QString(width, QLatin1Char(' ')) + (negative ? QLatin1Char('-') : QLatin1Char(' ')) + integerPart;
    if (decimals > 0)
        text += QLatin1Char(',') + fraction;
    // For example, 1234.5 with 2 decimals and width 12 gives "    1.234,50". A text wider than the
    // field loses its leftmost characters.
    return text.right(width);
}
