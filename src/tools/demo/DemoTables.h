#pragma once

#include <QList>
#include <QString>

#include <array>

struct GeneralParameters;

// The parameter table TABLASS of the demo company (TABLAS.MDB): company key,
// general parameters of the certificate, art. 23 deductions, the art. 90
// scale, provinces, concept signs and the accumulator definitions of group
// "GC". Fiscal year 2015; the previous-year columns hold 2014, whose
// amounts were the same.

inline constexpr int kDemoFiscalYear = 2015;
inline constexpr const char* kDemoCompanyName = "DEMOSTRACIÓN S.A.";
// Not one of the codes with special cases (KOLP, DERV).
inline constexpr const char* kDemoInstallationCode = "DEMO";
// Anything but "P" makes the readers use the packed table LIQUIDAC.
inline constexpr const char* kDemoTableVariant = "C";

// One deduction row QV12101-QV12110 (annual amounts; rows 8 and 9 also
// percentages, see the row table of the liquidation parameters).
struct DemoDeductionRow {
    const char* description; // positions 1-15
    double previousAmount;   // 16-30
    double currentAmount;    // 31-45
    double rowValue;         // VALOR
};
// Index 1-10 as the key's last two digits; index 0 unused.
extern const std::array<DemoDeductionRow, 11> kDemoDeductionRows;

// Proration flags of QV12101, positions 91-99.
inline constexpr const char* kDemoProrationFlags = "SSSSSSSNN";
// QV12199: concepts whose amounts go to the health contributions, and the
// increase of the personal deductions of tax category "6".
inline constexpr int kDemoHealthConcepts[5] = {335, 337, 0, 0, 0};
inline constexpr double kDemoIncreasePercent = 22;

// One bracket of the art. 90 scale (annual), with its reduction band.
struct DemoBracket {
    double rate;
    double upperLimit;
    double fixedAmount;
    double reductionPercent; // 0 and no limit: no band on this row
    double reductionLimit;
};
// Slots 1-7; the same scale applied in 2014 and 2015.
extern const std::array<DemoBracket, 7> kDemoScale;

// One payroll concept of the demo payroll.
struct DemoConcept {
    int number;
    const char* description;
    char grossSign; // '+', '-' or ' ' at position 27 of QV011nnn (concepts 1-329)
};
extern const QList<DemoConcept> kDemoConcepts;
const DemoConcept* FindDemoConcept(int number);

// The 24 Argentine jurisdictions with their two-digit codes.
struct DemoProvince {
    const char* code;
    const char* name;
};
extern const std::array<DemoProvince, 24> kDemoProvinces;

// One TABLASS row.
struct TablesRow {
    QString key;
    QString text; // FUNCION, trailing blanks removed as the table stores it
    double value = 0;
};

// The general parameters of the demo company as the certificate store keeps
// them (F649101-F649106 are written from this record).
GeneralParameters DemoGeneralParameters();

// Every TABLASS row of the demo company, general parameters included, in
// key order.
QList<TablesRow> DemoTablesRows();

// Check digit of a CUIT/CUIL: the first ten digits weighted 5,4,3,2,7,6,5,4,
// 3,2; 11 minus the sum modulo 11, where 11 gives 0. Returns 10 when the ten
// digits admit no check digit (such a number is not issued). -1 for a text
// that is not ten digits.
int CuitCheckDigit(const QString& tenDigits);
// "PP-NNNNNNNN-D" from the prefix and the eight-digit number; empty when the
// number admits no check digit.
QString FormatCuit(int prefix, int number);
