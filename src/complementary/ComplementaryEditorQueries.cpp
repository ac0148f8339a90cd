/*
 * Builds and runs the payroll-database reads of the complementary-data editor: the employees of
 * the chosen range, ordered by name or by code, and one employee's accumulated other deductions.
 * EditorEmployeesSql only assembles text, so it can be checked without a database.
 * OpenEditorEmployees and EmployeeOtherDeductions open their recordsets through OpenRecordset,
 * using the dialect's cursor settings and context.payrollDatabase. The deductions read closes its
 * recordset before it returns or throws.
 */
#include "complementary/ComplementaryEditorQueries.h"

#include "app/AppContext.h"
#include "app/AppError.h"
#include "app/Configuration.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"

#include <QMetaType>
#include <QVariant>

namespace {

// The upper bound of a range: the text followed by "z" up to the length of
// the column, so that every value the text begins is at or below it.
QString UpperBound(const QString& text, int length)
{
    // Appending length "z" characters and then cutting to length also shortens a text that is too
    // long. For example, "AB" with 7 gives "ABzzzzz", and a ten-character code keeps only its
    // first 7 characters.
    return (text + QString(length, QLatin1Char('z'))).left(length);
}

QString RightTrimmed(const QString& text)
{
    // Only trailing whitespace is removed, so a name bound that starts with spaces keeps them, and
    // an all-space text becomes empty.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

QString EditorEmployeesSql(const GeneralParameters& parameters, int sortOrder)
{
    QString sql = QStringLiteral("SELECT EMPLEADO, NOMBRE, NROCUIL FROM EMPLEADO WHERE ");
    // Any sortOrder other than 1 selects the code range, not just 0.
    if (sortOrder == 1) {
        // Name bounds are trimmed on the right only, while the code bounds below are trimmed on
        // both sides.
        sql += QStringLiteral("EMPLEADO.NOMBRE >= ") + QuoteSqlText(RightTrimmed(parameters.rangeNameFrom))
               + QStringLiteral(" AND EMPLEADO.NOMBRE <= ")
               + QuoteSqlText(UpperBound(RightTrimmed(parameters.rangeNameTo), 30))
               + QStringLiteral(" ORDER BY EMPLEADO.NOMBRE ");
    } else {
        sql += QStringLiteral("EMPLEADO.EMPLEADO >= ") + QuoteSqlText(parameters.rangeCodeFrom.trimmed())
               + QStringLiteral(" AND EMPLEADO.EMPLEADO <= ")
               + QuoteSqlText(UpperBound(parameters.rangeCodeTo.trimmed(), 7))
               + QStringLiteral(" ORDER BY EMPLEADO.EMPLEADO ");
    }
    return sql;
}

bool OpenEditorEmployees(AppContext& context, ResultSet& employees)
{
    QString sql = EditorEmployeesSql(context.generalParameters, context.runOptions.sortOrder);
    return OpenRecordset(context, employees, sql, context.dialect.cursorType, context.dialect.cursorLocation,
                         context.payrollDatabase);
}

double EmployeeOtherDeductions(AppContext& context, const QString& employeeCode)
{
    QString sql = QStringLiteral("SELECT EMPLEADO, VALORES65, VALORES82 FROM VALORES WHERE EMPLEADO = ")
                  + QuoteSqlText(employeeCode);
    ResultSet values;
    const bool found = OpenRecordset(context, values, sql, context.dialect.cursorType,
                                     context.dialect.cursorLocation, context.payrollDatabase);
    // A false result is read as "no VALORES row for this employee". The recordset is still closed
    // before the error leaves.
    if (!found) {
        CloseRecordset(values);
        throw AppError(ErrorNumber::NoCurrentRecord, RuntimeErrorDescription(ErrorNumber::NoCurrentRecord));
    }
    values.MoveFirst();
    // Any previousYearMode other than kFalse picks VALORES82.
    const QString column = context.generalParameters.previousYearMode != kFalse ? QStringLiteral("VALORES82")
                                                                                : QStringLiteral("VALORES65");
    const QVariant value = values.Value(column);
    // The value is copied out before the close, so the recordset is closed on the null path as
    // well.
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
