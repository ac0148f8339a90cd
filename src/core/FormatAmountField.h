#pragma once

#include <QString>

// An amount as the editor's totals show it: the value in units of the last
// decimal, rounded half away from zero; "," before the decimals and, at most
// `groups` times, "." between the thousands groups (none when groups is
// negative; 3 when it is 0); the sign (blank or "-") before the digits;
// right-aligned in `width` characters (16 when 0), of which the rightmost
// are kept. A zero shows as blanks unless showZero. The regional settings
// play no part.
QString FormatAmountField(int decimals, double value, int width, int groups, bool showZero);
