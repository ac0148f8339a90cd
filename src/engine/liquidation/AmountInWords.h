#pragma once

#include <QString>
#include <array>

// The amount in Spanish capital words, the cents as a fraction over 100 ("CON
// 56/100"), the suffix after the words of the whole part. The words are laid
// out in up to four lines of the given widths in characters (a width below 1
// becomes 30, also in the caller's array); a word is never split. The sign of
// the amount is ignored. An amount that is not finite or beyond
// kLargestPrintableAmount (PrintableAmounts.h) throws AppError 6.
void AmountInWords(double amount, const QString& suffix, std::array<int, 4>& widths, std::array<QString, 4>& lines);

// The 15-character field of cents of the F.1357 export: zero-padded digits,
// a leading "-" for a negative amount (CentsField). Throws AppError 6 where
// AmountInWords does: a larger amount would lose its leading digits.
constexpr int kF1357AmountWidth = 15;
QString F1357AmountText(double amount);
