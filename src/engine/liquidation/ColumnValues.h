#pragma once

#include <QByteArray>
#include <QString>

class ResultRow;
struct RegionalSettings;

// Readers of the payroll columns the liquidation takes from a result set.
// Numbers stored as numbers are taken as they are; numbers stored as text go
// through ParseAmountText under the user's regional settings. A value that is
// not a number (a text such as "NaN" or "12abc" kept by an engine whose
// columns take any value) throws AppError 13 naming the column and, when the
// row has an EMPLEADO column, the employee.

// An amount column that must hold a value: a null is an error of the page
// (AppError 94, "Uso no válido de Null").
double ReadNumberColumn(const ResultRow& row, const QString& column, const RegionalSettings& regional);

// An amount column where a null or empty value means 0.
double ReadAmountColumnOrZero(const ResultRow& row, const QString& column, const RegionalSettings& regional);

// A date column (date value or ISO-8601 text) as "DD/MM/YYYY"; empty for a
// null or empty value. A text that is not a date is returned trimmed.
QString DateColumnText(const ResultRow& row, const QString& column);

// True when the column holds a date (a null, an empty text or a text that is
// not a date does not).
bool ColumnHoldsDate(const ResultRow& row, const QString& column);

// A byte-string column: BLOB values as they are, text values one character per
// byte in the Windows ANSI code page (1252). A null is empty. A character that
// has no byte in that code page is an error of the page (AppError).
QByteArray ReadByteColumn(const ResultRow& row, const QString& column);
