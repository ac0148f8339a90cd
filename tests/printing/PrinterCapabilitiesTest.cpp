/*
 * Checks the paper and tray lookup tables, the range clamp, the mapping of Qt paper sources and
 * page sizes to numeric codes, and the label text for a paper. Sizes come back in twips and are
 * compared with millimetre values converted through the inverse of kMillimetresPerTwip. Codes
 * outside a table fall back to a default name, and for paper also to a default sheet.
 */
#include "printing/PrinterCapabilities.h"

#include "core/Configuration.h"
#include "support/QtPrinters.h"

#include <QPageSize>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lets a case be written in millimetres and compared with the twips the table returns.
constexpr double kTwipsPerMillimetre = 1 / kMillimetresPerTwip;

struct PaperCase {
    qint32 code;
    const char* name;
    double widthMm;
    double heightMm;
};

class PaperSizes : public ::testing::TestWithParam<PaperCase> {};

TEST_P(PaperSizes, NameAndSheetInTwips)
{
    const PaperCase& c = GetParam();
    const PaperSizeEntry entry = LookupPaperSize(c.code);
    EXPECT_EQ(entry.name, QString::fromUtf8(c.name));
    // The tolerance absorbs rounding in the millimetre-to-twip multiplication.
    EXPECT_NEAR(entry.width, c.widthMm * kTwipsPerMillimetre, 1e-6);
    EXPECT_NEAR(entry.height, c.heightMm * kTwipsPerMillimetre, 1e-6);
}

// Code 24 has a zero sheet, and code 35 is listed wider than it is tall. Codes 0, 42, 120 and -1
// give the fallback name with a 216 by 356 mm sheet, the same sheet as code 5.
INSTANTIATE_TEST_SUITE_P(
    Table, PaperSizes,
    ::testing::Values(PaperCase{1, "Carta", 216, 279}, PaperCase{5, "Oficio", 216, 356}, PaperCase{9, "A4", 210, 297},
                      PaperCase{19, "Sobre Nº9", 98, 255}, PaperCase{24, "Hoja Tamaño C", 0, 0},
                      PaperCase{35, "Sobre B6", 176, 125}, PaperCase{41, "Cont. Alemán Of.", 216, 330},
                      // Codes the table does not hold.
                      PaperCase{0, "Desconocido", 216, 356}, PaperCase{42, "Desconocido", 216, 356},
                      PaperCase{120, "Desconocido", 216, 356}, PaperCase{-1, "Desconocido", 216, 356}));

TEST(PaperBins, NamesOfTheTrayCodes)
{
    // Codes 0, 12, 13 and 256 all give the fallback name.
    const std::pair<qint32, const char*> cases[] = {
        {1, "Bandeja Superior"},
        {3, "Bandeja Intemedia"},
        {4, "Inserción Manual"},
        {7, "Bandeja Predeterminada"},
        {11, "Bandeja de Gran Capacidad"},
        {12, "Alimentación Desconocida"},
        {13, "Alimentación Desconocida"},
        {14, "Cartucho de Cassette Adjunto"},
        {15, "Bandeja de Entrada de Papel"},
        {0, "Alimentación Desconocida"},
        {256, "Alimentación Desconocida"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(PaperBinName(code), QString::fromUtf8(name)) << code;
}

TEST(ClampToRange, KeepsTheValueWithinTheBoundsInEitherOrder)
{
    struct Case {
        double value, low, high, expected;
    };
    // Reversed bounds clamp the same way, so 0 within 10..1 gives 1, and equal bounds give that
    // bound.
    const Case cases[] = {
        {5, 1, 10, 5}, {0, 1, 10, 1}, {11, 1, 10, 10}, {1, 1, 10, 1},  {10, 1, 10, 10},
        {5, 10, 1, 5}, {0, 10, 1, 1}, {11, 10, 1, 10}, {7.5, 7, 7, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampToRange(c.value, c.low, c.high), c.expected) << c.value << " " << c.low << " " << c.high;
}

TEST(WindowsCodes, QtPaperSourcesAndPageSizesMapToTheTablesCodes)
{
    EXPECT_EQ(WindowsTrayCode(QPrinter::OnlyOne), 1);
    EXPECT_EQ(WindowsTrayCode(QPrinter::Lower), 2);
    EXPECT_EQ(WindowsTrayCode(QPrinter::Middle), 3);
    EXPECT_EQ(WindowsTrayCode(QPrinter::Manual), 4);
    EXPECT_EQ(WindowsTrayCode(QPrinter::Envelope), 5);
    EXPECT_EQ(WindowsTrayCode(QPrinter::EnvelopeManual), 6);
    EXPECT_EQ(WindowsTrayCode(QPrinter::Auto), 7);
    EXPECT_EQ(WindowsTrayCode(QPrinter::Tractor), 8);
    EXPECT_EQ(WindowsTrayCode(QPrinter::SmallFormat), 9);
    EXPECT_EQ(WindowsTrayCode(QPrinter::LargeFormat), 10);
    EXPECT_EQ(WindowsTrayCode(QPrinter::LargeCapacity), 11);
    EXPECT_EQ(WindowsTrayCode(QPrinter::Cassette), 14);
    EXPECT_EQ(WindowsTrayCode(QPrinter::FormSource), 15);
    // CustomSource has no entry of its own, so its code names the fallback tray.
    EXPECT_EQ(PaperBinName(WindowsTrayCode(QPrinter::CustomSource)), QStringLiteral("Alimentación Desconocida"));

    EXPECT_EQ(WindowsPaperSizeCode(QPageSize(QPageSize::Letter)), 1);
    EXPECT_EQ(WindowsPaperSizeCode(QPageSize(QPageSize::Legal)), 5);
    EXPECT_EQ(WindowsPaperSizeCode(QPageSize(QPageSize::A4)), 9);
    EXPECT_EQ(WindowsPaperSizeCode(QPageSize(QPageSize::A3)), 8);
    // A custom 100 by 150 mm size maps to kUserDefinedPaperSize, and a default-constructed
    // QPageSize maps to 0.
    EXPECT_EQ(WindowsPaperSizeCode(QPageSize(QSizeF(100, 150), QPageSize::Millimeter)), kUserDefinedPaperSize);
    EXPECT_EQ(WindowsPaperSizeCode(QPageSize()), 0);
}

TEST(PaperLabel, NameAndSheetInTheDisplayUnit)
{
    // Entry 0 is asserted to be centimetres so that the expected texts below hold.
    const MeasurementUnitTable units = LoadDisplaySettings(QString());
    const MeasurementUnit& centimetres = units[0];
    ASSERT_EQ(centimetres.name, QStringLiteral("Centimetros"));
    // The label is the name, two blanks, then the sheet in parentheses with two decimals, using
    // the separator passed in: A4's 210 by 297 mm gives 21,00 x 29,70.
    EXPECT_EQ(PaperLabelText(9, 0, 0, centimetres, QStringLiteral(",")), QStringLiteral("A4  (21,00 x 29,70)"));
    EXPECT_EQ(PaperLabelText(9, 0, 0, centimetres, QStringLiteral(".")), QStringLiteral("A4  (21.00 x 29.70)"));
    EXPECT_EQ(PaperLabelText(24, 0, 0, centimetres, QStringLiteral(",")),
              QStringLiteral("Hoja Tamaño C  (0,00 x 0,00)"));
    EXPECT_EQ(PaperLabelText(120, 0, 0, centimetres, QStringLiteral(",")),
              QStringLiteral("Desconocido  (21,60 x 35,60)"));
    // A size of the user's own shows the printer's sheet.
    EXPECT_EQ(PaperLabelText(kUserDefinedPaperSize, 100 * kTwipsPerMillimetre, 150 * kTwipsPerMillimetre, centimetres,
                             QStringLiteral(",")),
              QStringLiteral("Tamaño Definido por el Usuario   (10,00 x 15,00)"));
    // Other units change the precision: units[6] gives one decimal and units[1] whole numbers.
    EXPECT_EQ(PaperLabelText(1, 0, 0, units[6], QStringLiteral(",")), QStringLiteral("Carta  (216,0 x 279,0)"));
    EXPECT_EQ(PaperLabelText(1, 0, 0, units[1], QStringLiteral(",")), QStringLiteral("Carta  (12246 x 15817)"));
}

} // namespace
