/*
 * Tests DrawCertificateBack, which draws the certificate's back onto a RecordingSurface. It draws
 * fixed captions and a frame, two other employers with their nets, five other-deduction rows with
 * a total, the exempt remuneration and the remarks. Expected texts and segments are in page units
 * and are multiplied by PrinterScale before comparing within kTwipsTolerance. The cases are a
 * filled page, a blank form, an empty employee, and a negative net with overlong remarks.
 */
#include "render/CertificateBack.h"

#include "render/DrawingPrimitives.h"
#include "render/RecordingSurface.h"
#include "render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Font = CertificateFont;

// Captions drawn on every back, filled or blank; each entry is font, x, y, width, alignment and
// text.
std::vector<ExpectedText> BackCaptions()
{
    return {
        {Font::Regular8, 24, 24, 5, 'C', QStringLiteral("1")},
        {Font::Regular8, 35, 24, 116, 'L', QStringLiteral("REMUNERACION OTROS EMPLEOS")},
        {Font::Regular8, 35, 28, 116, 'L', QStringLiteral("Denominación de la empresa")},
        {Font::Regular8, 130, 28, 22, 'C', QStringLiteral("Nro.C.U.I.T.")},
        {Font::Regular8, 29, 32, 5, 'C', QStringLiteral("a")},
        {Font::Regular8, 29, 36, 5, 'C', QStringLiteral("b")},
        {Font::Regular8, 35, 40, 116, 'L', QStringLiteral("NETO REMUNERACIONES OTROS EMPLEOS")},
        {Font::Regular8, 24, 48, 5, 'C', QStringLiteral("2")},
        {Font::Regular8, 35, 48, 116, 'L', QStringLiteral("OTRAS DEDUCCIONES")},
        {Font::Regular8, 35, 52, 116, 'L', QStringLiteral("Concepto")},
        {Font::Regular8, 29, 56, 5, 'C', QStringLiteral("a")},
        {Font::Regular8, 29, 60, 5, 'C', QStringLiteral("b")},
        {Font::Regular8, 29, 64, 5, 'C', QStringLiteral("c")},
        {Font::Regular8, 29, 68, 5, 'C', QStringLiteral("d")},
        {Font::Regular8, 29, 72, 5, 'C', QStringLiteral("e")},
        {Font::Regular7, 24, 20, 5, 'C', QStringLiteral("Rub")},
        {Font::Regular7, 29, 20, 5, 'C', QStringLiteral("Inc.")},
        {Font::Regular8, 35, 20, 116, 'L', QStringLiteral("DETERMINACION COMPLEMENTARIA")},
        {Font::Regular8, 162, 20, 17, 'C', QStringLiteral("IMPORTES")},
        {Font::Regular8, 25, 90, 158, 'L', QStringLiteral("Observaciones:")},
    };
}

std::vector<ExpectedSegment> BackSegments()
{
    // Order matters because ExpectFrame compares segment by segment. A segment is x, y, dx, dy, so
    // dx 0 is vertical and dy 0 horizontal.
    std::vector<ExpectedSegment> s = {{130, 28, 0, 12}, {179, 32, 0, 12}, {179, 52, 0, 28}};
    AppendBox(s, 24, 20, 160, 4);
    AppendBox(s, 29, 20, 5, 4);
    s.push_back({152, 20, 0, 4});
    AppendBox(s, 24, 24, 5, 56);
    AppendBox(s, 29, 24, 5, 56);
    // Fourteen row separators from y 28 to y 80, 4 units apart.
    for (int i = 1; i <= 14; ++i)
        s.push_back({34, 24.0 + 4 * i, 150, 0});
    s.push_back({152, 24, 0, 56});
    s.push_back({184, 24, 0, 56});
    AppendBox(s, 24, 90, 160, 12);
    return s;
}

// A page's content and what it prints of the run.
PageToDraw FilledData()
{
    PageToDraw d;
    ComplementaryData& c = d.content.complementary;
    c.otherEmployer1Name = QStringLiteral("OTRA EMPRESA S.A.");
    c.otherEmployer1Cuit = QStringLiteral("30-11111111-2");
    c.otherEmployer1Gross = 10000;
    c.otherEmployer1PensionContributions = 1100;
    c.otherEmployer1HealthInsurance = 300;
    c.otherEmployer1UnionFees = 200;
    c.otherEmployer2Name = QStringLiteral("SEGUNDA S.R.L.");
    c.otherEmployer2Cuit = QStringLiteral("30-22222222-3");
    c.otherEmployer2Gross = 5000;
    c.otherEmployer2PensionContributions = 550;
    c.otherEmployer2HealthInsurance = 150;
    c.otherEmployer2UnionFees = 100.5;
    c.mandatoryDeductionsConcept = QStringLiteral("Descuentos obligatorios establecidos por ley");
    c.mandatoryDeductions = 700;
    c.unionDuesConcept = QStringLiteral("Otras Deducciones / Cuota Sindical");
    c.unionDues = 500;
    c.mutualGuaranteeConcept = QStringLiteral("Aportes a Soc. Garantía Recíproca");
    c.mutualGuaranteeContributions = 60;
    c.travelExpensesConcept = QStringLiteral("Gastos Estimativos para corredores y viajantes");
    c.travelExpenses = 350.5;
    c.pensionFundContributions = 70;
    c.workClothing = 25;
    d.content.exemptRemuneration = 2500;
    // The trailing spaces must not reach the drawn remarks.
    d.settings.general.remarks = QStringLiteral("Empresa de prueba: datos ficticios.    ");
    // Comma decimals; amounts appear without grouping, as in 12599,50.
    d.settings.regional = RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
    return d;
}

class BackPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    void ExpectFrame(const RecordingSurface& page)
    {
        const std::vector<ExpectedSegment> expected = BackSegments();
        ASSERT_EQ(page.segments.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(SameSegment(page.segments[i], expected[i], scale)) << "segment " << i;
        // Four rectangles in the amounts column at rows 24, 28, 48 and 52, each 32 wide and 4
        // high.
        ASSERT_EQ(page.rectangles.size(), 4u);
        const double cells[] = {24, 28, 48, 52};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(page.rectangles[i].x, 152 * scale, kTwipsTolerance);
            EXPECT_NEAR(page.rectangles[i].y, cells[i] * scale, kTwipsTolerance);
            EXPECT_NEAR(page.rectangles[i].dx, 32 * scale, kTwipsTolerance);
            EXPECT_NEAR(page.rectangles[i].dy, 4 * scale, kTwipsTolerance);
        }
    }

    static void ExpectOnly(const RecordingSurface& page, const std::vector<ExpectedText>& expected)
    {
        // Only strings are compared, not positions, so every drawn text must equal some expected
        // one.
        std::set<QString> allowed;
        for (const ExpectedText& e : expected)
            allowed.insert(e.text);
        for (const auto& text : page.texts)
            EXPECT_TRUE(allowed.count(text.text)) << "unexpected text: " << text.text.toStdString();
    }

    double scale = PrinterScale();
};

TEST_F(BackPage, FilledFormPrintsOtherEmploymentsDeductionsAndRemarks)
{
    RecordingSurface page;
    const PageToDraw filled = FilledData();
    // The last argument false draws a filled form.
    DrawCertificateBack(page, scale, 100, filled.content, filled.settings, false);

    std::vector<ExpectedText> expected = BackCaptions();
    // 8400,00 is 10000 less 1100, 300 and 200, and 4199,50 is 5000 less 550, 150 and 100.5; their
    // sum is 12599,50. Row e shows 70 + 25 = 95,00, and 1705,50 adds the five rows.
    const std::vector<ExpectedText> values = {
        {Font::Regular8, 36, 32, 93, 'L', QStringLiteral("OTRA EMPRESA S.A.")},
        {Font::Regular8, 131, 32, 20, 'L', QStringLiteral("30-11111111-2")},
        {Font::Regular8, 162, 32, 17, 'R', QStringLiteral("8400,00")},
        {Font::Regular8, 36, 36, 93, 'L', QStringLiteral("SEGUNDA S.R.L.")},
        {Font::Regular8, 131, 36, 20, 'L', QStringLiteral("30-22222222-3")},
        {Font::Regular8, 162, 36, 17, 'R', QStringLiteral("4199,50")},
        {Font::Regular8, 162, 40, 17, 'R', QStringLiteral("12599,50")},
        {Font::Regular8, 36, 56, 90, 'L', QStringLiteral("Descuentos obligatorios establecidos por ley")},
        {Font::Regular8, 162, 56, 17, 'R', QStringLiteral("700,00")},
        {Font::Regular8, 36, 60, 90, 'L', QStringLiteral("Otras Deducciones / Cuota Sindical")},
        {Font::Regular8, 162, 60, 17, 'R', QStringLiteral("500,00")},
        {Font::Regular8, 36, 64, 90, 'L', QStringLiteral("Aportes a Soc. Garantía Recíproca")},
        {Font::Regular8, 162, 64, 17, 'R', QStringLiteral("60,00")},
        {Font::Regular8, 36, 68, 90, 'L', QStringLiteral("Gastos Estimativos para corredores y viajantes")},
        {Font::Regular8, 162, 68, 17, 'R', QStringLiteral("350,50")},
        {Font::Regular8, 36, 72, 90, 'L', QStringLiteral("Caja Complementaria / Ropa de Trabajo")},
        {Font::Regular8, 162, 72, 17, 'R', QStringLiteral("95,00")},
        {Font::Regular8, 35, 76, 90, 'L', QStringLiteral("TOTAL OTRAS DEDUCCIONES")},
        {Font::Regular8, 162, 76, 17, 'R', QStringLiteral("1705,50")},
        {Font::Regular8, 25, 93, 158, 'L', QStringLiteral("Remuneraciones Exentas:")},
        {Font::Regular8, 60, 93, 17, 'L', QStringLiteral("2500,00")},
        {Font::Regular8, 25, 96, 158, 'L', QStringLiteral("Empresa de prueba: datos ficticios.")},
    };
    ExpectTexts(page, scale, expected);
    ExpectTexts(page, scale, values);
    expected.insert(expected.end(), values.begin(), values.end());
    ExpectOnly(page, expected);
    ExpectFrame(page);

    // The exempt remuneration's caption ends before its amount starts.
    const auto* caption = FindText(page, QStringLiteral("Remuneraciones Exentas:"));
    ASSERT_NE(caption, nullptr);
    EXPECT_LT(caption->x + caption->width, 60 * scale);
}

TEST_F(BackPage, BlankFormHasNoValuesNoFixedValueCaptionsNoRemarks)
{
    RecordingSurface page;
    const PageToDraw filled = FilledData();
    // With true, no value, concept text from the data, exempt line or remark is drawn, although
    // the content is filled.
    DrawCertificateBack(page, scale, 100, filled.content, filled.settings, true);
    const std::vector<ExpectedText> captions = BackCaptions();
    ExpectTexts(page, scale, captions);
    ExpectOnly(page, captions);
    ExpectFrame(page);
}

TEST_F(BackPage, EmployeeWithoutRowPrintsZerosAndNoExemptRemark)
{
    PageToDraw data;
    data.settings.regional = RegionalSettings{QStringLiteral(","), QStringLiteral(".")};
    data.settings.general.remarks = QStringLiteral("      ");
    RecordingSurface page;
    DrawCertificateBack(page, scale, 100, data.content, data.settings, false);

    std::vector<ExpectedText> expected = BackCaptions();
    // Empty content prints 0,00 in all nine amount rows, while the fixed captions of row e and the
    // total stay.
    for (double y : {32, 36, 40, 56, 60, 64, 68, 72, 76})
        expected.push_back({Font::Regular8, 162, y, 17, 'R', QStringLiteral("0,00")});
    expected.push_back({Font::Regular8, 36, 72, 90, 'L', QStringLiteral("Caja Complementaria / Ropa de Trabajo")});
    expected.push_back({Font::Regular8, 35, 76, 90, 'L', QStringLiteral("TOTAL OTRAS DEDUCCIONES")});
    ExpectTexts(page, scale, expected);
    expected.push_back({Font::Regular8, 0, 0, 0, 'L', QString()}); // the empty names and descriptions
    ExpectOnly(page, expected);
    // Nothing is drawn on the y 93 line, since the exempt amount is zero and the remarks are only
    // spaces.
    for (const auto& text : page.texts)
        EXPECT_GT(std::abs(text.y - 93 * scale), 1) << "exempt remark or remarks drawn: " << text.text.toStdString();
}

TEST_F(BackPage, NegativeNetOfAnEmployerAndLongRemarksCutAtTheirEnd)
{
    PageToDraw data = FilledData();
    // Gross 100 less 1100, 300 and 200 gives -1500,00.
    data.content.complementary.otherEmployer1Gross = 100;
    // 121 characters with one space in the middle, too long for the 158-wide remarks line.
    data.settings.general.remarks = QString(60, QLatin1Char('X')) + QStringLiteral(" ") + QString(60, QLatin1Char('Y'));
    RecordingSurface page;
    DrawCertificateBack(page, scale, 100, data.content, data.settings, false);
    ExpectTexts(page, scale, {{Font::Regular8, 162, 32, 17, 'R', QStringLiteral("-1500,00")}});

    const RecordingSurface::TextRecord* remarks = nullptr;
    // The remarks are the text drawn on the y 96 line.
    for (const auto& text : page.texts) {
        if (std::abs(text.y - 96 * scale) < kTwipsTolerance)
            remarks = &text;
    }
    ASSERT_NE(remarks, nullptr);
    // The drawn remarks are a shorter prefix that fits within the line's width.
    EXPECT_TRUE(data.settings.general.remarks.startsWith(remarks->text));
    EXPECT_LT(remarks->text.size(), data.settings.general.remarks.size());
    EXPECT_LE(remarks->width, 158 * scale);
}

} // namespace
