#include "engine/complementary/ComplementaryData.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"
#include "engine/parameters/CompanySession.h"

#include <QMetaType>
#include <QVariant>

#include <utility>

namespace {

// An amount column as stored: a number is taken as it is; a text (a table
// kept by an older payroll with text columns) goes through the regional
// conversion, as an entered amount does; a null is 0.
double StoredAmount(const ResultSet& row, const QString& column, const RegionalSettings& regional,
                    const QString& employeeCode)
{
    const QVariant value = row.Value(column);
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    default:
        break;
    }
    try {
        return ParseAmountText(value.toString(), regional);
    } catch (const AppError& error) {
        if (error.number != ErrorNumber::TypeMismatch)
            throw;
        QString text = value.toString().simplified();
        if (text.size() > 40)
            text = text.left(40) + QStringLiteral("…");
        throw AppError(ErrorNumber::TypeMismatch,
                       QStringLiteral("El empleado '%1' tiene en la columna %2 de los datos complementarios el texto "
                                      "\"%3\", que no es un importe. Corrija el dato antes de imprimir el formulario.")
                           .arg(employeeCode.trimmed(), column, text));
    }
}

const QStringList kReadColumns = {
    QStringLiteral("EMPLEADO"),   QStringLiteral("EA"),         QStringLiteral("NOMBRE"),
    QStringLiteral("DEPINSEMP"),  QStringLiteral("IMPPS"),      QStringLiteral("NOCORCONYUGE"),
    QStringLiteral("NOCORHIJOS"), QStringLiteral("NOCOROTROS"), QStringLiteral("EMPRESA1"),
    QStringLiteral("CUIT1"),      QStringLiteral("NETO1"),      QStringLiteral("NETO3"),
    QStringLiteral("IMPCM1"),     QStringLiteral("IMPDGS1"),    QStringLiteral("EMPRESA2"),
    QStringLiteral("CUIT2"),      QStringLiteral("NETO2"),      QStringLiteral("NETO4"),
    QStringLiteral("IMPCM2"),     QStringLiteral("IMPDGS2"),    QStringLiteral("OTRASD1"),
    QStringLiteral("IMPOD1"),     QStringLiteral("OTRASD2"),    QStringLiteral("IMPOD2"),
    QStringLiteral("OTRASD3"),    QStringLiteral("IMPOD3"),     QStringLiteral("PSEGURO"),
    QStringLiteral("GVIAJANTES"), QStringLiteral("DONAC1"),     QStringLiteral("IMPDD1"),
    QStringLiteral("DONAC2"),     QStringLiteral("IMPDD2"),
};

QString EaText(qint16 ea)
{
    return InvariantNumberText(ea);
}

} // namespace

const QStringList& ComplementaryDataColumns()
{
    return kReadColumns;
}

qint16 CurrentFiscalYearKey(const CompanySession& company)
{
    return company.generalParameters.previousYearMode ? qint16(-1) : qint16(0);
}

void CheckComplementaryColumns(CompanySession& company)
{
    // No row is wanted, only the columns: the condition holds on no row on
    // every engine.
    QString sql = QStringLiteral("SELECT * FROM DATOSCOM WHERE 1 = 0");
    ResultSet shape;
    OpenRecordset(company, shape, sql, company.payrollDatabase);
    QStringList present;
    for (const QString& column : shape.Columns())
        present << column.trimmed().toUpper();
    CloseRecordset(shape);
    QStringList missing;
    for (const QString& column : kReadColumns) {
        if (!present.contains(column))
            missing << column;
    }
    if (missing.isEmpty())
        return;
    const QString columns = missing.size() == 1
                                ? QStringLiteral("la columna %1").arg(missing.first())
                                : QStringLiteral("las columnas %1").arg(missing.join(QStringLiteral(", ")));
    throw AppError(
        ErrorNumber::ItemNotFound,
        QStringLiteral("La tabla DATOSCOM de la base de datos de sueldos no tiene %1, que el programa "
                       "lee para los datos complementarios. Agregue %2 a la tabla.")
            .arg(columns, missing.size() == 1 ? QStringLiteral("la columna") : QStringLiteral("las columnas")));
}

QString EarlierComplementaryKey(const QString& employeeCode)
{
    const QString quoted = QuoteSqlText(employeeCode);
    return quoted.mid(1, quoted.size() - 2);
}

namespace {

// Opens the employee's row for the fiscal year: under the code, or while
// nothing is stored there under its earlier key. storedKey says which.
bool OpenComplementaryRow(CompanySession& company, ResultSet& row, const QString& employeeCode, qint16 ea,
                          QString& storedKey)
{
    // The columns by name: a column another program adds to the table
    // changes nothing of what is read, and a statement kept between pages
    // keeps its shape. The code as the payroll stores it, bound: an
    // apostrophe in it finds the employee's own row.
    const QString readSql = QStringLiteral("SELECT ") + kReadColumns.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM DATOSCOM WHERE EMPLEADO = ? AND EA = ") + QString::number(ea);
    QString sql = readSql;
    bool hasRow = OpenRecordset(company, row, sql, QVariantList{employeeCode}, company.payrollDatabase);
    storedKey = employeeCode;
    // Rows saved before codes were bound are stored under the code as the
    // payroll programs' quoting wrote it (a typographic apostrophe for the
    // straight one); such a row is the employee's while nothing is stored
    // under the code itself.
    const QString earlierKey = EarlierComplementaryKey(employeeCode);
    if (!hasRow && earlierKey != employeeCode) {
        sql = readSql;
        hasRow = OpenRecordset(company, row, sql, QVariantList{earlierKey}, company.payrollDatabase);
        if (hasRow)
            storedKey = earlierKey;
    }
    return hasRow;
}

// The record's fields from its row, the amounts as StoredAmount reads them.
void FillFromRow(ComplementaryData& data, ResultSet& row, const RegionalSettings& regional, const QString& employeeCode)
{
    auto text = [&row](const char* column) { return row.Text(QString::fromLatin1(column)); };
    auto amount = [&row, &regional, &employeeCode](const char* column) {
        return StoredAmount(row, QString::fromLatin1(column), regional, employeeCode);
    };

    data.employeeName = text("NOMBRE");
    data.employeeTaxOffice = text("DEPINSEMP");
    data.nonTaxableRemuneration = amount("IMPPS");
    data.spouseAllowanceNotApplicable = amount("NOCORCONYUGE");
    data.childrenAllowanceNotApplicable = amount("NOCORHIJOS");
    data.otherDependantsAllowanceNotApplicable = amount("NOCOROTROS");
    data.otherEmployer1Name = text("EMPRESA1");
    data.otherEmployer1Cuit = text("CUIT1");
    data.otherEmployer1Gross = amount("NETO1");
    data.otherEmployer1PensionContributions = amount("NETO3");
    data.otherEmployer1HealthInsurance = amount("IMPCM1");
    data.otherEmployer1UnionFees = amount("IMPDGS1");
    data.otherEmployer2Name = text("EMPRESA2");
    data.otherEmployer2Cuit = text("CUIT2");
    data.otherEmployer2Gross = amount("NETO2");
    data.otherEmployer2PensionContributions = amount("NETO4");
    data.otherEmployer2HealthInsurance = amount("IMPCM2");
    data.otherEmployer2UnionFees = amount("IMPDGS2");
    data.mandatoryDeductionsConcept = text("OTRASD1");
    data.mandatoryDeductions = amount("IMPOD1");
    data.unionDuesConcept = text("OTRASD2");
    data.unionDues = amount("IMPOD2");
    data.mutualGuaranteeConcept = text("OTRASD3");
    data.mutualGuaranteeContributions = amount("IMPOD3");
    data.travelExpensesConcept = text("PSEGURO");
    data.travelExpenses = amount("GVIAJANTES");
    data.pensionFundsConcept = text("DONAC1");
    data.pensionFundContributions = amount("IMPDD1");
    data.workClothingConcept = text("DONAC2");
    data.workClothing = amount("IMPDD2");
}

} // namespace

ComplementaryData ReadComplementaryData(CompanySession& company, const QString& employeeCode, qint16 ea, bool* found)
{
    ComplementaryData data;
    data.employeeCode = employeeCode;
    data.fiscalYearKey = ea;
    ResultSet row;
    const bool hasRow = OpenComplementaryRow(company, row, employeeCode, ea, data.storedKey);
    if (found)
        *found = hasRow;
    if (!hasRow) {
        CloseRecordset(row);
        return data;
    }
    row.MoveFirst();
    FillFromRow(data, row, company.regional, employeeCode);
    CloseRecordset(row);
    return data;
}

namespace {

// Every amount of the entry converted, before any statement is built: a
// field that is not a number stops the save before anything is written.
ComplementaryData ConvertedAmounts(const ComplementaryDataEntry& entry, const RegionalSettings& regional)
{
    auto amount = [&regional](const QString& fieldText) { return ParseAmountText(fieldText, regional); };
    ComplementaryData value;
    value.nonTaxableRemuneration = amount(entry.nonTaxableRemuneration);
    value.spouseAllowanceNotApplicable = amount(entry.spouseAllowanceNotApplicable);
    value.childrenAllowanceNotApplicable = amount(entry.childrenAllowanceNotApplicable);
    value.otherDependantsAllowanceNotApplicable = amount(entry.otherDependantsAllowanceNotApplicable);
    value.otherEmployer1Gross = amount(entry.otherEmployer1Gross);
    value.otherEmployer2Gross = amount(entry.otherEmployer2Gross);
    value.otherEmployer1PensionContributions = amount(entry.otherEmployer1PensionContributions);
    value.otherEmployer2PensionContributions = amount(entry.otherEmployer2PensionContributions);
    value.otherEmployer1HealthInsurance = amount(entry.otherEmployer1HealthInsurance);
    value.otherEmployer2HealthInsurance = amount(entry.otherEmployer2HealthInsurance);
    value.otherEmployer1UnionFees = amount(entry.otherEmployer1UnionFees);
    value.otherEmployer2UnionFees = amount(entry.otherEmployer2UnionFees);
    value.mandatoryDeductions = amount(entry.mandatoryDeductions);
    value.unionDues = amount(entry.unionDues);
    value.mutualGuaranteeContributions = amount(entry.mutualGuaranteeContributions);
    value.travelExpenses = amount(entry.travelExpenses);
    value.pensionFundContributions = amount(entry.pensionFundContributions);
    value.workClothing = amount(entry.workClothing);
    return value;
}

// Whether the entry holds nothing of the clerk's: no tax office, other
// employer or CUIT, and every amount zero (the editor fills in the name and
// the concepts itself).
bool EntryIsEmpty(const ComplementaryDataEntry& entry, const ComplementaryData& value)
{
    bool anyText = false;
    for (const QString* text : {&entry.employeeTaxOffice, &entry.otherEmployer1Name, &entry.otherEmployer2Name,
                                &entry.otherEmployer1Cuit, &entry.otherEmployer2Cuit})
        anyText = anyText || !text->trimmed().isEmpty();
    bool anyAmount = false;
    for (double item :
         {value.nonTaxableRemuneration, value.spouseAllowanceNotApplicable, value.childrenAllowanceNotApplicable,
          value.otherDependantsAllowanceNotApplicable, value.otherEmployer1Gross, value.otherEmployer2Gross,
          value.otherEmployer1PensionContributions, value.otherEmployer2PensionContributions,
          value.otherEmployer1HealthInsurance, value.otherEmployer2HealthInsurance, value.otherEmployer1UnionFees,
          value.otherEmployer2UnionFees, value.mandatoryDeductions, value.unionDues, value.mutualGuaranteeContributions,
          value.travelExpenses, value.pensionFundContributions, value.workClothing})
        anyAmount = anyAmount || item != 0;
    return !anyText && !anyAmount;
}

// The UPDATE of every column but the keys, on the row stored under
// updatedKey.
ComplementaryStatement UpdateStatement(const QString& updatedKey, qint16 ea, const ComplementaryDataEntry& entry,
                                       const ComplementaryData& value)
{
    auto text = [](const QString& entered) { return QuoteSqlText(entered.trimmed()); };
    auto number = [](double amountValue) { return InvariantNumberText(amountValue); };

    const std::pair<const char*, QString> assignments[] = {
        {"NOMBRE", text(entry.employeeName)},
        {"DEPINSEMP", text(entry.employeeTaxOffice)},
        {"NOCORCONYUGE", number(value.spouseAllowanceNotApplicable)},
        {"NOCORHIJOS", number(value.childrenAllowanceNotApplicable)},
        {"NOCOROTROS", number(value.otherDependantsAllowanceNotApplicable)},
        {"EMPRESA1", text(entry.otherEmployer1Name)},
        {"CUIT1", text(entry.otherEmployer1Cuit)},
        {"NETO1", number(value.otherEmployer1Gross)},
        {"EMPRESA2", text(entry.otherEmployer2Name)},
        {"CUIT2", text(entry.otherEmployer2Cuit)},
        {"NETO2", number(value.otherEmployer2Gross)},
        {"NETO3", number(value.otherEmployer1PensionContributions)},
        {"NETO4", number(value.otherEmployer2PensionContributions)},
        {"IMPCM1", number(value.otherEmployer1HealthInsurance)},
        {"IMPCM2", number(value.otherEmployer2HealthInsurance)},
        {"PSEGURO", text(entry.travelExpensesConcept)},
        {"IMPPS", number(value.nonTaxableRemuneration)},
        {"IMPDGS1", number(value.otherEmployer1UnionFees)},
        {"IMPDGS2", number(value.otherEmployer2UnionFees)},
        {"DONAC1", text(entry.pensionFundsConcept)},
        {"DONAC2", text(entry.workClothingConcept)},
        {"OTRASD1", text(entry.mandatoryDeductionsConcept)},
        {"GVIAJANTES", number(value.travelExpenses)},
        {"IMPOD1", number(value.mandatoryDeductions)},
        {"OTRASD2", text(entry.unionDuesConcept)},
        {"IMPOD2", number(value.unionDues)},
        {"OTRASD3", text(entry.mutualGuaranteeConcept)},
        {"IMPOD3", number(value.mutualGuaranteeContributions)},
        {"IMPDD1", number(value.pensionFundContributions)},
        {"IMPDD2", number(value.workClothing)},
    };
    QStringList parts;
    for (const auto& [column, assigned] : assignments)
        parts << QString::fromLatin1(column) + QStringLiteral(" = ") + assigned;

    return {QStringLiteral("UPDATE DATOSCOM SET ") + parts.join(QLatin1Char(','))
                + QStringLiteral(" WHERE EMPLEADO = ? AND EA = ") + EaText(ea),
            QStringLiteral("Actualiza Datos Complementarios"),
            {updatedKey}};
}

} // namespace

QList<ComplementaryStatement> ComplementaryDataStatements(const QString& employeeCode, qint16 ea, bool rowFound,
                                                          const ComplementaryDataEntry& entry,
                                                          const RegionalSettings& regional, const QString& rowKey)
{
    // A row found under its earlier key is updated there.
    const QString updatedKey = rowFound && !rowKey.isEmpty() ? rowKey : employeeCode;
    const ComplementaryData value = ConvertedAmounts(entry, regional);

    QList<ComplementaryStatement> statements;
    if (!rowFound) {
        // An employee looked at and left untouched gets no row.
        if (EntryIsEmpty(entry, value))
            return statements;
        statements.append(
            {QStringLiteral("INSERT INTO DATOSCOM (EMPLEADO, EA) VALUES (?, ") + EaText(ea) + QStringLiteral(")"),
             QStringLiteral("Alta Datos Complementarios"),
             {employeeCode}});
    }
    statements.append(UpdateStatement(updatedKey, ea, entry, value));
    return statements;
}

void SaveComplementaryData(CompanySession& company, const QString& employeeCode, qint16 ea, bool rowFound,
                           const ComplementaryDataEntry& entry, const QString& rowKey)
{
    const QList<ComplementaryStatement> statements =
        ComplementaryDataStatements(employeeCode, ea, rowFound, entry, company.regional, rowKey);
    for (const ComplementaryStatement& statement : statements) {
        QString sql = statement.sql;
        // A failed INSERT has been reported by ExecuteStatement; the UPDATE
        // still runs, as a row written by another terminal meanwhile is
        // updated all the same.
        ExecuteStatement(company, sql, statement.boundValues, company.payrollDatabase, statement.operation);
    }
}
