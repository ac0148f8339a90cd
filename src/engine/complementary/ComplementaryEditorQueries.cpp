#include "engine/complementary/ComplementaryEditorQueries.h"

#include "engine/run/AppContext.h"
#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/ListOrder.h"
#include "core/Money.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"

#include <QMetaType>
#include <QVariant>

QString EditorEmployeesSql(int sortOrder)
{
    return QStringLiteral("SELECT EMPLEADO, NOMBRE, NROCUIL FROM EMPLEADO ORDER BY ")
           + (sortOrder == 1 ? QStringLiteral("EMPLEADO.NOMBRE, EMPLEADO.EMPLEADO") : QStringLiteral("EMPLEADO.EMPLEADO"));
}

bool OpenEditorEmployees(AppContext& context, ResultSet& employees)
{
    const int sortOrder = context.runOptions.sortOrder;
    QString sql = EditorEmployeesSql(sortOrder);
    if (!OpenRecordset(context, employees, sql, context.payrollDatabase))
        return false;
    // The range and order of the lists the clerk picked it from, whatever
    // the engine's collation.
    const GeneralParameters& parameters = context.generalParameters;
    const bool byName = sortOrder == 1;
    employees.SelectRows(RangeInListOrder(employees.ColumnTexts(byName ? QStringLiteral("NOMBRE")
                                                                       : QStringLiteral("EMPLEADO")),
                                          byName ? parameters.rangeNameFrom : parameters.rangeCodeFrom,
                                          byName ? parameters.rangeNameTo : parameters.rangeCodeTo));
    return employees.HasRows();
}

double EmployeeOtherDeductions(AppContext& context, const QString& employeeCode)
{
    QString sql = QStringLiteral("SELECT EMPLEADO, VALORES65, VALORES82 FROM VALORES WHERE EMPLEADO = ?");
    ResultSet values;
    const bool found = OpenRecordset(context, values, sql, QVariantList{employeeCode}, context.payrollDatabase);
    if (!found) {
        CloseRecordset(values);
        throw AppError(ErrorNumber::NoCurrentRecord, RuntimeErrorDescription(ErrorNumber::NoCurrentRecord));
    }
    values.MoveFirst();
    const QString column = context.generalParameters.previousYearMode != kFalse ? QStringLiteral("VALORES82")
                                                                                : QStringLiteral("VALORES65");
    const QVariant value = values.Value(column);
    CloseRecordset(values);
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // A payroll that keeps its accumulators as text: read as an entered amount.
        return ParseAmountText(value.toString(), context.regional);
    default:
        return value.toDouble();
    }
}
