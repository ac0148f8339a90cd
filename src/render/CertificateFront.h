#pragma once

#include "core/Configuration.h"
#include "engine/liquidation/EmployeeLiquidation.h"
#include "engine/parameters/GeneralParameters.h"
#include "render/PageTargets.h"

class RunContext;
class DrawingSurface;

// What the front page of the F.649 certificate prints besides its captions.
struct FrontPageData {
    EmployeeLiquidation liquidation;
    GeneralParameters general;
    bool finalLiquidation = false;
    RegionalSettings regional;
};

// The text of the liquidation table's title band (region 8), before the
// strike-through of "ANUAL" or "FINAL".
QString FrontPageTitle(const GeneralParameters& general, bool blank);

// The caption of the balance line with its label.
QString BalanceCaption(const EmployeeLiquidation& liquidation, bool blank);

// Draws the front page on a prepared surface: identification, beneficiary,
// withholding agent, the liquidation table, the closing lines and the
// table's title and grid. A blank form draws captions, lines and boxes only.
void DrawF649Front(DrawingSurface& surface, double scale, double zoom, const FrontPageData& data, bool blank);

// The front page of the certificate of employee N (1-based position in the
// run's selection) on the destination vToPrinter: unless Blank (-1), the
// page is produced first (the liquidation and, when the run writes it, the
// employee's F.1357 records). Returns 0 or the failure number, after
// reporting it.
qint16 DispF649Anv(RunContext& context, PageTargets& targets, qint16 vToPrinter, int N, double Zoom, qint16 Blank);
