#pragma once

#include "liquidation/EmployeeLiquidation.h"

class AppContext;

// What the front page of page n computes before it draws: the liquidation of
// the n-th employee of the run's selection and, when the run writes the
// F.1357 file, that employee's records (which may change IMPOD2). The
// preview, the printer, the PDF and the JSON dump all produce their pages
// through here. A blank form computes nothing and gives an empty liquidation.
// Failures of the page pass to the caller as AppError (a failed read of the
// payroll database ends the program through the seam: ProgramEnded).
EmployeeLiquidation ProducePage(AppContext& context, int page);
