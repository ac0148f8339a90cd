/*
 * Reads what the complementary-data editor needs from the payroll database besides its own
 * DATOSCOM row: the employee list for the chosen range and order, and one employee's accumulated
 * other deductions. OpenEditorEmployees opens every employee with the SQL of EditorEmployeesSql
 * and then narrows the open ResultSet in memory with RangeInListOrder. EmployeeOtherDeductions
 * opens the VALORES row by a bound code and closes it before it returns or throws.
 */
#include "engine/complementary/ComplementaryEditorQueries.h"

#include "engine/complementary/ComplementaryData.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/ListOrder.h"
#include "core/Money.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"
#include "engine/parameters/CompanySession.h"
#include "engine/parameters/RunOptions.h"

#include <QMetaType>
#include <QVariant>

QString EditorEmployeesSql(SortOrder sortOrder)
{
    // In name order the code breaks ties, so two employees with the same NOMBRE come out in code
    // order.
    return QStringLiteral("SELECT EMPLEADO, NOMBRE, NROCUIL FROM EMPLEADO ORDER BY ")
           + (sortOrder == SortOrder::ByName ? QStringLiteral("EMPLEADO.NOMBRE, EMPLEADO.EMPLEADO")
                                             : QStringLiteral("EMPLEADO.EMPLEADO"));
}

bool OpenEditorEmployees(CompanySession& company, const RunOptions& options, ResultSet& employees)
{
    CheckComplementaryColumns(company);
    const SortOrder sortOrder = options.sortOrder;
    QString sql = EditorEmployeesSql(sortOrder);
    if (!OpenRecordset(company, employees, sql, company.payrollDatabase))
        return false;
    // The range and order of the lists the clerk picked it from, whatever
    // the engine's collation.
    const GeneralParameters& parameters = company.generalParameters;
    const bool byName = sortOrder == SortOrder::ByName;
    // Read once: it is the compared list in code order and the last argument of RangeInListOrder
    // in either order.
    const QStringList codes = employees.ColumnTexts(QStringLiteral("EMPLEADO"));
    employees.SelectRows(RangeInListOrder(byName ? employees.ColumnTexts(QStringLiteral("NOMBRE")) : codes,
                                          byName ? parameters.rangeNameFrom : parameters.rangeCodeFrom,
                                          byName ? parameters.rangeNameTo : parameters.rangeCodeTo, codes));
    // False when the range leaves no employee, even though the recordset opened.
    return employees.HasRows();
}

double EmployeeOtherDeductions(CompanySession& company, const QString& employeeCode)
{
    QString sql = QStringLiteral("SELECT EMPLEADO, VALORES65, VALORES82 FROM VALORES WHERE EMPLEADO = ?");
    ResultSet values;
    const bool found = OpenRecordset(company, values, sql, QVariantList{employeeCode}, company.payrollDatabase);
    if (!found) {
        CloseRecordset(values);
        throw AppError(ErrorNumber::NoCurrentRecord, RuntimeErrorDescription(ErrorNumber::NoCurrentRecord));
    }
    // Only the first row is read; any further VALORES row for the same code is ignored.
    values.MoveFirst();
    const QString column =
        company.generalParameters.previousYearMode ? QStringLiteral("VALORES82") : QStringLiteral("VALORES65");
    const QVariant value = values.Value(column);
    CloseRecordset(values);
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // A payroll that keeps its accumulators as text: read as an entered amount.
        return ParseAmountText(value.toString(), company.regional);
    default:
        return value.toDouble();
    }
}
