#pragma once

#include <QString>

struct EmployeeLiquidation;

// The largest amount the certificate and its export can hold, either sign:
// twelve digits of pesos and the cents. The amount in words spells four
// groups of three digits, and the F.1357 field keeps fourteen digits of cents
// after a minus sign.
constexpr double kLargestPrintableAmount = 999999999999.99;

// Finite and, rounded to cents, within kLargestPrintableAmount either way.
bool IsPrintableAmount(double amount);

// Why the amount cannot be printed, as the messages say it ("no es un número
// finito", ...); empty for a printable amount.
QString UnprintableAmountReason(double amount);

// Every amount the page of the employee shows or exports, the payroll columns
// it was computed from first: throws AppError 6 ("Desbordamiento") naming the
// employee and the column, or the computed amount, that is not finite or
// beyond kLargestPrintableAmount. Called on every page before it is drawn or
// exported, so that no figure is printed cut or turned into nonsense.
void CheckPrintableAmounts(const EmployeeLiquidation& liquidation);
