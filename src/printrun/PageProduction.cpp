/*
 * Liquidates the page's employee, applies the run's export adjustment, then checks the printable
 * amounts, so the check sees any values the adjustment changed.
 */
#include "printrun/PageProduction.h"

#include "app/AppContext.h"
#include "liquidation/PrintableAmounts.h"
#include "printrun/F1357Export.h"

EmployeeLiquidation ProducePage(AppContext& context, int page)
{
    if (context.runOptions.blankForm)
        return {};
    EmployeeLiquidation liquidation = LiquidateEmployee(context, page);
    ApplyExportAdjustment(liquidation, RunExportSet(context.generalParameters, context.runOptions));
    CheckPrintableAmounts(liquidation);
    return liquidation;
}
