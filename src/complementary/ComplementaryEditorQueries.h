#pragma once

#include <QString>

class AppContext;
class ResultSet;
struct GeneralParameters;

// What the complementary-data editor reads besides the DATOSCOM row.

// The employees of the range chosen in the print-range dialog, by code
// (sortOrder 0) or by name (sortOrder 1): EMPLEADO, NOMBRE and NROCUIL. The
// upper bound is completed with "z" (to 7 characters for a code, 30 for a
// name) so that every code or name it begins is included. The range texts
// enter the SQL as quoted literals.
QString EditorEmployeesSql(const GeneralParameters& parameters, int sortOrder);

// Opens that selection on the payroll database for the range of
// context.generalParameters and context.runOptions.sortOrder; true when it
// has employees.
bool OpenEditorEmployees(AppContext& context, ResultSet& employees);

// The employee's other income-tax deductions as the payroll accumulated
// them: VALORES82 in previous-year mode, else VALORES65 (a null is 0).
// Throws AppError 3021 (no current record) when the employee has no VALORES row.
double EmployeeOtherDeductions(AppContext& context, const QString& employeeCode);
