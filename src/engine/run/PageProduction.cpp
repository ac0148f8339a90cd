#include "engine/run/PageProduction.h"

#include "engine/liquidation/PrintableAmounts.h"
#include "engine/parameters/CompanySession.h"
#include "engine/run/CertificateRun.h"
#include "engine/run/F1357Export.h"

#include <utility>

namespace {

// The back page of page n on its own: the complementary data and the exempt
// remuneration.
PageContent ProduceBackOnly(CompanySession& company, CertificateRun& run, int page)
{
    PageContent content;
    if (run.runOptions.blankForm)
        return content;
    const ResultRow& employee = run.EmployeeOfPage(page).payroll;
    const QString employeeCode = employee.Text(QStringLiteral("EMPLEADO"));
    content.complementary = ReadComplementaryData(company, employeeCode, CurrentFiscalYearKey(company));
    content.exemptRemuneration = ReadExemptRemuneration(company, run.runOptions, employee);
    return content;
}

} // namespace

PageContent ProducePage(CompanySession& company, CertificateRun& run, int page)
{
    PageContent content;
    if (run.runOptions.blankForm)
        return content;
    // A run over many pages gathers what their data warn about instead of
    // stopping at a box on every affected page.
    const bool gathering = run.pageWarnings.Gathering();
    content.liquidation =
        LiquidateEmployee(company, run.runOptions, run.EmployeeOfPage(page).payroll, &content.complementary,
                          gathering ? FamilyChargesNotice::Keep : FamilyChargesNotice::Show);
    if (gathering)
        run.pageWarnings.Note(page, content.liquidation);
    // The amounts as stored are checked before the union-fee adjustment
    // works on them: an IMPOD2 beyond the form would otherwise be cancelled
    // by the remainder it produces and leave a rounding residue that passes.
    CheckPrintableAmounts(content.liquidation);
    ApplyExportAdjustment(content.liquidation, RunExportSet(company.generalParameters, run.runOptions));
    CheckPrintableAmounts(content.liquidation);
    content.exemptRemuneration = content.liquidation.exemptRemuneration;
    return content;
}

PageContent PageProducer::ProduceFront(int page)
{
    frontPage_ = 0;
    frontContent_ = ProducePage(company_, run_, page);
    frontPage_ = page;
    return frontContent_;
}

PageContent PageProducer::ProduceBack(int page)
{
    const bool ownFront = frontPage_ != 0 && frontPage_ == page;
    frontPage_ = 0;
    PageContent content = ownFront ? std::move(frontContent_) : ProduceBackOnly(company_, run_, page);
    frontContent_ = PageContent{};
    return content;
}
