/*
 * Starts a certificate run. It stores the user's choices in the run options and the general
 * parameters, loads the liquidation tables, selects the employees and, when asked, writes the
 * F.1357 file before any page is shown. The selection flows from BuildSelectionSql through a
 * duplicate-code check and the range of the lists (OrderAndRangeSelection), then through the
 * F.1357 base-amount filter (KeepEmployeesAboveBaseAmount), before the run keeps its rows as
 * pages. StartCertificateRun turns each way of stopping into a RunStartResult and shows its
 * message. LoadEmployeeList gives the code and name lists from which the range is chosen.
 */
#include "engine/run/RunStart.h"

#include "core/AppError.h"
#include "core/ListOrder.h"
#include "core/Money.h"
#include "data/QueryExecution.h"
#include "data/ResultSet.h"
#include "data/SqlDialect.h"
#include "engine/complementary/ComplementaryData.h"
#include "engine/liquidation/ColumnValues.h"
#include "engine/parameters/CompanySession.h"
#include "engine/parameters/GeneralParameters.h"
#include "engine/parameters/TaxTables.h"
#include "engine/run/CertificateRun.h"
#include "engine/run/F1357Export.h"

#include <QSet>

#include <algorithm>

namespace {

// Range bounds are trimmed, so padding typed by the user or read from the payroll does not shift
// the comparisons. The export sequence is kept as two characters.
void StoreChoices(CompanySession& company, CertificateRun& run, const RunChoices& choices)
{
    RunOptions& options = run.runOptions;
    GeneralParameters& parameters = company.generalParameters;

    options.blankForm = choices.blankForm;
    options.finalLiquidation = choices.finalLiquidation;
    parameters.previousYearMode = choices.previousYearMode;
    parameters.accumulatedMonths = choices.accumulatedMonths;
    parameters.rangeCodeFrom = choices.rangeCodeFrom.trimmed();
    parameters.rangeCodeTo = choices.rangeCodeTo.trimmed();
    parameters.rangeNameFrom = choices.rangeNameFrom.trimmed();
    parameters.rangeNameTo = choices.rangeNameTo.trimmed();
    parameters.periodFrom = choices.periodFrom;
    parameters.periodTo = choices.periodTo;
    options.sortOrder = choices.sortOrder;
    options.conditionFilter = choices.conditionFilter;
    options.includeCurrentLiquidation = choices.includeCurrentLiquidation;
    options.exportF1357 = choices.exportF1357;
    options.exportSequence = PaddedSequence(choices.exportSequence);
}

// The choices stored, the general parameters saved (unless asked not to)
// and reloaded, and the liquidation tables loaded. False when a loader or
// the save failed and has shown its message.
bool StoreChoicesAndLoadTables(CompanySession& company, CertificateRun& run, const RunChoices& choices)
{
    // The order matters. When saving, the choices are stored first, so they are what gets saved
    // and then reloaded. Without saving, the stored parameters are loaded first and the choices
    // are laid over them, so they apply to this run only.
    if (choices.saveGeneralParameters) {
        StoreChoices(company, run, choices);
        // A failed save has shown its message. Going on would reload the
        // stored parameters over the choices just made, and the run would
        // silently use the previous fiscal-year mode, months and period.
        if (SaveGeneralParameters(company) != 0 || LoadGeneralParameters(company) != 0)
            return false;
    } else {
        if (LoadGeneralParameters(company) != 0)
            return false;
        StoreChoices(company, run, choices);
    }
    // The first loader that fails stops the rest, having shown its own message.
    return LoadLiquidationParameters(company) == 0 && LoadTaxScale(company) == 0 && LoadProvinceTable(company) == 0;
}

// The run's employees in the order and range of the lists, the F.1357 base
// amount applied, one page each. False, said, when none is left. Throws
// AppError on a selection that cannot be used.
bool OpenEmployeeSelection(CompanySession& company, CertificateRun& run)
{
    const GeneralParameters& parameters = company.generalParameters;
    const RunOptions& options = run.runOptions;
    CheckComplementaryColumns(company);
    QString sql = BuildSelectionSql(parameters, options);
    ResultSet selection;
    const bool opened = OpenRecordset(company, selection, sql, company.payrollDatabase);
    if (opened) {
        OrderAndRangeSelection(selection, parameters, options.sortOrder);
        KeepEmployeesAboveBaseAmount(selection, parameters, options, company.regional);
    }
    // A selection that could not be opened is reported the same way as an empty one, and the
    // recordset is closed in both cases.
    if (!opened || !selection.HasRows()) {
        CloseRecordset(selection);
        company.ui.ShowMessage(MessageIcon::Information, QStringLiteral("Listado Finalizado"),
                               QStringLiteral("El rango actual no incluye ningún empleado"));
        return false;
    }
    // The rows left after the ordering, the range and the base-amount filter become the run's
    // pages, one employee each.
    run.SelectEmployees(SelectedEmployeesOf(selection));
    CloseRecordset(selection);
    return true;
}

} // namespace

qint16 MonthsFromText(const QString& text)
{
    // A typed or stored text may hold any number: the 16-bit field keeps its
    // nearest value instead of wrapping round to another one.
    const double months = RoundHalfEven(LeadingNumber(text));
    // Worked values: a leading 2.5 rounds half-even to 2, 2.6 to 3, and 100000 is held at 32767.
    return static_cast<qint16>(std::clamp(months, -32768.0, 32767.0));
}

QString PaddedSequence(const QString& text)
{
    // Examples: "7" gives "07", "" gives "00", and " 123 " gives "23", because rightJustified does
    // not truncate and right(2) then keeps the last two.
    return text.trimmed().rightJustified(2, QLatin1Char('0')).right(2);
}

QString BuildSelectionSql(const GeneralParameters& parameters, const RunOptions& options)
{
    QString sql = QStringLiteral("SELECT EMPLEADO.NOMBRE, ")
                  + QStringLiteral("EMPLEADO.CALLE, EMPLEADO.NUMERO, EMPLEADO.PISO, ")
                  + QStringLiteral("EMPLEADO.DEPTO, EMPLEADO.LOCALIDAD, EMPLEADO.CODPOSTAL, ")
                  + QStringLiteral("EMPLEADO.PROVINCIA, EMPLEADO.NROCUIL, EMPLEADO.FECINGRESO, ")
                  + QStringLiteral("EMPLEADO.FECBAJA, EMPLEADO.GCIASMES, EMPLEADO.CATGCIAS, SUBCATGCIAS,")
                  + QStringLiteral("VALORES.*, ") + QStringLiteral("MID$(EMPLEADO.ADICIONAL,9,1) AS CONYUGEDGIANT, ")
                  + QStringLiteral("MID$(EMPLEADO.ADICIONAL,10,1) AS CONYUGEDGIACT, ")
                  + QStringLiteral("MID$(EMPLEADO.ADICIONAL,19,1) AS HIJOSDGIANT, ")
                  + QStringLiteral("MID$(EMPLEADO.ADICIONAL,20,1) AS HIJOSDGIACT, ")
                  + QStringLiteral("MID$(EMPLEADO.ADICIONAL,21,1) AS OTROSDGIANT, ")
                  + QStringLiteral("MID$(EMPLEADO.ADICIONAL,22,1) AS OTROSDGIACT, ")
                  + QStringLiteral("EMPLEADO.CONDICION ") + QStringLiteral("FROM (EMPLEADO INNER JOIN VALORES ")
                  + QStringLiteral("ON EMPLEADO.EMPLEADO = VALORES.EMPLEADO)");

    QStringList conditions;
    // The condition is compared as the quoted text "0", not as a number.
    if (options.conditionFilter == ConditionFilter::ConditionZero)
        conditions << QStringLiteral("EMPLEADO.CONDICION = ") + QuoteSqlText(QStringLiteral("0"));
    else if (options.conditionFilter == ConditionFilter::OtherConditions)
        conditions << QStringLiteral("EMPLEADO.CONDICION <> ") + QuoteSqlText(QStringLiteral("0"));

    // With F.1357 the remuneration is compared with the base amount by the
    // program (KeepEmployeesAboveBaseAmount): a sum in SQL would read a text
    // in an amount column as 0 on an engine whose columns take any value and
    // leave the employee out without a word.
    const bool previousYear = parameters.previousYearMode;
    // Without F.1357, and unless all employees are listed, the SQL keeps employees with a positive
    // VALORES51 in current-year or final runs and a positive VALORES68 in previous-year runs. A
    // previous-year final run requires both.
    if (!options.exportF1357 && !parameters.listAllEmployees) {
        if (!previousYear || options.finalLiquidation)
            conditions << QStringLiteral("VALORES.VALORES51 > 0");
        if (previousYear)
            conditions << QStringLiteral("VALORES.VALORES68 > 0");
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The employee code after the name makes the order total when two employees share a name.
    sql += options.sortOrder == SortOrder::ByName ? QStringLiteral(" ORDER BY EMPLEADO.NOMBRE, EMPLEADO.EMPLEADO")
                                                  : QStringLiteral(" ORDER BY EMPLEADO.EMPLEADO");
    return sql;
}

void OrderAndRangeSelection(ResultSet& selection, const GeneralParameters& parameters, SortOrder sortOrder)
{
    const QStringList codes = selection.ColumnTexts(QStringLiteral("EMPLEADO"));
    QSet<QString> seen;
    for (const QString& code : codes) {
        // Duplicates are found on the codes as read, before any range is applied. The AppError
        // reaches StartCertificateRun, which clears the run and reports it.
        if (seen.contains(code))
            throw AppError(ErrorNumber::DuplicateKey,
                           QStringLiteral("El código de empleado \"%1\" figura más de una vez en la base de datos de "
                                          "sueldos (tablas EMPLEADO y VALORES). Corrija la nómina: no se emiten dos "
                                          "certificados para un mismo empleado.")
                               .arg(code));
        seen.insert(code);
    }
    const bool byName = sortOrder == SortOrder::ByName;
    // The range is taken on the column the lists are ordered by, the name or the code, with the
    // bounds stored for that order.
    const QStringList keys = byName ? selection.ColumnTexts(QStringLiteral("NOMBRE")) : codes;
    selection.SelectRows(RangeInListOrder(keys, byName ? parameters.rangeNameFrom : parameters.rangeCodeFrom,
                                          byName ? parameters.rangeNameTo : parameters.rangeCodeTo, codes));
}

QList<BaseAmountSum> BaseAmountSums(const GeneralParameters& parameters, const RunOptions& options)
{
    QList<BaseAmountSum> sums;
    if (!options.exportF1357)
        return sums;
    // These branches mirror the SQL conditions that F.1357 replaces. A previous-year final run
    // gets both sums, and its employee must be above the base amount in each.
    if (!parameters.previousYearMode || options.finalLiquidation)
        sums.append({49, 60, 62, 81});
    if (parameters.previousYearMode)
        sums.append({66, 77, 79, 98});
    return sums;
}

void KeepEmployeesAboveBaseAmount(ResultSet& selection, const GeneralParameters& parameters, const RunOptions& options,
                                  const RegionalSettings& regional)
{
    const QList<BaseAmountSum> sums = BaseAmountSums(parameters, options);
    if (sums.isEmpty())
        return;
    QList<qsizetype> kept;
    const int count = selection.RecordCount();
    // Rows are counted from 1 for MoveTo, while SelectRows takes zero-based indices, hence row -
    // 1.
    for (int row = 1; row <= count; ++row) {
        selection.MoveTo(row);
        bool keep = true;
        for (const BaseAmountSum& sum : sums) {
            // Every column is read, so that one that is not a number stops the
            // run naming the employee whatever the others hold; a null leaves
            // the employee out, as the sum of a null is null.
            bool anyNull = false;
            double total = 0;
            for (int number : sum) {
                const QString column = QStringLiteral("VALORES%1").arg(number);
                if (selection.IsNull(column))
                    anyNull = true;
                else
                    total += ReadAmountColumnOrZero(selection.CurrentRow(), column, regional);
            }
            // Worked case: with a base amount of 1000, columns of 400, 300, 200 and 100 total
            // 1000, which is not above it, so the employee is dropped. With 101 in the last column
            // the employee is kept. A single null drops the employee whatever the total.
            keep = keep && !anyNull && total > parameters.baseAmountF1357;
        }
        if (keep)
            kept.append(row - 1);
    }
    selection.SelectRows(kept);
}

QString BuildEmployeeListSql(const GeneralParameters& parameters)
{
    QString sql = QStringLiteral("SELECT EMPLEADO.* ") + QStringLiteral("FROM EMPLEADO LEFT JOIN VALORES ")
                  + QStringLiteral("ON EMPLEADO.EMPLEADO = VALORES.EMPLEADO ");
    // Unlike the run's selection, the list takes an employee when either column is positive.
    // Employees without a VALORES row have null there and pass only when all employees are listed.
    if (!parameters.listAllEmployees)
        sql += QStringLiteral("WHERE (VALORES.VALORES51 > 0 OR VALORES.VALORES68 > 0) ");
    sql += QStringLiteral("ORDER BY EMPLEADO.EMPLEADO ");
    return sql;
}

EmployeeList LoadEmployeeList(CompanySession& company)
{
    EmployeeList list;
    QString sql = BuildEmployeeListSql(company.generalParameters);
    ResultSet rows;
    if (OpenRecordset(company, rows, sql, company.payrollDatabase)) {
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
            list.codes << rows.Text(QStringLiteral("EMPLEADO")).trimmed();
            list.names << rows.Text(QStringLiteral("NOMBRE")).trimmed();
        }
    }
    // Closed even when opening failed; the lists are then empty.
    CloseRecordset(rows);
    // Codes and names are sorted separately, so the two lists are not paired by index.
    SortListTexts(list.codes);
    SortListTexts(list.names);
    return list;
}

RunStartResult StartCertificateRun(CompanySession& company, CertificateRun& run, const RunChoices& choices,
                                   ExportProgress* exportProgress)
{
    if (!StoreChoicesAndLoadTables(company, run, choices))
        return RunStartResult::NotStarted;
    // Cleared only after the tables have loaded, so a failed load leaves the previous run
    // untouched.
    run.Clear();
    if (run.runOptions.blankForm) {
        // A blank form needs no selection and no file.
        run.SelectBlankForm();
        return RunStartResult::Started;
    }

    try {
        if (!OpenEmployeeSelection(company, run))
            return RunStartResult::EmptySelection;
        // The file is written before the run counts as started. A cancel clears the selection, so
        // no page of a run without its file is shown.
        if (choices.produceExportFile && ProduceExportFile(company, run, exportProgress) == ExportOutcome::Cancelled) {
            run.Clear();
            company.ui.ShowMessage(MessageIcon::Information, QStringLiteral("Formulario de Ganancias"),
                                   QStringLiteral("Se canceló la generación del archivo F.1357: no se escribió el "
                                                  "archivo y el listado no se inició."));
            return RunStartResult::Cancelled;
        }
    } catch (const AppError& error) {
        run.Clear();
        company.ui.ShowMessage(
            MessageIcon::Critical, QStringLiteral("Error"),
            QStringLiteral("Error al iniciar el listado.\n%1 : %2").arg(error.number).arg(error.description));
        return RunStartResult::Failed;
    }
    return RunStartResult::Started;
}
