/*
 * Small text rules shared by the field readers: an ASCII-only digit test, removal of trailing
 * spaces only, a two-digit year pivot at 30, and a cut that counts code points and ends in an
 * ellipsis.
 */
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

QString ShortenedText(const QString& text, qsizetype maxCharacters)
{
    if (maxCharacters < 1)
        return QString();
    // Counted by code points: a pair of surrogates is one character.
    qsizetype characters = 0;
    qsizetype cutAt = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())
            continue;
        // cutAt marks where the last kept character starts, and a surrogate pair's low half is
        // skipped, so it never lands inside a pair. For example, "abcd" with a maximum of 3 gives
        // "ab…".
        if (characters == maxCharacters - 1)
            cutAt = i;
        if (++characters > maxCharacters)
            return text.left(cutAt) + QChar(0x2026);
    }
    return text;
}
