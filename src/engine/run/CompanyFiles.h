#pragma once

#include "core/OutputFile.h"

#include <QList>

class CompanySession;

// The company's own files, which no output of the programs may replace:
// the payroll database when it is a file, TABLAS.MDB, QorvBase.ini and
// Qorv.log of the data directory.
QList<NamedPath> CompanyOwnFiles(const CompanySession& company);
