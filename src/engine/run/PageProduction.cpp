#include "engine/run/PageProduction.h"

#include "engine/run/AppContext.h"
#include "engine/liquidation/PrintableAmounts.h"
#include "engine/run/F1357Export.h"

EmployeeLiquidation ProducePage(AppContext& context, int page)
{
    if (context.runOptions.blankForm)
        return {};
    EmployeeLiquidation liquidation = LiquidateEmployee(context, page);
    ApplyExportAdjustment(liquidation, RunExportSet(context.generalParameters, context.runOptions));
    CheckPrintableAmounts(liquidation);
    return liquidation;
}
