/*
 * Drives DrawCertificateFront onto RecordingSurfaces measured with real fonts and compares each
 * recorded text, segment and rectangle with tables given in millimetres. Captions and
 * FrameSegments describe the form itself, shared by blank and filled pages. FilledData and
 * FilledValues pair one employee's liquidation and settings with the strings and positions they
 * must produce. The blank flag, the final-liquidation setting, the direction of the balance,
 * overlong values and zoom are varied in turn against those tables.
 */
#include "render/CertificateFront.h"

#include "render/DrawingPrimitives.h"
#include "render/PageFrame.h"
#include "render/RecordingSurface.h"
#include "render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Font = CertificateFont;

const QString kTitleBand =
    QStringLiteral("LIQUIDACION DE IMPUESTO A LAS GANANCIAS - 4ta. CATEGORIA RELACION DE DEPENDENCIA");
const QString kTableHead = QStringLiteral("DETERMINACION DE LA GANANCIA NETA Y LIQUIDACION DEL IMPUESTO");
const QString kClosing = QStringLiteral("Se extiende el presente certificado para constancia del interesado");

// Every caption of the front page, drawn on blank and filled forms alike.
std::vector<ExpectedText> Captions(const QString& title, const QString& balanceCaption)
{
    // Each entry gives font, x, y, box width in millimetres, alignment as 'C', 'L' or 'R', and the
    // text. The four lines after "IMPUESTO A LAS" carry y -1 instead of a position, as they stack
    // below it at font-dependent line heights.
    std::vector<ExpectedText> captions = {
        {Font::Title18Black, 24, 20, 32, 'C', QStringLiteral("AFIP")},
        {Font::Bold6, 24, 29, 32, 'C', QStringLiteral("IMPUESTO A LAS")},
        {Font::Bold6, 24, -1, 32, 'C', QStringLiteral("GANANCIAS")},
        {Font::Bold6, 24, -1, 32, 'C', QStringLiteral("REGIMEN DE")},
        {Font::Bold6, 24, -1, 32, 'C', QStringLiteral("RETENCION")},
        {Font::Regular6, 24, -1, 32, 'C', QStringLiteral("Sueldos, etc.")},
        {Font::Regular6, 24, 43, 32, 'C', QStringLiteral("DECLARACION JURADA")},
        {Font::Regular6, 24, 46, 32, 'C', QStringLiteral("En pesos con centavos")},
        {Font::Bold7, 92, 22, 10, 'C', QStringLiteral("Período")},
        {Font::Bold6, 93, 26, 50, 'L', QStringLiteral("Legajo:")},
        {Font::Bold6, 143, 26, 42, 'L', QStringLiteral("C.U.I.L.:")},
        {Font::Bold6, 93, 32, 90, 'L', QStringLiteral("Apellido y Nombre del Beneficiario:")},
        {Font::Bold6, 93, 38, 60, 'L', QStringLiteral("Domicilio:")},
        {Font::Bold6, 155, 38, 10, 'L', QStringLiteral("Número:")},
        {Font::Bold6, 167, 38, 8, 'L', QStringLiteral("Piso:")},
        {Font::Bold6, 175, 38, 8, 'L', QStringLiteral("Dpto:")},
        {Font::Bold6, 93, 44, 48, 'L', QStringLiteral("Localidad:")},
        {Font::Bold6, 142, 44, 28, 'L', QStringLiteral("Provincia:")},
        {Font::Bold6, 173, 44, 10, 'L', QStringLiteral("C.Postal:")},
        {Font::Bold8, 37, 55, 146, 'L', kTitleBand}, // 132.65 mm long: its box runs to the band's edge
        {Font::Bold6, 24, 62, 160, 'C', QStringLiteral("DATOS DEL AGENTE DE RETENCION")},
        {Font::Regular8, 25, 65, 78, 'L', QStringLiteral("Apellido y Nombre o Razón Social")},
        {Font::Bold6, 105, 65, 58, 'L', QStringLiteral("C.U.I.T.:")},
        {Font::Bold6, 105, 70, 48, 'L', QStringLiteral("Dependencia en la que se haya inscripto")},
        {Font::Bold8, 35, 239, 116, 'L', kClosing},
        {Font::Regular8, 25, 77, 158, 'L', title},
        {Font::Regular7, 24, 81, 5, 'C', QStringLiteral("Rub")},
        {Font::Regular7, 29, 81, 5, 'C', QStringLiteral("Inc.")},
        {Font::Regular8, 35, 81, 116, 'L', kTableHead},
        {Font::Regular8, 162, 81, 17, 'C', QStringLiteral("IMPORTES")},
    };
    // Rubro numbers 1 to 7 in the 5 mm column at x 24, beside the rows they head.
    const std::pair<double, const char*> rubros[] = {{85, "1"},  {109, "2"}, {185, "3"}, {217, "4"},
                                                     {221, "5"}, {225, "6"}, {233, "7"}};
    for (const auto& [y, rubro] : rubros)
        captions.push_back({Font::Regular8, 24, y, 5, 'C', QString::fromLatin1(rubro)});
    // Item letters in the next 5 mm column: a and b under rubro 1, a to c under rubro 3.
    const std::pair<double, const char*> items[] = {{89, "a"}, {101, "b"}, {189, "a"}, {193, "b"}, {197, "c"}};
    for (const auto& [y, item] : items)
        captions.push_back({Font::Regular8, 29, y, 5, 'C', QString::fromLatin1(item)});
    // Row captions in the 116 mm column at x 35, one per 4 mm row from 85 to 233, with the last
    // chosen by which side the balance favours. Rows 201 to 209 are absent because their captions
    // are indented to x 45 below.
    const std::pair<double, QString> rows[] = {
        {85, QStringLiteral("IMPORTE BRUTO DE LAS GANANCIAS")},
        {89, QStringLiteral("Remuneración Bruta Gravada")},
        {93, QStringLiteral("Remuneración No Alcanzada")},
        {97, QStringLiteral("Remuneración Exenta")},
        {101, QStringLiteral("Remuneración Otros Empleos")},
        {105, QStringLiteral("TOTALES DEL RUBRO 1 - REMUNERACION COMPUTABLE")},
        {109, QStringLiteral("DEDUCCIONES Y DESGRAVACIONES")},
        {113, QStringLiteral("Aportes a fondos de jubilaciones, etc.")},
        {117, QStringLiteral("Aportes para Obras Sociales")},
        {121, QStringLiteral("Cuota Sindical")},
        {125, QStringLiteral("Aportes Jubilatorios Otros Empleos")},
        {129, QStringLiteral("Aportes Obra Social Otros Empleos")},
        {133, QStringLiteral("Cuota Sindical Otros Empleos")},
        {137, QStringLiteral("Cuotas Médico Asistenciales")},
        {141, QStringLiteral("Primas de Seguro para el caso de muerte")},
        {145, QStringLiteral("Gastos de Sepelio")},
        {149, QStringLiteral("Gastos estimativos de corredores y viajantes de comercio")},
        {153, QStringLiteral("Donaciones")},
        {157, QStringLiteral("Descuentos obligatorios de ley / Caja Complementaria")},
        {161, QStringLiteral("Honorarios por servicios médicos")},
        {165, QStringLiteral("Intereses Créditos Hipotecarios")},
        {169, QStringLiteral("Aportes a Soc.Gtía Recíproca / Alquileres")},
        {173, QStringLiteral("Servicio Doméstico (Ley 26.063 art.16)")},
        {177, QStringLiteral("Seguros de Retiro / Ropa de Trabajo")},
        {181, QStringLiteral("TOTAL DEL RUBRO 2 - DEDUCCIONES")},
        {185, QStringLiteral("DEDUCCIONES ART. 23")},
        {189, QStringLiteral("Ganancia no imponible")},
        {193, QStringLiteral("Deducción Especial")},
        {197, QStringLiteral("Cargas de Familia")},
        {213, QStringLiteral("TOTAL DEDUCCIONES ART. 23")},
        {217, QStringLiteral("REMUNERACION SUJETA A IMPUESTO")},
        {221, QStringLiteral("IMPUESTO DETERMINADO")},
        {225, QStringLiteral("Impuesto Retenido")},
        {229, QStringLiteral("Pagos a Cuenta")},
        {233, balanceCaption},
    };
    for (const auto& [y, caption] : rows)
        captions.push_back({Font::Regular8, 35, y, 116, 'L', caption});
    captions.push_back({Font::Regular8, 45, 201, 116, 'L', QStringLiteral("Cónyuge")});
    captions.push_back({Font::Regular8, 45, 205, 116, 'L', QStringLiteral("Hijos")});
    captions.push_back({Font::Regular8, 45, 209, 116, 'L', QStringLiteral("Hijos 50%")});
    return captions;
}

// Every segment but the strike-through, in drawing order.
std::vector<ExpectedSegment> FrameSegments()
{
    // The AFIP block is outlined top, right, bottom, left, then split by rules at y 28 and 42, and
    // a separate 32 by 30 box follows at x 58.
    std::vector<ExpectedSegment> s = {{24, 20, 32, 0}, {56, 20, 0, 30}, {24, 50, 32, 0},
                                      {24, 20, 0, 30}, {24, 28, 32, 0}, {24, 42, 32, 0}};
    AppendBox(s, 58, 20, 32, 30);
    // The data grid: six 92 mm rules 6 mm apart from y 20 to 50, its outer verticals, then 6 mm
    // dividers at each row's column breaks.
    for (double y : {20, 26, 32, 38, 44, 50})
        s.push_back({92, y, 92, 0});
    s.push_back({92, 20, 0, 30});
    s.push_back({184, 20, 0, 30});
    const double dividers[][2] = {{102, 20}, {112, 20}, {142, 26}, {154, 38}, {166, 38}, {174, 38}, {172, 44}};
    for (const auto& divider : dividers)
        s.push_back({divider[0], divider[1], 0, 6});
    // The title band from 52 to 60 and the agent block from 62 to 75, each outlined, with the
    // agent caption rule at 65 and the right half split at x 104 and y 70.
    const ExpectedSegment bandAndAgent[] = {{24, 52, 160, 0}, {24, 52, 0, 8},   {24, 60, 160, 0}, {184, 52, 0, 8},
                                            {24, 62, 160, 0}, {24, 62, 0, 13},  {24, 75, 160, 0}, {184, 62, 0, 13},
                                            {24, 65, 160, 0}, {104, 65, 0, 10}, {104, 70, 80, 0}};
    s.insert(s.end(), std::begin(bandAndAgent), std::end(bandAndAgent));
    // Then the family-count cells at x 88, the title row box at 77, and the column-heading row at
    // 81 with its Rub, Inc. and amount dividers.
    AppendBox(s, 88, 201, 8, 12);
    AppendBox(s, 24, 77, 160, 4);
    AppendBox(s, 24, 81, 160, 4);
    AppendBox(s, 29, 81, 5, 4);
    s.push_back({152, 81, 0, 4});
    // The table body runs from 85 to 237 mm: Rub and Inc. columns as boxes, 38 rules every 4 mm
    // from x 34 to 184 (85 + 4 * 38 = 237), and verticals at 152, 179 and 184 bounding the amount
    // column.
    AppendBox(s, 24, 85, 5, 152);
    AppendBox(s, 29, 85, 5, 152);
    for (int k = 1; k <= 38; ++k)
        s.push_back({34, 85.0 + 4 * k, 150, 0});
    s.push_back({152, 85, 0, 152});
    s.push_back({179, 85, 0, 152});
    s.push_back({184, 85, 0, 152});
    return s;
}

// A page's content and what it prints of the run.
PageToDraw FilledData()
{
    // Several strings carry blanks around them that the page must trim, such as the employee code
    // and the employer and signatory fields; several printed rows combine these fields, as
    // FilledValues shows.
    PageToDraw d;
    EmployeeLiquidation& l = d.content.liquidation;
    l.employeeCode = QStringLiteral("  0042  ");
    l.cuil = QStringLiteral("20-12345678-3");
    l.employeeName = QStringLiteral("PEREZ, JUAN CARLOS");
    l.street = QStringLiteral("AV. SIEMPRE VIVA");
    l.streetNumber = QStringLiteral("742");
    l.floor = QStringLiteral("3");
    l.apartment = QStringLiteral("B");
    l.locality = QStringLiteral("SPRINGFIELD");
    l.postalCode = QStringLiteral("1405");
    l.provinceName = QStringLiteral("CAPITAL FEDERAL");

    l.taxableGrossOwn = 300000.10;
    l.nonTaxableRemuneration = 1500.5;
    l.exemptRemuneration = 2500;
    l.otherEmployer1Gross = 1000.10;
    l.otherEmployer2Gross = 200.20;
    l.computableRemuneration = 301200.40;
    l.retirementContributions = 33000;
    l.otherEmployer1PensionContributions = 110;
    l.otherEmployer2PensionContributions = 22;
    l.healthAndMedicalTotal = 12000;
    l.medicalInsuranceDeduction = 900;
    l.medicalFeesDeduction = 300;
    l.otherEmployer1HealthInsurance = 30;
    l.otherEmployer2HealthInsurance = 6;
    l.unionDues = 500;
    l.otherEmployer1UnionFees = 20;
    l.otherEmployer2UnionFees = 4;
    l.lifeInsuranceDeduction = 996.23;
    l.funeralExpensesDeduction = 400;
    l.travelExpensesDeduction = 350.5;
    l.donationsDeduction = 120;
    l.mandatoryDeductions = 700;
    l.pensionFundContributions = 70;
    l.mortgageInterestDeduction = 2000;
    l.mutualGuaranteeContributions = 60;
    l.rentDeduction = 6000;
    l.domesticServiceDeduction = 1800;
    l.retirementInsuranceDeduction = 250;
    l.workClothing = 25;
    l.totalDeductions = 70000.5;
    l.nonTaxableIncome = 15000;
    l.specialDeduction = 72000;
    l.spouseDeduction = 17280;
    l.spouseCount = 1;
    l.childrenDeduction = 34560;
    l.childrenCount = 2;
    l.otherDependantsDeduction = 4320;
    l.otherDependantsCount = 1;
    l.totalPersonalDeductions = 143160;
    l.taxableIncome = 88039.9;
    l.determinedTax = 15000.75;
    l.taxWithheld = 14000;
    l.paymentsOnAccount = 500.25;
    l.balanceDueToAuthority = 500.5;
    l.balanceDueToEmployee = 0;

    GeneralParameters& g = d.settings.general;
    g.fiscalPeriod = 2015;
    g.employerName = QStringLiteral("  EMPRESA DE PRUEBA S.A.   ");
    g.employerCuit = QStringLiteral("30-71234567-9");
    g.taxOffice = QStringLiteral("AGENCIA 10    ");
    g.periodFrom = QDate(2015, 1, 1);
    g.periodTo = QDate(2015, 12, 31);
    g.placeAndDate = QStringLiteral("BUENOS AIRES, 31/03/2016      ");
    g.signatoryName = QStringLiteral("GOMEZ, ANA     ");
    g.signatoryRole = QStringLiteral(" GERENTE ");
    // The first string, a comma, appears as the decimal mark in every printed amount.
    d.settings.regional = RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
    return d;
}

std::vector<ExpectedText> FilledValues()
{
    // What the filled page prints besides captions: header fields inside their cells, trimmed
    // employee and employer strings, the signatory joined as name - role, and the family counts 1,
    // 2 and 1 centred at x 88.
    std::vector<ExpectedText> values = {
        {Font::Bold8, 102, 22, 10, 'C', QStringLiteral("2015")},
        {Font::Bold8, 103, 28, 38, 'L', QStringLiteral("0042")},
        {Font::Bold8, 153, 28, 38, 'L', QStringLiteral("20-12345678-3")},
        {Font::Bold8, 94, 34, 86, 'L', QStringLiteral("PEREZ, JUAN CARLOS")},
        {Font::Regular8, 94, 40, 56, 'L', QStringLiteral("AV. SIEMPRE VIVA")},
        {Font::Regular8, 155, 40, 10, 'L', QStringLiteral("742")},
        {Font::Regular8, 167, 40, 8, 'L', QStringLiteral("3")},
        {Font::Regular8, 175, 40, 8, 'L', QStringLiteral("B")},
        {Font::Regular8, 94, 46, 48, 'L', QStringLiteral("SPRINGFIELD")},
        {Font::Regular8, 143, 46, 29, 'L', QStringLiteral("CAPITAL FEDERAL")},
        {Font::Regular8, 173, 46, 10, 'L', QStringLiteral("1405")},
        {Font::Bold8, 29, 70, 74, 'L', QStringLiteral("EMPRESA DE PRUEBA S.A.")},
        {Font::Bold8, 109, 67, 54, 'L', QStringLiteral("30-71234567-9")},
        {Font::Bold8, 109, 72, 44, 'L', QStringLiteral("AGENCIA 10")},
        {Font::Bold8, 35, 243, 116, 'L', QStringLiteral("BUENOS AIRES, 31/03/2016")},
        {Font::Bold8, 35, 247, 116, 'L', QStringLiteral("GOMEZ, ANA - GERENTE")},
        {Font::Regular8, 88, 201, 8, 'C', QStringLiteral("1")},
        {Font::Regular8, 88, 205, 8, 'C', QStringLiteral("2")},
        {Font::Regular8, 88, 209, 8, 'C', QStringLiteral("1")},
    };
    // Right-aligned amounts with two decimals in the 17 mm column ending at 179 mm. Derived rows:
    // 113 is 33000 - 110 - 22 = 32868, 117 is 12000 - 900 - 300 - 30 - 6 = 10764, 121 is 500 - 20
    // - 4 = 476, 101 is 1000.10 + 200.20, 157 is 700 + 70, 169 is 60 + 6000 and 177 is 250 + 25.
    const std::pair<double, const char*> amounts[] = {
        {89, "300000,10"}, {93, "1500,50"},   {97, "2500,00"},   {101, "1200,30"},   {105, "301200,40"},
        {113, "32868,00"}, {117, "10764,00"}, {121, "476,00"},   {125, "132,00"},    {129, "36,00"},
        {133, "24,00"},    {137, "900,00"},   {141, "996,23"},   {145, "400,00"},    {149, "350,50"},
        {153, "120,00"},   {157, "770,00"},   {161, "300,00"},   {165, "2000,00"},   {169, "6060,00"},
        {173, "1800,00"},  {177, "275,00"},   {181, "70000,50"}, {189, "15000,00"},  {193, "72000,00"},
        {201, "17280,00"}, {205, "34560,00"}, {209, "4320,00"},  {213, "143160,00"}, {217, "88039,90"},
        {221, "15000,75"}, {225, "14000,00"}, {229, "500,25"},   {233, "500,50"},
    };
    for (const auto& [y, amount] : amounts)
        values.push_back({Font::Regular8, 162, y, 17, 'R', QString::fromLatin1(amount)});
    return values;
}

// A set of the expected strings, so a page can be checked for any text beyond them.
std::set<QString> TextsOf(const std::vector<ExpectedText>& expected)
{
    std::set<QString> texts;
    for (const ExpectedText& e : expected)
        texts.insert(e.text);
    return texts;
}

class FrontPage : public ::testing::Test {
protected:
    // Text widths and line heights come from real fonts here, which need a Qt GUI application to
    // exist.
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    // Twips per millimetre; the millimetre tables are multiplied by it before comparison.
    double scale = PrinterScale();

    // The strike-through: two segments of width 2 over the word, measured
    // in the title's font from the start of the title.
    void ExpectStrikeThrough(const RecordingSurface& page, const QString& before, const QString& word)
    {
        // A second surface measures in the title's font, so the expected offsets follow the fonts
        // actually installed. The width of the prefix is rounded, the word's is not.
        RecordingSurface measure;
        measure.SetFont(ExpectedFont(CertificateFont::Regular8));
        const double start = 25 * scale + std::round(measure.TextWidth(before));
        const double length = measure.TextWidth(word);
        std::vector<const RecordingSurface::SegmentRecord*> strike;
        for (const auto& segment : page.segments) {
            if (segment.lineWidth == 2)
                strike.push_back(&segment);
        }
        ASSERT_EQ(strike.size(), 2u);
        // Two passes of width 2, at 78.5 and 79 mm, inside the title row that starts at 77.
        EXPECT_TRUE(SameSegment(*strike[0], {start / scale, 78.5, length / scale, 0}, scale));
        EXPECT_TRUE(SameSegment(*strike[1], {start / scale, 79, length / scale, 0}, scale));
        EXPECT_EQ(page.LineWidth(), 1);
        // Drawn over the title, after it.
        const auto* title = FindText(page, FrontPageTitle(FilledData().settings.general, false));
        ASSERT_NE(title, nullptr);
        // Sequence numbers order records across kinds, so the strike must come after the title
        // text it crosses.
        EXPECT_GT(strike[0]->sequence, title->sequence);
    }
};

TEST_F(FrontPage, BlankFormDrawsCaptionsLinesAndCellsOnly)
{
    RecordingSurface page;
    const PageToDraw filled = FilledData();
    // The filled data is passed with the blank flag set, so any field that reached the page would
    // show up as a stray text.
    DrawCertificateFront(page, scale, 100, filled.content, filled.settings, true);

    // The blank title leaves blanks where the period dates go.
    const QString title = QStringLiteral("LIQUIDACION: ANUAL/FINAL (1) Comprendida entre el")
                          + QString(17, QLatin1Char(' ')) + QStringLiteral("y el");
    EXPECT_EQ(FrontPageTitle(FilledData().settings.general, true), title);
    const std::vector<ExpectedText> captions =
        Captions(title, QStringLiteral("SALDO DEL IMPUESTO (A favor Contribuyente)"));
    ExpectTexts(page, scale, captions);

    // Nothing but captions: no employee, employer or amount.
    const std::set<QString> allowed = TextsOf(captions);
    for (const auto& text : page.texts)
        EXPECT_TRUE(allowed.count(text.text)) << "unexpected text on a blank form: " << text.text.toStdString();

    const std::vector<ExpectedSegment> frame = FrameSegments();
    // Equal counts mean no width-2 segment was added, and each frame segment must match in drawing
    // order.
    ASSERT_EQ(page.segments.size(), frame.size()) << "no strike-through on a blank form";
    for (size_t i = 0; i < frame.size(); ++i)
        EXPECT_TRUE(SameSegment(page.segments[i], frame[i], scale)) << "segment " << i;

    // The four rectangles lie in the amount column (152 to 184) on rows 85, 109, 185 and 197, the
    // headings that print no amount.
    ASSERT_EQ(page.rectangles.size(), 4u);
    const double cells[] = {85, 109, 185, 197};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(page.rectangles[i].x, 152 * scale, kTwipsTolerance);
        EXPECT_NEAR(page.rectangles[i].y, cells[i] * scale, kTwipsTolerance);
        EXPECT_NEAR(page.rectangles[i].dx, 32 * scale, kTwipsTolerance);
        EXPECT_NEAR(page.rectangles[i].dy, 4 * scale, kTwipsTolerance);
    }
}

TEST_F(FrontPage, FilledAnnualFormPrintsEveryValueWhereTheTablePutsIt)
{
    const PageToDraw data = FilledData();
    RecordingSurface page;
    DrawCertificateFront(page, scale, 100, data.content, data.settings, false);

    // The period dates are printed day/month/year from periodFrom and periodTo.
    const QString title =
        QStringLiteral("LIQUIDACION: ANUAL/FINAL (1) Comprendida entre el 01/01/2015 y el 31/12/2015");
    EXPECT_EQ(FrontPageTitle(data.settings.general, false), title);
    std::vector<ExpectedText> expected = Captions(title, QStringLiteral("SALDO DEL IMPUESTO (A favor A.F.I.P.)"));
    const std::vector<ExpectedText> values = FilledValues();
    ExpectTexts(page, scale, expected);
    ExpectTexts(page, scale, values);

    expected.insert(expected.end(), values.begin(), values.end());
    const std::set<QString> allowed = TextsOf(expected);
    for (const auto& text : page.texts)
        EXPECT_TRUE(allowed.count(text.text)) << "unexpected text: " << text.text.toStdString();

    // An annual liquidation strikes out "FINAL".
    ExpectStrikeThrough(page, QStringLiteral("LIQUIDACION: ANUAL/"), QStringLiteral("FINAL"));
    // Only width-1 segments belong to the frame. Converted to millimetres and rebuilt as records,
    // they are compared with FrameSegments in order.
    std::vector<ExpectedSegment> frame;
    for (const auto& segment : page.segments) {
        if (segment.lineWidth == 1)
            frame.push_back({segment.x / scale, segment.y / scale, segment.dx / scale, segment.dy / scale});
    }
    const std::vector<ExpectedSegment> expectedFrame = FrameSegments();
    ASSERT_EQ(frame.size(), expectedFrame.size());
    for (size_t i = 0; i < frame.size(); ++i) {
        const RecordingSurface::SegmentRecord drawn{
            0, frame[i].x * scale, frame[i].y * scale, frame[i].dx * scale, frame[i].dy * scale, 1};
        EXPECT_TRUE(SameSegment(drawn, expectedFrame[i], scale)) << "segment " << i;
    }
    // The same four cells are drawn on a filled page.
    EXPECT_EQ(page.rectangles.size(), 4u);
}

TEST_F(FrontPage, FinalLiquidationStrikesOutAnual)
{
    PageToDraw data = FilledData();
    // finalLiquidation switches the struck word from FINAL to ANUAL, and the measured prefix
    // shrinks to "LIQUIDACION: ".
    data.settings.finalLiquidation = true;
    RecordingSurface page;
    DrawCertificateFront(page, scale, 100, data.content, data.settings, false);
    ExpectStrikeThrough(page, QStringLiteral("LIQUIDACION: "), QStringLiteral("ANUAL"));
}

TEST_F(FrontPage, BalanceInFavourOfTheEmployeePrintsNegativeWithItsLabel)
{
    PageToDraw data = FilledData();
    // With the balance owed to the employee, the last row takes the Contribuyente caption and
    // prints the balance negated: 30 becomes -30,00. The union dues row computes 0 - 10 - 0 = -10.
    data.content.liquidation.balanceDueToAuthority = 0;
    data.content.liquidation.balanceDueToEmployee = 30;
    // Union dues of other employers above the payroll's: printed as computed.
    data.content.liquidation.unionDues = 0;
    data.content.liquidation.otherEmployer1UnionFees = 10;
    data.content.liquidation.otherEmployer2UnionFees = 0;
    RecordingSurface page;
    DrawCertificateFront(page, scale, 100, data.content, data.settings, false);
    ExpectTexts(page, scale,
                {{Font::Regular8, 35, 233, 116, 'L', QStringLiteral("SALDO DEL IMPUESTO (A favor Contribuyente)")},
                 {Font::Regular8, 162, 233, 17, 'R', QStringLiteral("-30,00")},
                 {Font::Regular8, 162, 121, 17, 'R', QStringLiteral("-10,00")}});

    // With both balances zero the Contribuyente caption is still chosen and the amount prints
    // 0,00.
    data.content.liquidation.balanceDueToEmployee = 0;
    RecordingSurface zero;
    DrawCertificateFront(zero, scale, 100, data.content, data.settings, false);
    ExpectTexts(zero, scale,
                {{Font::Regular8, 35, 233, 116, 'L', QStringLiteral("SALDO DEL IMPUESTO (A favor Contribuyente)")},
                 {Font::Regular8, 162, 233, 17, 'R', QStringLiteral("0,00")}});
}

TEST_F(FrontPage, TooLongNameIsCutAtItsEndAndTooWideAmountLosesItsStart)
{
    PageToDraw data = FilledData();
    const QString name =
        QStringLiteral("DE LA SANTISIMA TRINIDAD Y BUSTAMANTE ALVEAR, MARIA DE LOS MILAGROS ESPERANZA");
    data.content.liquidation.employeeName = name;
    // Formatted, it has eighteen characters, too wide for the 17 mm amount cell.
    data.content.liquidation.taxableGrossOwn = 123456789012345.67;
    RecordingSurface page;
    DrawCertificateFront(page, scale, 100, data.content, data.settings, false);

    const RecordingSurface::TextRecord* drawnName = nullptr;
    const RecordingSurface::TextRecord* drawnAmount = nullptr;
    // The two texts are found by position: the name at 94, 34 mm and the amount on row 89 right of
    // 150 mm.
    for (const auto& text : page.texts) {
        if (std::abs(text.y - 34 * scale) < kTwipsTolerance && std::abs(text.x - 94 * scale) < kTwipsTolerance)
            drawnName = &text;
        if (std::abs(text.y - 89 * scale) < kTwipsTolerance && text.x > 150 * scale)
            drawnAmount = &text;
    }
    ASSERT_NE(drawnName, nullptr);
    // Left-aligned text loses its end, so the drawn name is a shorter prefix that fits the 86 mm
    // cell.
    EXPECT_LT(drawnName->text.size(), name.size());
    EXPECT_TRUE(name.startsWith(drawnName->text));
    EXPECT_LE(drawnName->width, 86 * scale);

    ASSERT_NE(drawnAmount, nullptr);
    // Right-aligned amounts lose their start instead: the tail survives and the right edge stays
    // at 162 + 17 = 179 mm.
    EXPECT_TRUE(drawnAmount->text.endsWith(QStringLiteral("2345,67"))) << drawnAmount->text.toStdString();
    EXPECT_LT(drawnAmount->text.size(), QStringLiteral("123456789012345,67").size());
    EXPECT_LE(drawnAmount->width, 17 * scale);
    EXPECT_NEAR(drawnAmount->x + drawnAmount->width, 179 * scale, kTwipsTolerance);
}

TEST_F(FrontPage, PreviewZoomHalvesCoordinatesAndFontsPrinterZoomOnlyFonts)
{
    const PageToDraw data = FilledData();
    RecordingSurface full;
    // PreviewScale(50) with zoom 50 is expected to halve every frame coordinate and font size
    // against the render at 100.
    DrawCertificateFront(full, PreviewScale(100), 100, data.content, data.settings, false);
    RecordingSurface half;
    DrawCertificateFront(half, PreviewScale(50), 50, data.content, data.settings, false);

    // Both renders must record the same number of marks, so index i names the same mark in each.
    ASSERT_EQ(full.segments.size(), half.segments.size());
    for (size_t i = 0; i < full.segments.size(); ++i) {
        if (full.segments[i].lineWidth != 1)
            continue; // the strike-through follows text widths
        EXPECT_NEAR(half.segments[i].x, full.segments[i].x / 2, 1e-6);
        EXPECT_NEAR(half.segments[i].y, full.segments[i].y / 2, 1e-6);
        EXPECT_NEAR(half.segments[i].dx, full.segments[i].dx / 2, 1e-6);
        EXPECT_NEAR(half.segments[i].dy, full.segments[i].dy / 2, 1e-6);
    }
    ASSERT_EQ(full.texts.size(), half.texts.size());
    for (size_t i = 0; i < full.texts.size(); ++i) {
        EXPECT_DOUBLE_EQ(half.texts[i].font.size, full.texts[i].font.size / 2) << full.texts[i].text.toStdString();
        // The stacked header lines included: line heights follow the fonts.
        EXPECT_NEAR(half.texts[i].y, full.texts[i].y / 2, 2) << full.texts[i].text.toStdString();
    }

    RecordingSurface printerZoomed;
    // On the printer, zoom scales only fonts. Segments keep their positions, and the first text,
    // AFIP in 18 points, is drawn at 36 when zoomed to 200.
    DrawCertificateFront(printerZoomed, PrinterScale(), 200, data.content, data.settings, false);
    RecordingSurface printer;
    DrawCertificateFront(printer, PrinterScale(), 100, data.content, data.settings, false);
    ASSERT_EQ(printer.segments.size(), printerZoomed.segments.size());
    for (size_t i = 0; i < printer.segments.size(); ++i) {
        if (printer.segments[i].lineWidth != 1)
            continue;
        EXPECT_DOUBLE_EQ(printerZoomed.segments[i].y, printer.segments[i].y);
        EXPECT_DOUBLE_EQ(printerZoomed.segments[i].x, printer.segments[i].x);
    }
    EXPECT_DOUBLE_EQ(printerZoomed.texts.front().font.size, 36);
    // The first text's top stays where it was, because printer zoom does not move coordinates.
    EXPECT_DOUBLE_EQ(printerZoomed.texts.front().y, printer.texts.front().y);
}

} // namespace
