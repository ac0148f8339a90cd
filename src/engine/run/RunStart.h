#pragma once

#include "engine/parameters/RunOptions.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

class CertificateRun;
class CompanySession;
class ExportProgress;
class ResultSet;
struct GeneralParameters;
struct RegionalSettings;

// What a certificate run is asked for: the choices of the print-range
// dialog when "&Aceptar" is pressed, or the options of the headless run.
struct RunChoices {
    bool blankForm = false;        // one empty form, without employees
    bool finalLiquidation = false; // a final liquidation instead of the annual one
    bool previousYearMode = false; // the previous fiscal year instead of the current one
    qint16 accumulatedMonths = 0;  // the months of the fiscal year the liquidation accumulates
    // The range of employees by code and by name; sortOrder says which applies.
    QString rangeCodeFrom;
    QString rangeCodeTo;
    QString rangeNameFrom;
    QString rangeNameTo;
    // The period of the annual or final liquidation; a null date is an empty one.
    QDate periodFrom;
    QDate periodTo;
    SortOrder sortOrder = SortOrder::ByCode;
    ConditionFilter conditionFilter = ConditionFilter::All; // which employment conditions enter the run
    bool includeCurrentLiquidation = false;                 // adds the payroll liquidation in progress
    bool exportF1357 = false;                               // the run writes the F.1357 import file
    QString exportSequence = QStringLiteral("01");          // the F.1357 file's sequence, padded to two digits

    // The dialog keeps the choices as the general parameters of the next
    // opening; the headless run leaves the stored parameters as they are.
    bool saveGeneralParameters = true;
    // The dialog produces the F.1357 file as part of the start; the headless
    // run produces it itself, beside its other outputs.
    bool produceExportFile = true;
};

enum class RunStartResult {
    Started,        // the run holds its employees (or its blank form's page)
    NotStarted,     // a loader or the save failed and has shown its message
    EmptySelection, // "El rango actual no incluye ningún empleado" was shown
    Failed,         // "Error al iniciar el listado." was shown
    Cancelled,      // the user cancelled the F.1357 file; nothing was written
};

// The engine half of "&Aceptar" in certificate mode: stores the choices in
// run.runOptions and company.generalParameters, saves (unless asked not
// to) and reloads the general parameters, loads the liquidation tables,
// selects the run's employees (one page for a blank form) in the order
// and range of the employee lists and, for a previous-year or final run with
// F.1357, produces the whole export file before any page is shown, telling
// exportProgress (when given) of each employee. A failed read of the payroll
// database ends the program through the seam (ProgramEnded).
RunStartResult StartCertificateRun(CompanySession& company, CertificateRun& run, const RunChoices& choices,
                                   ExportProgress* exportProgress = nullptr);

// The months typed in the dialog as the run takes them: the number the text
// begins with, rounded to an integer and kept within 16 bits.
qint16 MonthsFromText(const QString& text);

// The F.1357 sequence as typed, on leaving its field: trimmed, "00" put in front, the last two
// characters kept.
QString PaddedSequence(const QString& text);

// The Jet SQL of the run's employee selection, before dialect translation:
// the condition and tax-withheld filters only (the F.1357 base amount is
// compared by KeepEmployeesAboveBaseAmount). The range and the order are those
// of the employee lists (OrderAndRangeSelection), applied by the program so
// that every engine selects the same employees in the same order.
QString BuildSelectionSql(const GeneralParameters& parameters, const RunOptions& options);

// Keeps the rows of an opened selection that lie in the range of the run
// (by code or by name after sortOrder), in list order. Throws AppError 3022
// naming the code when an employee code appears twice (a payroll table
// without its key would otherwise give two certificates for one person).
void OrderAndRangeSelection(ResultSet& selection, const GeneralParameters& parameters, SortOrder sortOrder);

// The VALORES columns whose sum must exceed the F.1357 base amount for an
// employee to enter an F.1357 run (none without F.1357): VALORES49, 60, 62
// and 81 unless only the previous year is liquidated, VALORES66, 77, 79 and
// 98 in previous-year mode; both with previous year and final liquidation.
using BaseAmountSum = std::array<int, 4>;
QList<BaseAmountSum> BaseAmountSums(const GeneralParameters& parameters, const RunOptions& options);

// Keeps, in their order, the rows of the selection whose every sum of
// BaseAmountSums exceeds baseAmountF1357; a null in a summed column leaves
// the employee out. A summed column that does not hold a number throws
// AppError 13 naming the employee and the column. The comparison is the
// program's, the same on every engine.
void KeepEmployeesAboveBaseAmount(ResultSet& selection, const GeneralParameters& parameters, const RunOptions& options,
                                  const RegionalSettings& regional);

// The employees the dialog offers in its four range lists, each list sorted
// as a Spanish reader expects (app/ListOrder.h).
struct EmployeeList {
    QStringList codes;
    QStringList names;
    bool IsEmpty() const { return codes.isEmpty(); }
};

// The SQL of the dialog's employee list (employees with income tax withheld
// in either fiscal year, or every employee when listAllEmployees is set).
QString BuildEmployeeListSql(const GeneralParameters& parameters);

// Reads that list from the payroll database.
EmployeeList LoadEmployeeList(CompanySession& company);
