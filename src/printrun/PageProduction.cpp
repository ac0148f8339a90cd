#include "printrun/PageProduction.h"

#include "app/AppContext.h"
#include "liquidation/PrintableAmounts.h"
#include "printrun/F1357Export.h"

EmployeeLiquidation ProducePage(AppContext& context, int page)
{
    if (context.runOptions.blankForm)
        return {};
    EmployeeLiquidation liquidation = LiquidateEmployee(context, page);
    CheckPrintableAmounts(liquidation);
    if (context.runOptions.exportF1357)
        WriteExportRecords(context, page, liquidation);
    if (context.onPageProduced)
        context.onPageProduced(page, liquidation);
    return liquidation;
}
