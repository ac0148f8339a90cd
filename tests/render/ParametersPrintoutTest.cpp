/*
 * Checks DrawParametersPage and ShortDateText. DrawParametersPage writes seventeen lines onto a
 * RecordingSurface: the general parameters, the company name and today's date. The surface uses
 * fixed metrics, so every width is a plain count of characters. Each recorded text, its position
 * (millimetres times the scale) and its font are compared in drawing order. SampleParameters
 * supplies a shared set of values; other tests change one field to check shortening and empty
 * dates, and a locale table pins the date formats.
 */
#include "render/ParametersPrintout.h"

#include "engine/parameters/GeneralParameters.h"
#include "render/DrawingPrimitives.h"
#include "render/RecordingSurface.h"
#include "support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// x and y are millimetres from the sheet's corner; the test multiplies them by the scale before
// comparing.
struct ExpectedLine {
    QString text;
    double x; // millimetres
    double y;
    double size;
    bool bold;
    bool underline;
};

GeneralParameters SampleParameters()
{
    GeneralParameters p;
    p.accumulatedMonths = 12;
    p.presentedYear = 2023;
    // Stored slices keep their trailing blanks; the printout trims them.
    p.employerName = QStringLiteral("METALÚRGICA DEL SUR S.A.") + QString(26, QLatin1Char(' '));
    p.employerCuit = QStringLiteral("30-12345678-9");
    p.taxOffice = QStringLiteral("AGENCIA 10");
    p.periodFrom = QDate(2023, 1, 1);
    p.periodTo = QDate(2023, 12, 31);
    p.signatoryName = QStringLiteral("ANA GÓMEZ");
    p.signatoryRole = QStringLiteral("APODERADA");
    p.fiscalPeriod = 2023;
    p.placeAndDate = QStringLiteral("Rosario, 31/01/2024");
    p.remarks = QStringLiteral("Sin observaciones");
    return p;
}

TEST(ParametersPrintout, DrawsTheSeventeenLines)
{
    // 100 twips per character and 200 per line: every text fits its box.
    RecordingSurface surface(RecordingSurface::FixedMetrics{100, 200});
    // Converts millimetres to surface units, the same units as the 100 per character of the fixed
    // metrics.
    const double scale = PrinterScale();
    // A fixed date keeps the first line's text independent of the day the test runs.
    const QDate today(2024, 3, 15);
    const GeneralParameters p = SampleParameters();
    DrawParametersPage(surface, scale, p, QStringLiteral("EMPRESA DEMO"), today);

    const QString todayText = ShortDateText(today);
    const QString fromText = ShortDateText(p.periodFrom);
    const QString toText = ShortDateText(p.periodTo);
    const QString heading = QStringLiteral("Datos a Informar en el Formulario de Ganancias");
    // Derived positions: "EMPRESA DEMO" is 12 characters, or 1200 units, so its left edge is 190 -
    // 1200 / scale mm and it ends at 190. The 46-character heading is 4600 units wide, so its left
    // edge is 110 - 2300 / scale mm. The fixed metrics give 100 per character at size 16 as well.
    const std::vector<ExpectedLine> expected = {
        {todayText, 30, 30, 12, false, false},
        {QStringLiteral("EMPRESA DEMO"), 190 - 12 * 100 / scale, 30, 12, false, false},
        {heading, 110 - heading.size() * 50 / scale, 60, 16, true, true}, // centred in 30..190
        {QStringLiteral("Período de Cálculo"), 30, 80, 12, true, false},
        {QStringLiteral("Meses Acumulados a Calcular: 12"), 30, 90, 12, false, false},
        {QStringLiteral("Datos de la Cabecera del Formulario"), 30, 105, 12, true, false},
        {QStringLiteral("Período Presentado: 2023"), 30, 115, 12, false, false},
        {QStringLiteral("Razón Social Empleador: METALÚRGICA DEL SUR S.A."), 30, 120, 12, false, false},
        {QStringLiteral("CUIT del Emplealdor: 30-12345678-9"), 30, 125, 12, false, false},
        {QStringLiteral("Dependencia DGI en la que se halla inscripto: AGENCIA 10"), 30, 130, 12, false, false},
        {QStringLiteral("Liquidación Anual/Final comprendida entre el:") + fromText + QStringLiteral(" y el: ")
             + toText,
         30, 135, 12, false, false},
        {QStringLiteral("Datos del Pie del Formulario"), 30, 150, 12, true, false},
        {QStringLiteral("Suscriptor: ANA GÓMEZ"), 30, 160, 12, false, false},
        {QStringLiteral("Caracter Suscriptor: APODERADA"), 30, 165, 12, false, false},
        {QStringLiteral("Período Fiscal: 2023"), 30, 170, 12, false, false},
        {QStringLiteral("Lugar y Fecha: Rosario, 31/01/2024"), 30, 180, 12, false, false},
        {QStringLiteral("Observaciones: Sin observaciones"), 30, 185, 12, false, false},
    };

    // Lines are matched by position in the recording, so drawing order is part of what is checked.
    ASSERT_EQ(surface.texts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        const RecordingSurface::TextRecord& drawn = surface.texts[i];
        EXPECT_EQ(drawn.text, expected[i].text);
        // Positions are compared in surface units.
        EXPECT_NEAR(drawn.x, expected[i].x * scale, 1e-6);
        EXPECT_NEAR(drawn.y, expected[i].y * scale, 1e-6);
        EXPECT_EQ(drawn.font.name, QStringLiteral("Times New Roman"));
        EXPECT_DOUBLE_EQ(drawn.font.size, expected[i].size);
        EXPECT_EQ(drawn.font.bold, expected[i].bold);
        EXPECT_EQ(drawn.font.underline, expected[i].underline);
        EXPECT_FALSE(drawn.font.italic);
    }
}

TEST(ParametersPrintout, LongTextsAreShortenedToTheirBoxes)
{
    RecordingSurface surface(RecordingSurface::FixedMetrics{100, 200});
    const double scale = PrinterScale();
    GeneralParameters p = SampleParameters();
    // 99 characters of remarks cannot fit the 160 mm from x 30 to 190.
    p.remarks = QString(99, QLatin1Char('X'));
    // 80 mm hold 45 characters of 100 twips: the right-aligned name loses its start.
    const QString company = QStringLiteral("ABCDEFGHIJ") + QString(40, QLatin1Char('Y'));
    DrawParametersPage(surface, scale, p, company, QDate(2024, 3, 15));

    ASSERT_EQ(surface.texts.size(), 17u);
    // 50 characters cut to 45 keep the right end, so the leading "ABCDE" is dropped.
    EXPECT_EQ(surface.texts[1].text, company.right(45));
    // After shortening, the name still ends exactly at 190 mm.
    EXPECT_NEAR(surface.texts[1].x + surface.texts[1].width, 190 * scale, 1e-6);
    const QString remarks = surface.texts[16].text;
    EXPECT_TRUE(remarks.startsWith(QStringLiteral("Observaciones: XXX")));
    // The remarks line is the longest start that fits: n characters fit in 160 mm, and n + 1 would
    // not.
    EXPECT_LE(remarks.size() * 100.0, 160 * scale);
    EXPECT_GT((remarks.size() + 1) * 100.0, 160 * scale);
}

// The user's short date where it is written in numbers; day/month/year
// where it spells the month, as the C locale's does.
TEST(ParametersPrintout, DatesAreWrittenInNumbers)
{
    const QDate date(2026, 12, 13);
    struct Case {
        QLocale locale;
        QString expected;
    };
    // Argentina's expected text comes from that locale's own short format, so it follows whatever
    // the platform's locale data says.
    const Case cases[] = {
        {QLocale::c(), QStringLiteral("13/12/2026")},
        {QLocale(QLocale::Spanish, QLocale::Argentina),
         date.toString(QLocale(QLocale::Spanish, QLocale::Argentina).dateFormat(QLocale::ShortFormat))},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("12/13/26")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortDateText(date, c.locale), c.expected) << c.locale.name().toStdString();
    // Whatever that format is, Argentina must write day then month.
    EXPECT_TRUE(
        ShortDateText(date, QLocale(QLocale::Spanish, QLocale::Argentina)).startsWith(QStringLiteral("13/12/")));
    // An invalid date gives an empty string rather than a placeholder.
    EXPECT_EQ(ShortDateText(QDate(), QLocale::c()), QString());
}

TEST(ParametersPrintout, EmptyDatesPrintNothing)
{
    RecordingSurface surface(RecordingSurface::FixedMetrics{100, 200});
    GeneralParameters p = SampleParameters();
    p.periodFrom = QDate();
    p.periodTo = QDate();
    DrawParametersPage(surface, PrinterScale(), p, QString(), QDate(2024, 3, 15));
    ASSERT_EQ(surface.texts.size(), 17u);
    // With both dates empty, "el:" + "" + " y el: " + "" is trimmed of its trailing blank, as the
    // employer name is.
    EXPECT_EQ(surface.texts[10].text, QStringLiteral("Liquidación Anual/Final comprendida entre el: y el:"));
}

} // namespace
