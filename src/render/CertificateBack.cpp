#include "render/CertificateBack.h"

#include "engine/run/AppContext.h"
#include "core/Money.h"
#include "engine/liquidation/ColumnValues.h"
#include "engine/liquidation/ConceptAccumulation.h"
#include "render/DrawingSurface.h"
#include "render/PageFrame.h"
#include "render/PageLayout.h"

namespace {

using F = CertificateFont;

QString ValoresColumn(int number)
{
    return QStringLiteral("VALORES%1").arg(number);
}

// The working values the liquidation starts from (slots 49-65, 83-85 and
// 166-185), so that the accumulator definitions see what they see there.
// The back page only adds the exempt remuneration to the complementary
// data: a null accumulator reads as 0 here instead of failing the page (the
// front page reports it).
WorkingValues ReadCurrentYearWorkingValues(const ResultSet& row, const RegionalSettings& regional)
{
    WorkingValues values{};
    for (int k = 49; k <= 65; ++k)
        values[static_cast<size_t>(k)] = ReadAmountColumnOrZero(row, ValoresColumn(k), regional);
    for (int k = 93; k <= 95; ++k)
        values[static_cast<size_t>(k - 10)] = ReadAmountColumnOrZero(row, ValoresColumn(k), regional);
    for (int k = 101; k <= 120; ++k)
        values[static_cast<size_t>(k + 65)] = ReadAmountColumnOrZero(row, ValoresColumn(k), regional);
    return values;
}

// Rubro 1: remuneration from other employments.
void DrawOtherEmployments(PageLayout& page, const BackPageData& data, bool blank)
{
    const ComplementaryData& c = data.complementary;
    const double net1 = RoundToCents(c.NETO1 - c.NETO3 - c.IMPCM1 - c.IMPDGS1);
    const double net2 = RoundToCents(c.NETO2 - c.NETO4 - c.IMPCM2 - c.IMPDGS2);
    const double netOther =
        RoundToCents(c.NETO1 - c.NETO3 - c.IMPCM1 - c.IMPDGS1 + c.NETO2 - c.NETO4 - c.IMPCM2 - c.IMPDGS2);
    auto amount = [&data](double value) { return FormatCertificateAmount(value, data.regional); };

    page.UseFont(F::T);
    page.Text(24, 24, 5, AlignCentre, QStringLiteral("1"));
    page.Text(35, 24, 116, AlignLeft, QStringLiteral("REMUNERACION OTROS EMPLEOS"));
    page.Text(35, 28, 116, AlignLeft, QStringLiteral("Denominación de la empresa"));
    page.Text(130, 28, 22, AlignCentre, QStringLiteral("Nro.C.U.I.T."));
    page.Text(29, 32, 5, AlignCentre, QStringLiteral("a"));
    if (!blank) {
        page.Text(36, 32, 93, AlignLeft, c.EMPRESA1);
        page.Text(131, 32, 20, AlignLeft, c.CUIT1);
        page.Text(162, 32, 17, AlignRight, amount(net1));
    }
    page.Text(29, 36, 5, AlignCentre, QStringLiteral("b"));
    if (!blank) {
        page.Text(36, 36, 93, AlignLeft, c.EMPRESA2);
        page.Text(131, 36, 20, AlignLeft, c.CUIT2);
        page.Text(162, 36, 17, AlignRight, amount(net2));
    }
    page.Text(35, 40, 116, AlignLeft, QStringLiteral("NETO REMUNERACIONES OTROS EMPLEOS"));
    if (!blank)
        page.Text(162, 40, 17, AlignRight, amount(netOther));

    page.Segment(130, 28, 0, 12);
    page.Fill(152, 24, 32, 4);
    page.Fill(152, 28, 32, 4);
    page.Segment(179, 32, 0, 12);
}

// Rubro 2: other deductions.
void DrawOtherDeductions(PageLayout& page, const BackPageData& data, bool blank)
{
    const ComplementaryData& c = data.complementary;
    const double deductionE = RoundToCents(c.IMPDD1 + c.IMPDD2);
    const double total = RoundToCents(c.IMPOD1 + c.IMPOD2 + c.IMPOD3 + c.GVIAJANTES + c.IMPDD1 + c.IMPDD2);
    auto amount = [&data](double value) { return FormatCertificateAmount(value, data.regional); };

    page.UseFont(F::T);
    page.Text(24, 48, 5, AlignCentre, QStringLiteral("2"));
    page.Text(35, 48, 116, AlignLeft, QStringLiteral("OTRAS DEDUCCIONES"));
    page.Text(35, 52, 116, AlignLeft, QStringLiteral("Concepto"));

    struct Item {
        double y;
        const char* letter;
        QString description;
        double amount;
    };
    const Item items[] = {
        {56, "a", c.OTRASD1, c.IMPOD1},
        {60, "b", c.OTRASD2, c.IMPOD2},
        {64, "c", c.OTRASD3, c.IMPOD3},
        {68, "d", c.PSEGURO, c.GVIAJANTES},
        {72, "e", QStringLiteral("Caja Complementaria / Ropa de Trabajo"), deductionE},
    };
    for (const Item& item : items) {
        page.Text(29, item.y, 5, AlignCentre, QString::fromLatin1(item.letter));
        if (!blank) {
            page.Text(36, item.y, 90, AlignLeft, item.description);
            page.Text(162, item.y, 17, AlignRight, amount(item.amount));
        }
    }
    if (!blank) {
        page.Text(35, 76, 90, AlignLeft, QStringLiteral("TOTAL OTRAS DEDUCCIONES"));
        page.Text(162, 76, 17, AlignRight, amount(total));
    }

    page.Fill(152, 48, 32, 4);
    page.Fill(152, 52, 32, 4);
    page.Segment(179, 52, 0, 28);
}

void DrawHeadAndGrid(PageLayout& page)
{
    page.UseFont(F::p);
    page.Text(24, 20, 5, AlignCentre, QStringLiteral("Rub"));
    page.Text(29, 20, 5, AlignCentre, QStringLiteral("Inc."));
    page.UseFont(F::T);
    page.Text(35, 20, 116, AlignLeft, QStringLiteral("DETERMINACION COMPLEMENTARIA"));
    page.Text(162, 20, 17, AlignCentre, QStringLiteral("IMPORTES"));

    page.Box(24, 20, 160, 4);
    page.Box(29, 20, 5, 4);
    page.Segment(152, 20, 0, 4);

    page.Box(24, 24, 5, 56);
    page.Box(29, 24, 5, 56);
    for (int i = 1; i <= 14; ++i)
        page.Segment(34, 24 + 4 * i, 150, 0);
    page.Segment(152, 24, 0, 56);
    page.Segment(184, 24, 0, 56);
}

void DrawRemarks(PageLayout& page, const BackPageData& data, bool blank)
{
    page.UseFont(F::T);
    page.Text(25, 90, 158, AlignLeft, QStringLiteral("Observaciones:"));
    page.Box(24, 90, 160, 12);
    if (blank)
        return;
    if (RoundToCents(data.exemptRemuneration) != 0) {
        page.Text(25, 93, 158, AlignLeft, QStringLiteral("Remuneraciones Exentas: "));
        page.Text(60, 93, 17, AlignLeft, FormatCertificateAmount(data.exemptRemuneration, data.regional));
    }
    if (!data.remarks.trimmed().isEmpty())
        page.Text(25, 96, 158, AlignLeft, data.remarks);
}

} // namespace

double ReadExemptRemuneration(AppContext& context)
{
    const ResultSet& row = context.employeeSelection;
    if (context.generalParameters.previousYearMode != kFalse)
        return ReadAmountColumnOrZero(row, ValoresColumn(98), context.regional);
    if (!context.runOptions.includeCurrentLiquidation)
        return ReadAmountColumnOrZero(row, ValoresColumn(95), context.regional);

    WorkingValues values = ReadCurrentYearWorkingValues(row, context.regional);
    ConceptArrays concepts;
    concepts.Clear();
    QString code = row.Text(QStringLiteral("EMPLEADO"));
    ReadLiquidationConcepts(context, code, concepts);
    if (!code.trimmed().isEmpty()) {
        AccumulateLiquidation(context, concepts.conceptAmount, values);
        ApplyAccumulatorDefinitions(context, QStringLiteral("GC"), concepts.conceptAmount, values);
    }
    return values[85];
}

void DrawF649Back(DrawingSurface& surface, double scale, double zoom, const BackPageData& data, bool blank)
{
    PageLayout page(surface, scale, zoom);
    DrawOtherEmployments(page, data, blank);
    DrawOtherDeductions(page, data, blank);
    DrawHeadAndGrid(page);
    DrawRemarks(page, data, blank);
}

qint16 DispF649Rev(AppContext& context, PageTargets& targets, qint16 vToPrinter, int N, double Zoom, qint16 Blank)
{
    const bool blank = Blank != 0;
    return RunPageOperation(context, targets, vToPrinter, N, PageSide::Back,
                            [&context, N, Zoom, blank](DrawingSurface& surface, double scale) {
                                BackPageData data;
                                if (!blank) {
                                    ResultSet& selection = context.employeeSelection;
                                    selection.MoveTo(N);
                                    const QString employeeCode = selection.Text(QStringLiteral("EMPLEADO"));
                                    data.complementary =
                                        ReadComplementaryData(context, employeeCode, CurrentFiscalYearKey(context));
                                    data.exemptRemuneration = ReadExemptRemuneration(context);
                                }
                                data.remarks = context.generalParameters.remarks;
                                data.regional = context.regional;
                                DrawF649Back(surface, scale, Zoom, data, blank);
                            });
}
