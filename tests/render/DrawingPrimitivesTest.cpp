#include "render/DrawingPrimitives.h"

#include "render/RecordingSurface.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 100 twips per character, 200 per line and 100 twips per millimetre: a box
// of w millimetres holds exactly w characters.
constexpr double kScale = 100;

// A fresh surface per test, so the texts and segments it records start empty.
RecordingSurface FixedSurface()
{
    return RecordingSurface(RecordingSurface::FixedMetrics{100, 200});
}

// One DrawTextInBox call and its outcome: x, y and the box sizes are in millimetres, drawn is the
// text left after trimming and cutting, and a zero box width means no cut.
struct BoxCase {
    const char* name;
    QString text;
    HorizontalAlignment hAlign;
    VerticalAlignment vAlign;
    double x;
    double y;
    double boxWidth;
    double boxHeight;
    QString drawn;
    double left; // twips
    double top;  // twips
};

class DrawTextInBoxCases : public ::testing::TestWithParam<BoxCase> {};

TEST_P(DrawTextInBoxCases, ShortensPlacesAndReturnsNextLine)
{
    const BoxCase& c = GetParam();
    RecordingSurface surface = FixedSurface();
    double x = c.x;
    double y = c.y;
    // x and y are copies because the call overwrites them: x with 0 and y with the top of the next
    // line.
    DrawTextInBox(surface, kScale, c.text, c.hAlign, c.vAlign, x, y, c.boxWidth, c.boxHeight);

    ASSERT_EQ(surface.texts.size(), 1u);
    EXPECT_EQ(surface.texts[0].text, c.drawn);
    EXPECT_DOUBLE_EQ(surface.texts[0].x, c.left);
    EXPECT_DOUBLE_EQ(surface.texts[0].y, c.top);
    EXPECT_DOUBLE_EQ(x, 0);
    // The returned y is one 200-twip line below the drawn top, converted back to millimetres:
    // LeftFits draws at 2000 and leaves y at 22.
    EXPECT_DOUBLE_EQ(y, (c.top + 200) / kScale);
}

// Worked cases with the box at 1000 twips and 400 wide: right-aligned "AB" (200 wide) starts at
// 1000 + 400 - 200 = 1200, centred at 1100. For "ABCDEFG" in four, length 7 drops A, 6 drops G and
// 5 drops B, leaving CDEF. Bottom in a 600-twip box starts at 2000 + 600 - 200 = 2400.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTextInBoxCases,
    ::testing::Values(
        // Fits: nothing cut; the box only places it.
        BoxCase{"LeftFits", QStringLiteral("ABCD"), HorizontalAlignment::Left, VerticalAlignment::Top, 10, 20, 4, 0,
                QStringLiteral("ABCD"), 1000, 2000},
        BoxCase{"RightFits", QStringLiteral("AB"), HorizontalAlignment::Right, VerticalAlignment::Top, 10, 20, 4, 0,
                QStringLiteral("AB"), 1200, 2000},
        BoxCase{"CentreFits", QStringLiteral("AB"), HorizontalAlignment::Centre, VerticalAlignment::Top, 10, 20, 4, 0,
                QStringLiteral("AB"), 1100, 2000},
        // Too wide: left loses its end, right its start, centre both ends
        // in turn starting at the end when the length is even.
        BoxCase{"LeftCutAtEnd", QStringLiteral("ABCDEF"), HorizontalAlignment::Left, VerticalAlignment::Top, 10, 20, 4,
                0, QStringLiteral("ABCD"), 1000, 2000},
        BoxCase{"RightAmountLosesLeadingDigits", QStringLiteral("123456.78"), HorizontalAlignment::Right,
                VerticalAlignment::Top, 162, 89, 7, 0, QStringLiteral("3456.78"), 16900 - 700, 8900},
        BoxCase{"CentreSixLettersInFour", QStringLiteral("ABCDEF"), HorizontalAlignment::Centre, VerticalAlignment::Top,
                10, 20, 4, 0, QStringLiteral("BCDE"), 1000, 2000},
        BoxCase{"CentreOddLengthLosesStartFirst", QStringLiteral("ABCDEFG"), HorizontalAlignment::Centre,
                VerticalAlignment::Top, 10, 20, 4, 0, QStringLiteral("CDEF"), 1000, 2000},
        BoxCase{"NothingFits", QStringLiteral("ABC"), HorizontalAlignment::Left, VerticalAlignment::Top, 10, 20, 0.5, 0,
                QString(), 1000, 2000},
        // Blanks around the text are not drawn and take no room.
        BoxCase{"Trimmed", QStringLiteral("  AB  "), HorizontalAlignment::Right, VerticalAlignment::Top, 10, 20, 4, 0,
                QStringLiteral("AB"), 1200, 2000},
        BoxCase{"OnlyBlanksStillMovesDown", QStringLiteral("    "), HorizontalAlignment::Left, VerticalAlignment::Top,
                10, 20, 4, 0, QString(), 1000, 2000},
        // Without a box width nothing is cut; right alignment ends at x.
        BoxCase{"NoWidthNeverCut", QStringLiteral("ABCDEFGH"), HorizontalAlignment::Left, VerticalAlignment::Top, 10,
                20, 0, 0, QStringLiteral("ABCDEFGH"), 1000, 2000},
        BoxCase{"NoWidthRightEndsAtX", QStringLiteral("ABC"), HorizontalAlignment::Right, VerticalAlignment::Top, 10,
                20, 0, 0, QStringLiteral("ABC"), 700, 2000},
        // Vertical placement in a box with height.
        BoxCase{"Bottom", QStringLiteral("AB"), HorizontalAlignment::Left, VerticalAlignment::Bottom, 10, 20, 4, 6,
                QStringLiteral("AB"), 1000, 2600 - 200},
        BoxCase{"Middle", QStringLiteral("AB"), HorizontalAlignment::Left, VerticalAlignment::Middle, 10, 20, 4, 6,
                QStringLiteral("AB"), 1000, 2300 - 100}),
    [](const ::testing::TestParamInfo<BoxCase>& testInfo) { return std::string(testInfo.param.name); });

// Two centred lines in a 32 mm box from 24, 29. The first returns y 31, so the second draws at
// 3100 twips and returns 33. x must be reset because each call zeroes it.
TEST(DrawTextInBox, StackedLinesFollowTheReturnedY)
{
    RecordingSurface surface = FixedSurface();
    double x = 24;
    double y = 29;
    DrawTextInBox(surface, kScale, QStringLiteral("UNO"), HorizontalAlignment::Centre, VerticalAlignment::Top, x, y, 32,
                  0);
    x = 24;
    DrawTextInBox(surface, kScale, QStringLiteral("DOS"), HorizontalAlignment::Centre, VerticalAlignment::Top, x, y, 32,
                  0);
    ASSERT_EQ(surface.texts.size(), 2u);
    EXPECT_DOUBLE_EQ(surface.texts[1].y, 2900 + 200);
    EXPECT_DOUBLE_EQ(y, 33);
}

// The size is the point size times the zoom percent, held to at least one point: 6 at 15% gives
// 0.9, raised to 1, and 18 at 50% gives 9.
TEST(SetDrawingFont, ScalesByZoomWithOnePointAtLeast)
{
    RecordingSurface surface = FixedSurface();
    SetDrawingFont(surface, 15, QStringLiteral("Arial"), 6, true, false, true);
    EXPECT_DOUBLE_EQ(surface.Font().size, 1);
    EXPECT_EQ(surface.Font().name, QStringLiteral("Arial"));
    EXPECT_TRUE(surface.Font().bold);
    EXPECT_FALSE(surface.Font().italic);
    EXPECT_TRUE(surface.Font().underline);

    SetDrawingFont(surface, 50, QStringLiteral("Arial Black"), 18, true, false, false);
    EXPECT_DOUBLE_EQ(surface.Font().size, 9);
    SetDrawingFont(surface, 100, QStringLiteral("Times New Roman"), 8, false, true, false);
    EXPECT_DOUBLE_EQ(surface.Font().size, 8);
    EXPECT_TRUE(surface.Font().italic);
}

// The box at 24, 77 mm, 160 by 4, comes out as four twip segments: top and left from the corner,
// right from x 184 mm (18400) and bottom from y 81 mm (8100).
TEST(DrawBox, FourSegmentsTopLeftRightBottom)
{
    RecordingSurface surface = FixedSurface();
    DrawBox(surface, 24, 77, 160, 4, kScale);
    ASSERT_EQ(surface.segments.size(), 4u);
    const double expected[4][4] = {
        {2400, 7700, 16000, 0}, {2400, 7700, 0, 400}, {18400, 7700, 0, 400}, {2400, 8100, 16000, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(surface.segments[i].x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(surface.segments[i].y, expected[i][1]) << i;
        EXPECT_DOUBLE_EQ(surface.segments[i].dx, expected[i][2]) << i;
        EXPECT_DOUBLE_EQ(surface.segments[i].dy, expected[i][3]) << i;
    }
}

// 1440 twips per inch over 25.4 mm per inch, about 56.69 twips per millimetre.
TEST(PrinterScale, MillimetresToTwips)
{
    EXPECT_NEAR(PrinterScale(), 1440 / 25.4, 1e-9);
}

} // namespace
