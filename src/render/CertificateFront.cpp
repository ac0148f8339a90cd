/*
 * Draws the front page of the certificate in millimetre positions on one PageLayout: the
 * identification box, an empty box, the beneficiary, the title band, the withholding agent, the
 * liquidation table and the closing lines, and last the table title with its strike-out and grid.
 * LiquidationTableRows lists every table row with its y, labels and amount. DrawLiquidationTable
 * walks that list and inserts the family charges at the 'Cargas de Familia' row. A blank form
 * keeps the captions, lines, boxes and shading but draws no employee or employer data.
 */
#include "render/CertificateFront.h"

#include "core/Money.h"
#include "engine/parameters/TaxTables.h"
#include "render/DrawingSurface.h"
#include "render/PageLayout.h"
#include "render/TableGrid.h"

#include <cmath>
#include <vector>

namespace {

using Font = CertificateFont;

// Region 1: the form's identification box.
void DrawIdentification(PageLayout& page)
{
    // Frames the 32 by 30 box at x 24 and divides it at y 28 and 42 into the AFIP title, the tax
    // name and the sworn-statement rows.
    page.Segment(24, 20, 32, 0);
    page.Segment(56, 20, 0, 30);
    page.Segment(24, 50, 32, 0);
    page.Segment(24, 20, 0, 30);
    page.Segment(24, 28, 32, 0);
    page.Segment(24, 42, 32, 0);

    page.UseFont(Font::Title18Black);
    page.Text(24, 20, 32, HorizontalAlignment::Centre, QStringLiteral("AFIP"));
    page.UseFont(Font::Bold6);
    // Each call starts at the y the previous one returned, so the five lines stack downward from y
    // 29.
    double y = page.Text(24, 29, 32, HorizontalAlignment::Centre, QStringLiteral("IMPUESTO A LAS"));
    y = page.Text(24, y, 32, HorizontalAlignment::Centre, QStringLiteral("GANANCIAS"));
    y = page.Text(24, y, 32, HorizontalAlignment::Centre, QStringLiteral("REGIMEN DE"));
    y = page.Text(24, y, 32, HorizontalAlignment::Centre, QStringLiteral("RETENCION"));
    page.UseFont(Font::Regular6);
    page.Text(24, y, 32, HorizontalAlignment::Centre, QStringLiteral("Sueldos, etc."));
    page.Text(24, 43, 32, HorizontalAlignment::Centre, QStringLiteral("DECLARACION JURADA"));
    page.Text(24, 46, 32, HorizontalAlignment::Centre, QStringLiteral("En pesos con centavos"));
}

// Region 3: the beneficiary.
void DrawBeneficiary(PageLayout& page, const EmployeeLiquidation& liquidation, const CertificateSettings& settings,
                     bool blank)
{
    // Six rules 6 mm apart, from y 20 to 50, make five rows between the verticals at x 92 and 184.
    for (double y : {20, 26, 32, 38, 44, 50})
        page.Segment(92, y, 92, 0);
    page.Segment(92, 20, 0, 30);
    page.Segment(184, 20, 0, 30);
    // Each pair is an x and a row top, and every divider is one row high; x 102 and 112 at row 20,
    // for example, split off the period's value cell.
    const double dividers[][2] = {{102, 20}, {112, 20}, {142, 26}, {154, 38}, {166, 38}, {174, 38}, {172, 44}};
    for (const auto& divider : dividers)
        page.Segment(divider[0], divider[1], 0, 6);

    // Draws a value in its own font and does nothing on a blank form.
    auto value = [&page, blank](Font font, double x, double y, double width, const QString& text) {
        if (blank)
            return;
        page.UseFont(font);
        page.Text(x, y, width, HorizontalAlignment::Left, text);
    };

    page.UseFont(Font::Bold7);
    page.Text(92, 22, 10, HorizontalAlignment::Centre, QStringLiteral("Período"));
    if (!blank) {
        page.UseFont(Font::Bold8);
        // The period comes from the general parameters and is printed as a plain number centred in
        // its 10 mm cell.
        page.Text(102, 22, 10, HorizontalAlignment::Centre, QString::number(settings.general.fiscalPeriod));
    }
    page.UseFont(Font::Bold6);
    page.Text(93, 26, 50, HorizontalAlignment::Left, QStringLiteral("Legajo:"));
    value(Font::Bold8, 103, 28, 38, liquidation.employeeCode.trimmed());
    // Each caption sets Bold6 again because the value drawn before it leaves its own font set.
    page.UseFont(Font::Bold6);
    page.Text(143, 26, 42, HorizontalAlignment::Left, QStringLiteral("C.U.I.L.:"));
    value(Font::Bold8, 153, 28, 38, liquidation.cuil);
    page.UseFont(Font::Bold6);
    page.Text(93, 32, 90, HorizontalAlignment::Left, QStringLiteral("Apellido y Nombre del Beneficiario:"));
    value(Font::Bold8, 94, 34, 86, liquidation.employeeName);
    page.UseFont(Font::Bold6);
    page.Text(93, 38, 60, HorizontalAlignment::Left, QStringLiteral("Domicilio:"));
    value(Font::Regular8, 94, 40, 56, liquidation.street);
    page.UseFont(Font::Bold6);
    page.Text(155, 38, 10, HorizontalAlignment::Left, QStringLiteral("Número:"));
    value(Font::Regular8, 155, 40, 10, liquidation.streetNumber);
    page.UseFont(Font::Bold6);
    page.Text(167, 38, 8, HorizontalAlignment::Left, QStringLiteral("Piso:"));
    value(Font::Regular8, 167, 40, 8, liquidation.floor);
    page.UseFont(Font::Bold6);
    page.Text(175, 38, 8, HorizontalAlignment::Left, QStringLiteral("Dpto:"));
    value(Font::Regular8, 175, 40, 8, liquidation.apartment);
    page.UseFont(Font::Bold6);
    page.Text(93, 44, 48, HorizontalAlignment::Left, QStringLiteral("Localidad:"));
    value(Font::Regular8, 94, 46, 48, liquidation.locality);
    page.UseFont(Font::Bold6);
    page.Text(142, 44, 28, HorizontalAlignment::Left, QStringLiteral("Provincia:"));
    value(Font::Regular8, 143, 46, 29, liquidation.provinceName);
    page.UseFont(Font::Bold6);
    page.Text(173, 44, 10, HorizontalAlignment::Left, QStringLiteral("C.Postal:"));
    value(Font::Regular8, 173, 46, 10, liquidation.postalCode);
}

// Region 4: the title band.
void DrawTitleBand(PageLayout& page)
{
    page.UseFont(Font::Bold8);
    // The title measures 132.65 mm in Arial Bold 8 points: its box runs to
    // the band's right edge instead of ending at x 169, or the last letter of
    // "DEPENDENCIA" would be cut.
    page.Text(37, 55, 146, HorizontalAlignment::Left,
              QStringLiteral("LIQUIDACION DE IMPUESTO A LAS GANANCIAS - 4ta. CATEGORIA RELACION DE DEPENDENCIA"));
    // Frames the band from x 24 to 184, between y 52 and 60.
    page.Segment(24, 52, 160, 0);
    page.Segment(24, 52, 0, 8);
    page.Segment(24, 60, 160, 0);
    page.Segment(184, 52, 0, 8);
}

// Region 5: the withholding agent.
void DrawWithholdingAgent(PageLayout& page, const GeneralParameters& general, bool blank)
{
    page.UseFont(Font::Bold6);
    page.Text(24, 62, 160, HorizontalAlignment::Centre, QStringLiteral("DATOS DEL AGENTE DE RETENCION"));
    page.UseFont(Font::Regular8);
    page.Text(25, 65, 78, HorizontalAlignment::Left, QStringLiteral("Apellido y Nombre o Razón Social"));
    // The name, CUIT and tax office are drawn trimmed, and only on a filled form.
    if (!blank) {
        page.UseFont(Font::Bold8);
        page.Text(29, 70, 74, HorizontalAlignment::Left, general.employerName.trimmed());
    }
    page.UseFont(Font::Bold6);
    page.Text(105, 65, 58, HorizontalAlignment::Left, QStringLiteral("C.U.I.T.:"));
    if (!blank) {
        page.UseFont(Font::Bold8);
        page.Text(109, 67, 54, HorizontalAlignment::Left, general.employerCuit.trimmed());
    }
    page.UseFont(Font::Bold6);
    page.Text(105, 70, 48, HorizontalAlignment::Left, QStringLiteral("Dependencia en la que se haya inscripto"));
    if (!blank) {
        page.UseFont(Font::Bold8);
        page.Text(109, 72, 44, HorizontalAlignment::Left, general.taxOffice.trimmed());
    }

    // Outer box from y 62 to 75, the rule under the heading at 65, the vertical at x 104 that
    // splits the name from the CUIT, and the right half's rule at 70 between the CUIT and the tax
    // office.
    page.Segment(24, 62, 160, 0);
    page.Segment(24, 62, 0, 13);
    page.Segment(24, 75, 160, 0);
    page.Segment(184, 62, 0, 13);
    page.Segment(24, 65, 160, 0);
    page.Segment(104, 65, 0, 10);
    page.Segment(104, 70, 80, 0);
}

// One row of the liquidation table.
struct TableRow {
    // Top of the row in millimetres.
    double y;
    // An empty string means no rubro number; the drawing loop tests the first character.
    const char* rubro;
    const char* item;
    QString caption;
    // FilledCell rows carry no amount; DrawLiquidationTable shades their amount cell instead.
    enum Kind { Amount, FilledCell } kind = Amount;
    double amount = 0;
};

// data table: the rows of rubros 1 to 7 as the form prints them, top to bottom
std::vector<TableRow> LiquidationTableRows(const EmployeeLiquidation& liquidation, bool blank)
{
    // A line that combines fields prints the combination rounded to cents.
    auto sum = [](double value) { return RoundToCents(value); };
    // Section heading rows and 'Cargas de Familia' print only a caption.
    const TableRow::Kind cell = TableRow::FilledCell;
    // Rows are 4 mm apart from y 85 to 233, except for the gap after 197 that the three
    // family-charge lines fill. Own contributions subtract the other employers' parts, which have
    // rows of their own: with retirement contributions of 1000 and other employers' 200 and 50, y
    // 113 shows 750 and y 125 shows 250. Health insurance likewise leaves out the medical
    // insurance and fees shown at 137 and 161. Row 7 passes the amount due to the authority less
    // the amount due to the employee, so it is negative when the employee is owed.
    return {
        {85, "1", "", QStringLiteral("IMPORTE BRUTO DE LAS GANANCIAS"), cell},
        {89, "", "a", QStringLiteral("Remuneración Bruta Gravada"), TableRow::Amount, liquidation.taxableGrossOwn},
        {93, "", "", QStringLiteral("Remuneración No Alcanzada"), TableRow::Amount, liquidation.nonTaxableRemuneration},
        {97, "", "", QStringLiteral("Remuneración Exenta"), TableRow::Amount, liquidation.exemptRemuneration},
        {101, "", "b", QStringLiteral("Remuneración Otros Empleos"), TableRow::Amount,
         sum(liquidation.otherEmployer1Gross + liquidation.otherEmployer2Gross)},
        {105, "", "", QStringLiteral("TOTALES DEL RUBRO 1 - REMUNERACION COMPUTABLE"), TableRow::Amount,
         liquidation.computableRemuneration},
        {109, "2", "", QStringLiteral("DEDUCCIONES Y DESGRAVACIONES"), cell},
        {113, "", "", QStringLiteral("Aportes a fondos de jubilaciones, etc."), TableRow::Amount,
         sum(liquidation.retirementContributions - liquidation.otherEmployer1PensionContributions
             - liquidation.otherEmployer2PensionContributions)},
        {117, "", "", QStringLiteral("Aportes para Obras Sociales"), TableRow::Amount,
         sum(liquidation.healthAndMedicalTotal - liquidation.medicalInsuranceDeduction
             - liquidation.medicalFeesDeduction - liquidation.otherEmployer1HealthInsurance
             - liquidation.otherEmployer2HealthInsurance)},
        {121, "", "", QStringLiteral("Cuota Sindical"), TableRow::Amount,
         sum(liquidation.unionDues - liquidation.otherEmployer1UnionFees - liquidation.otherEmployer2UnionFees)},
        {125, "", "", QStringLiteral("Aportes Jubilatorios Otros Empleos"), TableRow::Amount,
         sum(liquidation.otherEmployer1PensionContributions + liquidation.otherEmployer2PensionContributions)},
        {129, "", "", QStringLiteral("Aportes Obra Social Otros Empleos"), TableRow::Amount,
         sum(liquidation.otherEmployer1HealthInsurance + liquidation.otherEmployer2HealthInsurance)},
        {133, "", "", QStringLiteral("Cuota Sindical Otros Empleos"), TableRow::Amount,
         sum(liquidation.otherEmployer1UnionFees + liquidation.otherEmployer2UnionFees)},
        {137, "", "", QStringLiteral("Cuotas Médico Asistenciales"), TableRow::Amount,
         liquidation.medicalInsuranceDeduction},
        {141, "", "", QStringLiteral("Primas de Seguro para el caso de muerte"), TableRow::Amount,
         liquidation.lifeInsuranceDeduction},
        {145, "", "", QStringLiteral("Gastos de Sepelio"), TableRow::Amount, liquidation.funeralExpensesDeduction},
        {149, "", "", QStringLiteral("Gastos estimativos de corredores y viajantes de comercio"), TableRow::Amount,
         liquidation.travelExpensesDeduction},
        {153, "", "", QStringLiteral("Donaciones"), TableRow::Amount, liquidation.donationsDeduction},
        {157, "", "", QStringLiteral("Descuentos obligatorios de ley / Caja Complementaria"), TableRow::Amount,
         sum(liquidation.mandatoryDeductions + liquidation.pensionFundContributions)},
        {161, "", "", QStringLiteral("Honorarios por servicios médicos"), TableRow::Amount,
         liquidation.medicalFeesDeduction},
        {165, "", "", QStringLiteral("Intereses Créditos Hipotecarios"), TableRow::Amount,
         liquidation.mortgageInterestDeduction},
        {169, "", "", QStringLiteral("Aportes a Soc.Gtía Recíproca / Alquileres"), TableRow::Amount,
         sum(liquidation.mutualGuaranteeContributions + liquidation.rentDeduction)},
        {173, "", "", QStringLiteral("Servicio Doméstico (Ley 26.063 art.16)"), TableRow::Amount,
         liquidation.domesticServiceDeduction},
        {177, "", "", QStringLiteral("Seguros de Retiro / Ropa de Trabajo"), TableRow::Amount,
         sum(liquidation.retirementInsuranceDeduction + liquidation.workClothing)},
        {181, "", "", QStringLiteral("TOTAL DEL RUBRO 2 - DEDUCCIONES"), TableRow::Amount, liquidation.totalDeductions},
        {185, "3", "", QStringLiteral("DEDUCCIONES ART. 23"), cell},
        {189, "", "a", QStringLiteral("Ganancia no imponible"), TableRow::Amount, liquidation.nonTaxableIncome},
        {193, "", "b", QStringLiteral("Deducción Especial"), TableRow::Amount, liquidation.specialDeduction},
        {197, "", "c", QStringLiteral("Cargas de Familia"), cell},
        {213, "", "", QStringLiteral("TOTAL DEDUCCIONES ART. 23"), TableRow::Amount,
         liquidation.totalPersonalDeductions},
        {217, "4", "", QStringLiteral("REMUNERACION SUJETA A IMPUESTO"), TableRow::Amount, liquidation.taxableIncome},
        {221, "5", "", QStringLiteral("IMPUESTO DETERMINADO"), TableRow::Amount, liquidation.determinedTax},
        {225, "6", "", QStringLiteral("Impuesto Retenido"), TableRow::Amount, liquidation.taxWithheld},
        {229, "", "", QStringLiteral("Pagos a Cuenta"), TableRow::Amount, liquidation.paymentsOnAccount},
        {233, "7", "", BalanceCaption(liquidation, blank), TableRow::Amount,
         sum(liquidation.balanceDueToAuthority - liquidation.balanceDueToEmployee)},
    };
}

// The three family charges sit under "Cargas de Familia", indented, with
// their counts in a small box of their own.
void DrawFamilyCharges(PageLayout& page, const EmployeeLiquidation& liquidation, const RegionalSettings& regional,
                       bool blank)
{
    // The counts are doubles and print with no decimals.
    struct FamilyRow {
        double y;
        QString caption;
        double amount;
        double count;
    };
    // Rows at y 201, 205 and 209 fall inside the gap that LiquidationTableRows leaves between 197
    // and 213.
    const FamilyRow family[] = {
        {201, QStringLiteral("Cónyuge"), liquidation.spouseDeduction, liquidation.spouseCount},
        {205, QStringLiteral("Hijos"), liquidation.childrenDeduction, liquidation.childrenCount},
        {209, QStringLiteral("Hijos 50%"), liquidation.otherDependantsDeduction, liquidation.otherDependantsCount},
    };
    for (const FamilyRow& member : family) {
        // Captions start at x 45, indented from the table's x 35, and use the font the table loop
        // has set.
        page.Text(45, member.y, 116, HorizontalAlignment::Left, member.caption);
        if (!blank) {
            // The count prints as a whole number (2.0 prints 2), centred in the count box at x 88.
            page.Text(88, member.y, 8, HorizontalAlignment::Centre, QString::number(member.count, 'f', 0));
            page.Text(162, member.y, 17, HorizontalAlignment::Right, FormatCertificateAmount(member.amount, regional));
        }
    }
}

// Region 6: the rubros 1 to 7 of the liquidation.
void DrawLiquidationTable(PageLayout& page, const EmployeeLiquidation& liquidation, const RegionalSettings& regional,
                          bool blank)
{
    // Must equal the y of the 'Cargas de Familia' row in LiquidationTableRows, or the family lines
    // are never drawn.
    constexpr double familyChargesRowY = 197;
    page.UseFont(Font::Regular8);
    for (const TableRow& row : LiquidationTableRows(liquidation, blank)) {
        // Empty rubro and item strings leave their columns empty.
        if (*row.rubro)
            page.Text(24, row.y, 5, HorizontalAlignment::Centre, QString::fromLatin1(row.rubro));
        if (*row.item)
            page.Text(29, row.y, 5, HorizontalAlignment::Centre, QString::fromLatin1(row.item));
        page.Text(35, row.y, 116, HorizontalAlignment::Left, row.caption);
        // FilledCell rows, and every row of a blank form, leave the amount cell empty.
        if (row.kind == TableRow::Amount && !blank)
            page.Text(162, row.y, 17, HorizontalAlignment::Right, FormatCertificateAmount(row.amount, regional));
        // The family lines go right after their heading row, still in Regular8.
        if (row.y == familyChargesRowY)
            DrawFamilyCharges(page, liquidation, regional, blank);
    }
    // One box 12 mm high around the three 4 mm count cells of the family lines.
    page.Box(88, 201, 8, 12);
    // These y values are the four FilledCell rows; they must stay in step with the row list.
    for (double y : {85, 109, 185, 197})
        page.Fill(152, y, 32, 4);
}

// Region 7: the closing lines.
void DrawClosingLines(PageLayout& page, const GeneralParameters& general, bool blank)
{
    page.UseFont(Font::Bold8);
    page.Text(35, 239, 116, HorizontalAlignment::Left,
              QStringLiteral("Se extiende el presente certificado para constancia del interesado"));
    // A blank form keeps only the fixed sentence, leaving the place, date and signatory to be
    // filled in by hand.
    if (blank)
        return;
    page.Text(35, 243, 116, HorizontalAlignment::Left, general.placeAndDate.trimmed());
    // Name and role are each trimmed and then joined by a dash; when both are empty the line reads
    // just the dash.
    page.Text(35, 247, 116, HorizontalAlignment::Left,
              general.signatoryName.trimmed() + QStringLiteral(" - ") + general.signatoryRole.trimmed());
}

// Region 8: the table's title, the struck-out word, the head row and the grid.
void DrawTableTitleAndGrid(PageLayout& page, const CertificateSettings& settings, bool blank)
{
    page.UseFont(Font::Regular8);
    // The title is drawn at y 77 in Regular8, the font the strike-out below measures with.
    page.Text(25, 77, 158, HorizontalAlignment::Left, FrontPageTitle(settings.general, blank));

    if (!blank) {
        // The liquidation is either annual or final: the other word is struck
        // out with a double line measured on the title's own font.
        DrawingSurface& surface = page.Surface();
        // The strike-out draws on the surface directly, so its positions are millimetres
        // multiplied by the layout's scale.
        const double scale = page.Scale();
        // A final liquidation strikes 'ANUAL' after 'LIQUIDACION: ', and an annual one strikes
        // 'FINAL' after 'LIQUIDACION: ANUAL/', the same prefixes that FrontPageTitle's text starts
        // with.
        const QString before =
            settings.finalLiquidation ? QStringLiteral("LIQUIDACION: ") : QStringLiteral("LIQUIDACION: ANUAL/");
        const QString word = settings.finalLiquidation ? QStringLiteral("ANUAL") : QStringLiteral("FINAL");
        // The prefix width is rounded to whole surface units before it is added to the title's
        // left edge at x 25.
        const double start = 25 * scale + std::round(surface.TextWidth(before));
        const double length = surface.TextWidth(word);
        // Two strokes of width 2, half a millimetre apart, make the double line; the width goes
        // back to 1 for later drawing.
        surface.SetLineWidth(2);
        surface.Segment(start, 78.5 * scale, length, 0);
        surface.Segment(start, 79 * scale, length, 0);
        surface.SetLineWidth(1);
    }

    // 38 matches the number of 4 mm rows from y 85 to 233.
    DrawTableHeadTexts(page, 81, QStringLiteral("DETERMINACION DE LA GANANCIA NETA Y LIQUIDACION DEL IMPUESTO"));
    // Box around the title line from y 77 to 81, just above the head row.
    page.Box(24, 77, 160, 4);
    DrawTableGrid(page, 81, 38, NarrowColumnRule::Ruled);
}

QString DateText(const QDate& date)
{
    // Day, month and four-digit year, with day and month padded to two digits.
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString FrontPageTitle(const GeneralParameters& general, bool blank)
{
    // A blank form puts 15 spaces where the start date goes and nothing for the end date, leaving
    // room to write both by hand.
    const QString from = blank ? QString(15, QLatin1Char(' ')) : DateText(general.periodFrom);
    const QString to = blank ? QString() : DateText(general.periodTo);
    // Trimming removes only the trailing space a blank form leaves after 'y el'; the 15-space gap
    // inside stays.
    return QString(QStringLiteral("LIQUIDACION: ANUAL/FINAL (1) Comprendida entre el ") + from
                   + QStringLiteral(" y el ") + to)
        .trimmed();
}

QString BalanceCaption(const EmployeeLiquidation& liquidation, bool blank)
{
    // The authority's side is named only on a filled form with a positive balance due to it; a
    // zero or negative balance, or a blank form, gives 'A favor Contribuyente'.
    const bool toAuthority = !blank && liquidation.balanceDueToAuthority > 0;
    return QStringLiteral("SALDO DEL IMPUESTO")
           + (toAuthority ? QStringLiteral(" (A favor A.F.I.P.)") : QStringLiteral(" (A favor Contribuyente)"));
}

void DrawCertificateFront(DrawingSurface& surface, double scale, double zoom, const PageContent& content,
                          const CertificateSettings& settings, bool blank)
{
    // Regions are drawn top to bottom, except the table title and grid, which come last.
    PageLayout page(surface, scale, zoom);
    DrawIdentification(page);
    // Region 2 is an empty 32 by 30 box beside the identification box.
    page.Box(58, 20, 32, 30);
    DrawBeneficiary(page, content.liquidation, settings, blank);
    DrawTitleBand(page);
    DrawWithholdingAgent(page, settings.general, blank);
    DrawLiquidationTable(page, content.liquidation, settings.regional, blank);
    DrawClosingLines(page, settings.general, blank);
    DrawTableTitleAndGrid(page, settings, blank);
}
