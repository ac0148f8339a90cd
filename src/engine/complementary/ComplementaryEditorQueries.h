#pragma once

#include "core/ListOrder.h"

#include <QString>

class CompanySession;
class ResultSet;
struct RunOptions;
struct GeneralParameters;

// What the complementary-data editor reads besides the DATOSCOM row.

// Every employee, by code or by name: EMPLEADO, NOMBRE and NROCUIL.
QString EditorEmployeesSql(SortOrder sortOrder);

// Opens that selection on the payroll database and keeps the employees of
// the range of company.generalParameters, in the order of the print-range
// dialog's lists (app/ListOrder.h; a range ending at LOPEZ holds every name
// that begins with LOPEZ); true when it has employees.
bool OpenEditorEmployees(CompanySession& company, const RunOptions& options, ResultSet& employees);

// The employee's other income-tax deductions as the payroll accumulated
// them: VALORES82 in previous-year mode, else VALORES65 (a null is 0).
// Throws AppError 3021 (no current record) when the employee has no VALORES row.
double EmployeeOtherDeductions(CompanySession& company, const QString& employeeCode);
