#include "core/TextFields.h"

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString TrimTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

int FourDigitYear(int twoDigitYear)
{
    return twoDigitYear + (twoDigitYear < 30 ? 2000 : 1900);
}
