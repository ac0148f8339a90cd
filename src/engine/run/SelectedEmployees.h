#pragma once

#include "data/ResultRow.h"

#include <QList>
#include <QString>

class ResultSet;

// An employee of the run as its pages and their files name him: the payroll's
// code, CUIL and name, trimmed, and his payroll row (EMPLEADO with its
// VALORES), which the liquidation reads.
struct SelectedEmployee {
    QString code;
    QString cuil;
    QString name;
    ResultRow payroll{};
};

// The employees of an opened selection, in its order (the CUIL empty when
// the selection does not carry it).
QList<SelectedEmployee> SelectedEmployeesOf(const ResultSet& selection);
