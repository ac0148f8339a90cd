/*
 * Draws the back page's two complementary sections and the remarks box, then the shared table head
 * and grid, at millimetre positions through PageLayout. Each section always draws its captions and
 * letters, and draws names and amounts only when the form is not blank. Amounts go through
 * FormatCertificateAmount with the regional settings, and every sum is rounded to cents before it
 * is formatted.
 */
#include "render/CertificateBack.h"

#include "core/Money.h"
#include "engine/parameters/TaxTables.h"
#include "render/DrawingSurface.h"
#include "render/PageLayout.h"
#include "render/TableGrid.h"

namespace {

using Font = CertificateFont;

// Rubro 1: remuneration from other employments.
void DrawOtherEmployments(PageLayout& page, const ComplementaryData& c, const RegionalSettings& regional, bool blank)
{
    // Each other employer's net is its gross less its pension, health insurance and union fees,
    // rounded to cents.
    const double net1 = RoundToCents(c.otherEmployer1Gross - c.otherEmployer1PensionContributions
                                     - c.otherEmployer1HealthInsurance - c.otherEmployer1UnionFees);
    const double net2 = RoundToCents(c.otherEmployer2Gross - c.otherEmployer2PensionContributions
                                     - c.otherEmployer2HealthInsurance - c.otherEmployer2UnionFees);
    // The total is rounded once over all eight fields rather than built from net1 and net2, so it
    // can differ by a cent from the sum of the two printed lines.
    const double netOther =
        RoundToCents(c.otherEmployer1Gross - c.otherEmployer1PensionContributions - c.otherEmployer1HealthInsurance
                     - c.otherEmployer1UnionFees + c.otherEmployer2Gross - c.otherEmployer2PensionContributions
                     - c.otherEmployer2HealthInsurance - c.otherEmployer2UnionFees);
    // Captures the regional settings so that every amount in the section is formatted the same
    // way.
    auto amount = [&regional](double value) { return FormatCertificateAmount(value, regional); };

    page.UseFont(Font::Regular8);
    page.Text(24, 24, 5, HorizontalAlignment::Centre, QStringLiteral("1"));
    page.Text(35, 24, 116, HorizontalAlignment::Left, QStringLiteral("REMUNERACION OTROS EMPLEOS"));
    page.Text(35, 28, 116, HorizontalAlignment::Left, QStringLiteral("Denominación de la empresa"));
    page.Text(130, 28, 22, HorizontalAlignment::Centre, QStringLiteral("Nro.C.U.I.T."));
    page.Text(29, 32, 5, HorizontalAlignment::Centre, QStringLiteral("a"));
    if (!blank) {
        page.Text(36, 32, 93, HorizontalAlignment::Left, c.otherEmployer1Name);
        page.Text(131, 32, 20, HorizontalAlignment::Left, c.otherEmployer1Cuit);
        page.Text(162, 32, 17, HorizontalAlignment::Right, amount(net1));
    }
    page.Text(29, 36, 5, HorizontalAlignment::Centre, QStringLiteral("b"));
    if (!blank) {
        page.Text(36, 36, 93, HorizontalAlignment::Left, c.otherEmployer2Name);
        page.Text(131, 36, 20, HorizontalAlignment::Left, c.otherEmployer2Cuit);
        page.Text(162, 36, 17, HorizontalAlignment::Right, amount(net2));
    }
    page.Text(35, 40, 116, HorizontalAlignment::Left, QStringLiteral("NETO REMUNERACIONES OTROS EMPLEOS"));
    if (!blank)
        page.Text(162, 40, 17, HorizontalAlignment::Right, amount(netOther));

    // The vertical at x 130 separates the name and CUIT columns over the three data lines; the two
    // fills shade the amount column beside the heading and caption lines.
    page.Segment(130, 28, 0, 12);
    page.Fill(152, 24, 32, 4);
    page.Fill(152, 28, 32, 4);
    page.Segment(179, 32, 0, 12);
}

// Rubro 2: other deductions.
void DrawOtherDeductions(PageLayout& page, const ComplementaryData& c, const RegionalSettings& regional, bool blank)
{
    // Line e joins the pension fund contributions and the work clothing, which the form prints as
    // a single concept.
    const double deductionE = RoundToCents(c.pensionFundContributions + c.workClothing);
    // The total adds the six raw fields and rounds once, rather than adding the five printed
    // lines.
    const double total = RoundToCents(c.mandatoryDeductions + c.unionDues + c.mutualGuaranteeContributions
                                      + c.travelExpenses + c.pensionFundContributions + c.workClothing);
    auto amount = [&regional](double value) { return FormatCertificateAmount(value, regional); };

    page.UseFont(Font::Regular8);
    page.Text(24, 48, 5, HorizontalAlignment::Centre, QStringLiteral("2"));
    page.Text(35, 48, 116, HorizontalAlignment::Left, QStringLiteral("OTRAS DEDUCCIONES"));
    page.Text(35, 52, 116, HorizontalAlignment::Left, QStringLiteral("Concepto"));

    // One lettered line: its y, letter, concept text and amount; lines a to d take their concept
    // text from the complementary data.
    struct Item {
        double y;
        const char* letter;
        QString description;
        double amount;
    };
    const Item items[] = {
        {56, "a", c.mandatoryDeductionsConcept, c.mandatoryDeductions},
        {60, "b", c.unionDuesConcept, c.unionDues},
        {64, "c", c.mutualGuaranteeConcept, c.mutualGuaranteeContributions},
        {68, "d", c.travelExpensesConcept, c.travelExpenses},
        {72, "e", QStringLiteral("Caja Complementaria / Ropa de Trabajo"), deductionE},
    };
    for (const Item& item : items) {
        page.Text(29, item.y, 5, HorizontalAlignment::Centre, QString::fromLatin1(item.letter));
        if (!blank) {
            page.Text(36, item.y, 90, HorizontalAlignment::Left, item.description);
            page.Text(162, item.y, 17, HorizontalAlignment::Right, amount(item.amount));
        }
    }
    // Unlike the lettered lines, the total's caption is also left off a blank form.
    if (!blank) {
        page.Text(35, 76, 90, HorizontalAlignment::Left, QStringLiteral("TOTAL OTRAS DEDUCCIONES"));
        page.Text(162, 76, 17, HorizontalAlignment::Right, amount(total));
    }

    // Shades the amount cells of the heading and caption rows and rules the right edge of the
    // amount column down to y 80.
    page.Fill(152, 48, 32, 4);
    page.Fill(152, 52, 32, 4);
    page.Segment(179, 52, 0, 28);
}

void DrawRemarks(PageLayout& page, double exemptRemuneration, const CertificateSettings& settings, bool blank)
{
    page.UseFont(Font::Regular8);
    page.Text(25, 90, 158, HorizontalAlignment::Left, QStringLiteral("Observaciones:"));
    page.Box(24, 90, 160, 12);
    if (blank)
        return;
    // Compared after rounding, so an exempt amount that rounds to zero cents prints no line.
    if (RoundToCents(exemptRemuneration) != 0) {
        page.Text(25, 93, 158, HorizontalAlignment::Left, QStringLiteral("Remuneraciones Exentas: "));
        page.Text(60, 93, 17, HorizontalAlignment::Left,
                  FormatCertificateAmount(exemptRemuneration, settings.regional));
    }
    const QString& remarks = settings.general.remarks;
    // Remarks made only of whitespace are skipped; other remarks print untrimmed at y 96.
    if (!remarks.trimmed().isEmpty())
        page.Text(25, 96, 158, HorizontalAlignment::Left, remarks);
}

} // namespace

// Sections are drawn top to bottom; the table head and grid start at y 20, and the remarks box
// sits below them at y 90.
void DrawCertificateBack(DrawingSurface& surface, double scale, double zoom, const PageContent& content,
                         const CertificateSettings& settings, bool blank)
{
    PageLayout page(surface, scale, zoom);
    DrawOtherEmployments(page, content.complementary, settings.regional, blank);
    DrawOtherDeductions(page, content.complementary, settings.regional, blank);
    DrawTableHeadTexts(page, 20, QStringLiteral("DETERMINACION COMPLEMENTARIA"));
    DrawTableGrid(page, 20, 14, NarrowColumnRule::Unruled);
    DrawRemarks(page, content.exemptRemuneration, settings, blank);
}
