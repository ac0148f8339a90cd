#pragma once

#include <QString>
#include <QStringList>

#include "data/Connection.h"

// The DDL of the payroll tables (EMPLEADO, VALORES with VALORES1-VALORES120,
// LIQUIDAC, LIQUIDAP, DATOSCOM) and of the parameter table TABLASS, for each
// engine the program runs on. The payroll system owns these tables; the
// demo company and the tests create them with the same shapes.
QStringList PayrollSchemaStatements(DatabaseKind kind);
QStringList TablesSchemaStatements(DatabaseKind kind);
