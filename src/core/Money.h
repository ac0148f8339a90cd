#pragma once

#include <QString>
#include <QtGlobal>

struct RegionalSettings;

// Amounts as the program reads, rounds and writes them. An amount is pesos in
// a double: the payroll programs' rounding rules are defined on doubles, and
// whole cents in an integer would round differently at the half-cent edges.

// ---- Reading numbers typed or stored as text

// Amount of an entered or stored text under the regional settings; throws
// AppError (type mismatch) when the text is not a number.
double ParseAmountText(const QString& text, const RegionalSettings& regional);

// The number at the start of a text: blanks skipped anywhere, optional sign,
// digits with at most one "."; 0 when there are no digits. Not regional.
double LeadingNumber(const QString& text);

// ---- Rounding

// Rounds half to even, as the payroll programs round a number to an integer.
// A number beyond the range of int gives the nearest end; NaN gives 0.
int RoundHalfEven(double value);

// Int(x * 10^decimals + 0.5000001) / 10^decimals, Int rounding toward minus
// infinity: halves go up, also for negative amounts.
double RoundTo(double x, int decimals);
// The one rounding of every amount of the liquidation.
double RoundToCents(double x);

// To the nearest cent, halves away from zero: how the demo payroll makes its
// amounts (not the liquidation's rule).
double RoundCentsAwayFromZero(double x);

// The whole cents of an amount, sign dropped: |x| * 100 rounded by
// RoundToCents, then cut to an integer.
double WholeCents(double amount);

// ---- Writing

// A whole number as the payroll programs print it: a blank in the sign
// position of a number that is not negative (" 12", "-3").
QString NumberWithSignPosition(qint64 number);

// A number in the invariant form the payroll programs store and put in
// statements: " 0", " .5", "-1", " 1E+15"; up to 15 significant digits.
QString InvariantNumberText(double value);

// Two decimals, no thousands separator, "-" before a negative amount, the
// given decimal separator: how the edit fields show an amount.
QString FormatTwoDecimals(double amount, const QString& decimalSeparator);

// An amount as the certificate prints it: FormatTwoDecimals with the regional
// decimal separator, except that an amount that rounds to zero prints without
// a sign.
QString FormatCertificateAmount(double amount, const RegionalSettings& regional);

// An amount as the editor's totals show it: the value in units of the last
// decimal, rounded half away from zero; "," before the decimals and, at most
// `groups` times, "." between the thousands groups (none when groups is
// negative; 3 when it is 0); the sign (blank or "-") before the digits;
// right-aligned in `width` characters (16 when 0), of which the rightmost
// are kept. A zero shows as blanks unless showZero. The regional settings
// play no part.
QString FormatAmountField(int decimals, double value, int width, int groups, bool showZero);

// An amount as a window shows a total beside its amount fields: as
// FormatAmountField(2, amount, 12, -1, true), but with the window's decimal
// separator, and wider than 12 characters when the amount needs more: a
// total never loses a digit.
QString FormatTotalAmount(double amount, const QString& decimalSeparator);

// A fixed field of `width` characters holding WholeCents(amount) with
// leading zeros, a "-" in the first position for a negative amount (the
// F.1357 file). Only the rightmost digits are kept: FitsCentsField tells
// whether all of them fit.
QString CentsField(double amount, int width);
bool FitsCentsField(double amount, int width);
