#pragma once

#include "engine/liquidation/EmployeeLiquidation.h"

class CertificateRun;
class CompanySession;

// What the front page of page n shows: the liquidation of the n-th employee
// of the run's selection, with IMPOD2 as the run's F.1357 file carries it
// when the run writes one, so that every drawing, the file and the JSON
// agree. The preview, the printer, the PDF and the JSON dump all take their
// figures from here; it writes nothing. A blank form computes nothing and
// gives an empty liquidation. Failures of the page pass to the caller as
// AppError (a failed read of the payroll database ends the program through
// the seam: ProgramEnded).
EmployeeLiquidation ProducePage(CompanySession& company, CertificateRun& run, int page);
