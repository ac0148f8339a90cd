#pragma once

#include <QString>
#include <QStringList>

class AppContext;
struct EmployeeLiquidation;
struct GeneralParameters;
struct RunOptions;

// The import file of the F.1357 form: a header record, then five records per
// employee, written while the employees' pages are produced.

// Name of the file in the data directory: "F1357.<CUIT>.<period>0000.<seq>.TXT",
// or "F<CUIT>.TXT" for the installation DERV.
QString ExportFileName(const GeneralParameters& parameters, const RunOptions& options);

// Creates the file anew (an existing one is replaced) and sets the markers:
// open, no header written, no page written. Throws AppError when the file
// cannot be created; the run then does not start.
void OpenExportFile(AppContext& context);

// Writes the header when none has been written yet and the employee's five
// records when the page lies beyond the last one written; previous-year runs
// write the annual header and sets, final runs the final ones. Before record
// 04 the remainder of the other deductions may change IMPOD2 of the
// liquidation, which the page then shows. Every record is flushed as soon as
// it is written; a failure throws AppError and what was written stays.
void WriteExportRecords(AppContext& context, int page, EmployeeLiquidation& liquidation);

// Closes the file when it is open and clears the open marker.
void CloseExportFile(AppContext& context);

// The records themselves, without line ends.
QString ExportHeaderRecord(const GeneralParameters& parameters, const RunOptions& options, bool annual);
// Records 02 to 06 of an employee; applies the remainder of the other
// deductions to IMPOD2 before record 04 is built.
QStringList ExportEmployeeRecords(const GeneralParameters& parameters, const RunOptions& options,
                                  EmployeeLiquidation& liquidation, bool annual);
