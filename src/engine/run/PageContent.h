#pragma once

#include "engine/complementary/ComplementaryData.h"
#include "engine/liquidation/EmployeeLiquidation.h"

// What one page of the certificate shows of its employee, as the engine
// produced it: the drawing prints it as it is and computes nothing. A blank
// form shows none of it.
struct PageContent {
    // The front page: the liquidation, with IMPOD2 as the run's F.1357 file
    // carries it. Empty when only the back page was produced.
    EmployeeLiquidation liquidation;
    // The back page: the employee's DATOSCOM row as read (empty texts and
    // zero amounts when there is none) and the remark's exempt remuneration.
    ComplementaryData complementary;
    double exemptRemuneration = 0;
};
