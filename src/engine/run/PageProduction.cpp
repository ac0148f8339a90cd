#include "engine/run/PageProduction.h"

#include "engine/liquidation/PrintableAmounts.h"
#include "engine/run/AppContext.h"
#include "engine/run/F1357Export.h"

#include <utility>

namespace {

// The back page of page n on its own: the complementary data and the exempt
// remuneration.
PageContent ProduceBackOnly(AppContext& context, int page)
{
    PageContent content;
    if (context.runOptions.blankForm)
        return content;
    ResultSet& selection = context.employeeSelection;
    selection.MoveTo(page);
    const QString employeeCode = selection.Text(QStringLiteral("EMPLEADO"));
    content.complementary = ReadComplementaryData(context, employeeCode, CurrentFiscalYearKey(context));
    content.exemptRemuneration = ReadExemptRemuneration(context, page);
    return content;
}

} // namespace

PageContent ProducePage(AppContext& context, int page)
{
    PageContent content;
    if (context.runOptions.blankForm)
        return content;
    content.liquidation = LiquidateEmployee(context, page, &content.complementary);
    ApplyExportAdjustment(content.liquidation, RunExportSet(context.generalParameters, context.runOptions));
    CheckPrintableAmounts(content.liquidation);
    content.exemptRemuneration = content.liquidation.exemptRemuneration;
    return content;
}

PageContent PageProducer::ProduceFront(int page)
{
    frontPage_ = 0;
    frontContent_ = ProducePage(context_, page);
    frontPage_ = page;
    return frontContent_;
}

PageContent PageProducer::ProduceBack(int page)
{
    const bool ownFront = frontPage_ != 0 && frontPage_ == page;
    frontPage_ = 0;
    PageContent content = ownFront ? std::move(frontContent_) : ProduceBackOnly(context_, page);
    frontContent_ = PageContent{};
    return content;
}
