#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class CompanySession;

// One DATOSCOM row: the data of an employee and fiscal year that the payroll
// system does not hold. A missing row reads as empty texts and zero amounts.
// The fields are named for their meaning; the column is in the comment.
struct ComplementaryData {
    QString employeeCode;     // EMPLEADO
    qint16 fiscalYearKey = 0; // EA: 0 current fiscal year, -1 previous
    // EMPLEADO as the row is stored: the code, or its earlier key
    // (EarlierComplementaryKey) when the row was found only under that one.
    QString storedKey;
    QString employeeName;              // NOMBRE
    QString employeeTaxOffice;         // DEPINSEMP: where the employee is registered
    double nonTaxableRemuneration = 0; // IMPPS
    // The family allowances that do not apply.
    double spouseAllowanceNotApplicable = 0;          // NOCORCONYUGE
    double childrenAllowanceNotApplicable = 0;        // NOCORHIJOS
    double otherDependantsAllowanceNotApplicable = 0; // NOCOROTROS
    // Up to two other employers or payers: what they paid and withheld.
    QString otherEmployer1Name;                    // EMPRESA1 (name and address)
    QString otherEmployer1Cuit;                    // CUIT1
    double otherEmployer1Gross = 0;                // NETO1
    double otherEmployer1PensionContributions = 0; // NETO3
    double otherEmployer1HealthInsurance = 0;      // IMPCM1
    double otherEmployer1UnionFees = 0;            // IMPDGS1
    QString otherEmployer2Name;                    // EMPRESA2
    QString otherEmployer2Cuit;                    // CUIT2
    double otherEmployer2Gross = 0;                // NETO2
    double otherEmployer2PensionContributions = 0; // NETO4
    double otherEmployer2HealthInsurance = 0;      // IMPCM2
    double otherEmployer2UnionFees = 0;            // IMPDGS2
    // The six further deductions: the fixed concept the editor writes and
    // its amount.
    QString mandatoryDeductionsConcept;      // OTRASD1
    double mandatoryDeductions = 0;          // IMPOD1
    QString unionDuesConcept;                // OTRASD2
    double unionDues = 0;                    // IMPOD2
    QString mutualGuaranteeConcept;          // OTRASD3
    double mutualGuaranteeContributions = 0; // IMPOD3
    QString travelExpensesConcept;           // PSEGURO
    double travelExpenses = 0;               // GVIAJANTES
    QString pensionFundsConcept;             // DONAC1
    double pensionFundContributions = 0;     // IMPDD1
    QString workClothingConcept;             // DONAC2
    double workClothing = 0;                 // IMPDD2
};

// EA value of the current run: -1 in previous-year mode, else 0.
qint16 CurrentFiscalYearKey(const CompanySession& company);

// Every column of DATOSCOM the record holds, in the table's order.
const QStringList& ComplementaryDataColumns();

// Throws AppError 3265 naming the table and every column of the record that
// DATOSCOM lacks (a table kept by an older version, a column dropped): a run
// or the editor checks it before its first read, so that the clerk is told
// what is missing rather than the engine's words of a failed read.
void CheckComplementaryColumns(CompanySession& company);

// The key under which the payroll programs stored the rows of a code before
// codes were bound: the code as QuoteSqlText writes it (a typographic
// apostrophe for each straight one, trailing blanks dropped), without the
// enclosing apostrophes. The code itself when quoting leaves it alone.
QString EarlierComplementaryKey(const QString& employeeCode);

// Reads the row of the employee and EA from the payroll database (the
// columns of the record by name, the code bound); when nothing is stored
// under the code, the row stored under its earlier key is the employee's
// (storedKey says which). Amounts stored as numbers are taken as numbers;
// amounts stored as text go through ParseAmountText. found tells whether
// the row exists.
ComplementaryData ReadComplementaryData(CompanySession& company, const QString& employeeCode, qint16 ea,
                                        bool* found = nullptr);

struct RegionalSettings;

// What the editor holds for one employee and fiscal year when it saves: the
// texts as entered and every amount as the text of its entry field.
struct ComplementaryDataEntry {
    QString employeeName;               // NOMBRE
    QString employeeTaxOffice;          // DEPINSEMP
    QString otherEmployer1Name;         // EMPRESA1
    QString otherEmployer1Cuit;         // CUIT1
    QString otherEmployer2Name;         // EMPRESA2
    QString otherEmployer2Cuit;         // CUIT2
    QString mandatoryDeductionsConcept; // OTRASD1
    QString unionDuesConcept;           // OTRASD2
    QString mutualGuaranteeConcept;     // OTRASD3
    QString travelExpensesConcept;      // PSEGURO
    QString pensionFundsConcept;        // DONAC1
    QString workClothingConcept;        // DONAC2

    QString nonTaxableRemuneration;                // IMPPS
    QString spouseAllowanceNotApplicable;          // NOCORCONYUGE
    QString childrenAllowanceNotApplicable;        // NOCORHIJOS
    QString otherDependantsAllowanceNotApplicable; // NOCOROTROS
    QString otherEmployer1Gross;                   // NETO1
    QString otherEmployer2Gross;                   // NETO2
    QString otherEmployer1PensionContributions;    // NETO3
    QString otherEmployer2PensionContributions;    // NETO4
    QString otherEmployer1HealthInsurance;         // IMPCM1
    QString otherEmployer2HealthInsurance;         // IMPCM2
    QString otherEmployer1UnionFees;               // IMPDGS1
    QString otherEmployer2UnionFees;               // IMPDGS2
    QString mandatoryDeductions;                   // IMPOD1
    QString unionDues;                             // IMPOD2
    QString mutualGuaranteeContributions;          // IMPOD3
    QString travelExpenses;                        // GVIAJANTES
    QString pensionFundContributions;              // IMPDD1
    QString workClothing;                          // IMPDD2
};

// One statement of a save and the operation name it is run under.
struct ComplementaryStatement {
    QString sql;
    QString operation;
    // The values of the "?" in the text: the employee code as the payroll
    // stores it.
    QVariantList boundValues;
};

// The statements that save the entry: none for an employee without a row
// whose fields are all empty or zero; the INSERT of the keys when there was
// no row; then the UPDATE of every column but the keys. Every amount text is
// converted before any statement is built, so an amount that is not a number
// throws AppError (type mismatch) and nothing is written.
// rowKey is the storedKey of the row found at load (empty: the code): the
// UPDATE of a row found under its earlier key is made there.
QList<ComplementaryStatement> ComplementaryDataStatements(const QString& employeeCode, qint16 ea, bool rowFound,
                                                          const ComplementaryDataEntry& entry,
                                                          const RegionalSettings& regional,
                                                          const QString& rowKey = QString());

// Runs those statements on the payroll database with ExecuteStatement, which
// reports its own failures; the UPDATE runs whatever the INSERT's outcome.
// rowFound is whether the load that preceded the edit found a row.
void SaveComplementaryData(CompanySession& company, const QString& employeeCode, qint16 ea, bool rowFound,
                           const ComplementaryDataEntry& entry, const QString& rowKey = QString());
