#pragma once

#include <QStringList>

class ResultRow;
struct ComplementaryData;
struct RegionalSettings;

// The source amounts of an employee that are negative: the VALORES
// accumulators of the selection row and the complementary amounts. The
// liquidation takes them as they are; a negative accumulator is nearly
// always a payroll error, so the dumps name each one ("VALORES51 = -5000.5",
// "DATOSCOM.NETO1 = -10").
QStringList NegativeSourceAmounts(const ResultRow& row, const ComplementaryData& complementary,
                                  const RegionalSettings& regional);
