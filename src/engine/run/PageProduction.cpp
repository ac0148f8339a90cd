#include "engine/run/PageProduction.h"

#include "engine/parameters/CompanySession.h"
#include "engine/run/CertificateRun.h"
#include "engine/liquidation/PrintableAmounts.h"
#include "engine/run/F1357Export.h"

EmployeeLiquidation ProducePage(CompanySession& company, CertificateRun& run, int page)
{
    if (run.runOptions.blankForm)
        return {};
    EmployeeLiquidation liquidation = LiquidateEmployee(company, run.runOptions, run.employeeSelection, run.pageReads, page);
    ApplyExportAdjustment(liquidation, RunExportSet(company.generalParameters, run.runOptions));
    CheckPrintableAmounts(liquidation);
    return liquidation;
}
