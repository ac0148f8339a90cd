#pragma once

#include "core/Configuration.h"
#include "engine/complementary/ComplementaryData.h"
#include "render/PageTargets.h"

class RunContext;
class DrawingSurface;

// What the back page of the F.649 certificate prints besides its captions.
struct BackPageData {
    ComplementaryData complementary; // the employee's DATOSCOM row (empty when none)
    double exemptRemuneration = 0;   // of the same employee
    QString remarks;                 // of the general parameters
    RegionalSettings regional;
};

// Draws the back page on a prepared surface: the other employments, the
// other deductions and the remarks box. A blank form draws captions, lines
// and boxes only.
void DrawF649Back(DrawingSurface& surface, double scale, double zoom, const BackPageData& data, bool blank);

// The exempt remuneration of the employee on the selection's current row as
// the liquidation takes it: VALORES98 in previous-year mode, else VALORES95
// with the payroll liquidation in progress added when the run includes it.
// A null accumulator reads as 0.
double ReadExemptRemuneration(RunContext& context);

// The back page of the certificate of employee N on the destination
// vToPrinter: unless Blank (-1), the employee's complementary data are read
// first. Returns 0 or the failure number, after reporting it.
qint16 DispF649Rev(RunContext& context, PageTargets& targets, qint16 vToPrinter, int N, double Zoom, qint16 Blank);
