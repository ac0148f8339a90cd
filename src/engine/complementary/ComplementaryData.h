#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class CompanySession;

// One DATOSCOM row: the data of an employee and fiscal year that the payroll
// system does not hold. A missing row reads as empty texts and zero amounts.
struct ComplementaryData {
    QString EMPLEADO;
    qint16 EA = 0; // 0 current fiscal year, -1 previous
    QString NOMBRE;
    QString DEPINSEMP;
    double IMPPS = 0;
    double NOCORCONYUGE = 0;
    double NOCORHIJOS = 0;
    double NOCOROTROS = 0;
    QString EMPRESA1;
    QString CUIT1;
    double NETO1 = 0;
    double NETO3 = 0;
    double IMPCM1 = 0;
    double IMPDGS1 = 0;
    QString EMPRESA2;
    QString CUIT2;
    double NETO2 = 0;
    double NETO4 = 0;
    double IMPCM2 = 0;
    double IMPDGS2 = 0;
    QString OTRASD1;
    double IMPOD1 = 0;
    QString OTRASD2;
    double IMPOD2 = 0;
    QString OTRASD3;
    double IMPOD3 = 0;
    QString PSEGURO;
    double GVIAJANTES = 0;
    QString DONAC1;
    double IMPDD1 = 0;
    QString DONAC2;
    double IMPDD2 = 0;
};

// EA value of the current run: -1 in previous-year mode, else 0.
qint16 CurrentFiscalYearKey(const CompanySession& company);

// Reads the row of the employee and EA from the payroll database with
// "SELECT * FROM DATOSCOM WHERE EMPLEADO = <quoted> AND EA = <ea>". Amounts
// stored as numbers are taken as numbers; amounts stored as text go through
// ParseAmountText. found tells whether the row exists.
ComplementaryData ReadComplementaryData(CompanySession& company, const QString& employeeCode, qint16 ea,
                                        bool* found = nullptr);

struct RegionalSettings;

// What the editor holds for one employee and fiscal year when it saves: the
// texts as entered and every amount as the text of its entry field.
struct ComplementaryDataEntry {
    QString NOMBRE;
    QString DEPINSEMP;
    QString EMPRESA1;
    QString CUIT1;
    QString EMPRESA2;
    QString CUIT2;
    QString OTRASD1;
    QString OTRASD2;
    QString OTRASD3;
    QString PSEGURO;
    QString DONAC1;
    QString DONAC2;

    QString IMPPS;
    QString NOCORCONYUGE;
    QString NOCORHIJOS;
    QString NOCOROTROS;
    QString NETO1;
    QString NETO2;
    QString NETO3;
    QString NETO4;
    QString IMPCM1;
    QString IMPCM2;
    QString IMPDGS1;
    QString IMPDGS2;
    QString IMPOD1;
    QString IMPOD2;
    QString IMPOD3;
    QString GVIAJANTES;
    QString IMPDD1;
    QString IMPDD2;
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
QList<ComplementaryStatement> ComplementaryDataStatements(const QString& employeeCode, qint16 ea, bool rowFound,
                                                          const ComplementaryDataEntry& entry,
                                                          const RegionalSettings& regional);

// Runs those statements on the payroll database with ExecuteStatement, which
// reports its own failures; the UPDATE runs whatever the INSERT's outcome.
// rowFound is whether the load that preceded the edit found a row.
void SaveComplementaryData(CompanySession& company, const QString& employeeCode, qint16 ea, bool rowFound,
                           const ComplementaryDataEntry& entry);
