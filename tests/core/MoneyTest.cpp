/*
 * Checks the amount helpers of core/Money.h: reading typed amounts under regional separators,
 * taking a number from the start of free text, several rounding rules, and the exact text amounts
 * take in fields, certificates, totals and fixed-width cents fields. Most tests run a table of
 * cases in a loop and stream the input into the failure message, so a failing row names itself.
 * The field and total formatters run as parameterized suites whose case names become test names.
 * Reading expects AppError for text that is no number. Writing pins sign placement, padding,
 * separators and truncation character by character.
 */
#include "core/Money.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// ---- Reading

TEST(ParseAmountText, ReadsUnderTheRegionalSettings)
{
    // The decimal separator comes first and the group separator second: under these settings
    // "1.234,56" reads as 1234.56.
    const RegionalSettings argentina{QStringLiteral(","), QStringLiteral(".")};
    const RegionalSettings english{QStringLiteral("."), QStringLiteral(",")};
    struct Case {
        const char* text;
        const RegionalSettings* regional;
        double expected;
    };
    // Empty or blank text reads as zero rather than failing, and a separator with no digits before
    // it is accepted, as in ",5" giving 0.5.
    const Case cases[] = {
        {"", &argentina, 0},
        {"   ", &english, 0},
        {"1.234,56", &argentina, 1234.56},
        {"1,234.56", &english, 1234.56},
        {",5", &argentina, 0.5},
        {".5", &english, 0.5},
        {"-12,5", &argentina, -12.5},
        {"  7  ", &english, 7},
        {"-0", &english, 0},
    };
    // Streaming c.text makes a failing row show which input it was.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParseAmountText(QString::fromUtf8(c.text), *c.regional), c.expected) << c.text;
}

// Unlike LeadingNumber, which gives 0 or stops early, this reader throws AppError for a lone
// minus, letters, trailing letters, an inner minus or a doubled minus.
TEST(ParseAmountText, TextThatIsNoNumberIsAnError)
{
    const RegionalSettings english;
    for (const char* text : {"-", "abc", "12a", "1-2", "--1"})
        EXPECT_THROW(ParseAmountText(QString::fromUtf8(text), english), AppError) << text;
}

TEST(LeadingNumber, TakesTheNumberAtTheStart)
{
    struct Case {
        const char* text;
        double expected;
    };
    // Spaces are skipped even between digits (" 2 0 1 5" gives 2015, "- 12" gives -12), and
    // reading stops at the second point ("1.2.3" gives 1.2), at a comma ("12,5" gives 12) or at an
    // exponent letter ("1E3" gives 1). Text without a number gives 0.
    const Case cases[] = {
        {"", 0},        {"   ", 0}, {"abc", 0},  {"2015", 2015}, {" 2 0 1 5", 2015}, {"12.5x", 12.5},
        {"1.2.3", 1.2}, {"-1", -1}, {" -1", -1}, {"- 12", -12},  {"+7", 7},          {"0012", 12},
        {"12,5", 12},   {"1E3", 1}, {".5", 0.5}, {"7.", 7},      {"-", 0},           {"20150000", 20150000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Halves go to the even neighbour on both sides of zero, so -2.5 gives -2; other fractions round
// to the nearest.
TEST(RoundHalfEven, RoundsHalvesToEven)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
}

// ---- Rounding

struct RoundingCase {
    double x;
    int decimals;
    double expected;
};

// The binary doubles for 2.675 and 1.005 lie just below the decimal halves, yet the expected
// results are 2.68 and 1.01. So RoundTo must treat them as halves, while 1.0049 still gives 1.0.
// Halves go upward, so 0.125 gives 0.13 but -0.125 gives -0.12.
TEST(RoundToTest, HalvesGoUpTowardPlusInfinity)
{
    const RoundingCase cases[] = {
        {2.675, 2, 2.68}, {-0.125, 2, -0.12},  {0.125, 2, 0.13},      {-2.675, 2, -2.67},
        {1.005, 2, 1.01}, {1.0049, 2, 1.0},    {-1.5, 0, -1.0},       {1.5, 0, 2.0},
        {1.22, 4, 1.22},  {123.456, 1, 123.5}, {-123.456, 1, -123.5}, {0.0, 2, 0.0},
    };
    for (const RoundingCase& c : cases)
        EXPECT_DOUBLE_EQ(RoundTo(c.x, c.decimals), c.expected) << c.x << " with " << c.decimals << " decimals";
    // A computed sum rather than a literal: rounding it to 4 decimals must land on the same double
    // as the literal 1.22.
    EXPECT_DOUBLE_EQ(RoundTo(1 + 22.0 / 100, 4), 1.22);
    // RoundToCents is expected to agree with RoundTo at 2 decimals, negative halves included.
    EXPECT_DOUBLE_EQ(RoundToCents(2.675), 2.68);
    EXPECT_DOUBLE_EQ(RoundToCents(-0.125), -0.12);
}

// Amounts too large for a fraction of a unit (the six deductions typed to
// their limit add up to one): nothing to round, and no unit added.
TEST(RoundToTest, AmountsWithoutFractionsStayWhole)
{
    // EXPECT_EQ demands the very same double back, so no rounding step may move a value of this
    // size by even one unit of precision.
    EXPECT_EQ(RoundToCents(59999999999994.0), 59999999999994.0);
    EXPECT_EQ(RoundToCents(-59999999999994.0), -59999999999994.0);
    // 5e15 lies above 2^52 (4503599627370496), where every double is whole. The next value lies
    // just below it, where doubles step by 0.5, so a true half exists and rounds up to
    // 4503599627370495.
    EXPECT_EQ(RoundTo(5e15, 0), 5e15);
    // Just below, the half still rounds up.
    EXPECT_EQ(RoundTo(4503599627370494.5, 0), 4503599627370495.0);
}

// Unlike RoundTo, negative halves move away from zero here: -0.125 gives -0.13, while 0.004 drops
// to 0.
TEST(RoundCentsAwayFromZero, HalvesGoAwayFromZero)
{
    struct Case {
        double x;
        double expected;
    };
    // 0.125 and 2.5 are exact in a double: a true half cent.
    const Case cases[] = {
        {0.125, 0.13}, {-0.125, -0.13}, {2.5, 2.5}, {1234.5678, 1234.57}, {-1234.5678, -1234.57}, {0.004, 0.0}, {7, 7},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundCentsAwayFromZero(c.x), c.expected) << c.x;
}

// ---- Writing

TEST(NumberWithSignPosition, BlankOrMinusBeforeTheDigits)
{
    struct Case {
        qint64 number;
        const char* expected;
    };
    // A blank stands where the minus would be, so positive and negative numbers line up. The
    // qint64 parameter lets -9000000000 pass, which lies beyond 32 bits.
    const Case cases[] = {
        {0, " 0"}, {7, " 7"}, {-7, "-7"}, {2147483647, " 2147483647"}, {-9000000000LL, "-9000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberWithSignPosition(c.number).toStdString(), c.expected) << c.number;
}

// No zero before the point (" .5"), a blank or minus sign column, and negative zero printed as "
// 0". At most 15 significant digits: 0.1 + 0.2 prints " .3" and 1/3 prints fifteen threes. From
// 1e15 up the form switches to an exponent ("E+15"), while the 15-digit 123456789012345 stays
// plain.
TEST(InvariantNumberText, MatchesThePrintFormOfThePayrollPrograms)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0, " 0"},
        {-0.0, " 0"},
        {0.5, " .5"},
        {-0.5, "-.5"},
        {-1, "-1"},
        {1234.5, " 1234.5"},
        {0.1 + 0.2, " .3"},
        {123456789012345.0, " 123456789012345"},
        {1e15, " 1E+15"},
        {1.5e15, " 1.5E+15"},
        {-2e20, "-2E+20"},
        {1234567.891, " 1234567.891"},
        {1.0 / 3.0, " .333333333333333"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvariantNumberText(c.value).toStdString(), std::string(c.expected)) << c.value;
}

TEST(FormatTwoDecimals, TwoDecimalsAndTheGivenSeparator)
{
    struct Case {
        double amount;
        const char* separator;
        const char* expected;
    };
    const Case cases[] = {
        {1234567.891, ".", "1234567.89"},
        {1234567.891, ",", "1234567,89"},
        {-30, ",", "-30,00"},
        {0, ",", "0,00"},
        {-0.0, ",", "0,00"},
        {0.005, ".", "0.01"},
        // Unlike the certificate, the fields keep the sign of a tiny
        // negative amount.
        {-0.001, ".", "-0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTwoDecimals(c.amount, QString::fromLatin1(c.separator)).toStdString(), c.expected) << c.amount;
}

// The decimal separator comes from the RegionalSettings, and a tiny negative like -0.001 loses its
// sign ("0.00").
TEST(FormatCertificateAmount, TwoDecimalsRegionalSeparatorNoGrouping)
{
    // Default-constructed settings give the point as decimal separator.
    const RegionalSettings point;
    const RegionalSettings comma{QStringLiteral(","), QStringLiteral(".")};
    EXPECT_EQ(FormatCertificateAmount(1234567.891, point), QStringLiteral("1234567.89"));
    EXPECT_EQ(FormatCertificateAmount(1234567.891, comma), QStringLiteral("1234567,89"));
    EXPECT_EQ(FormatCertificateAmount(-30, comma), QStringLiteral("-30,00"));
    EXPECT_EQ(FormatCertificateAmount(0, point), QStringLiteral("0.00"));
    EXPECT_EQ(FormatCertificateAmount(-0.001, point), QStringLiteral("0.00"));
}

// fits is the answer FitsCentsField is expected to give for the same amount and width.
struct CentsFieldCase {
    double amount;
    int width;
    const char* field;
    bool fits;
};

// The amount becomes whole cents, dropping any fraction (12.349 gives 1234) while tolerating float
// noise just under a whole cent. The cents are zero-padded to the width, and a minus takes the
// first column, so a negative field holds one digit fewer. When the digits overflow, the leftmost
// are dropped: 1000000 is 100000000 cents, and width 8 keeps "00000000".
TEST(CentsField, WholeCentsZeroPaddedWithTheSignFirst)
{
    const CentsFieldCase cases[] = {
        {234.5, 15, "000000000023450", true},
        {0, 15, "000000000000000", true},
        {-0.0, 15, "000000000000000", true},
        {-12.34, 15, "-00000000001234", true},
        // 0.29 * 100 is 28.999999999999996: still 29 cents.
        {0.29, 15, "000000000000029", true},
        // The fraction of a cent is dropped.
        {12.349, 15, "000000000001234", true},
        {999999.99, 8, "99999999", true},
        {-99999.99, 8, "-9999999", true},
        // One digit too many: the field keeps the rightmost ones.
        {1000000, 8, "00000000", false},
        {-100000, 8, "-0000000", false},
        {10000000000000.0, 15, "000000000000000", false},
    };
    for (const CentsFieldCase& c : cases) {
        // Both checks run on every row, so the cut text and the fits flag are checked together.
        EXPECT_EQ(CentsField(c.amount, c.width).toStdString(), c.field) << c.amount;
        EXPECT_EQ(FitsCentsField(c.amount, c.width), c.fits) << c.amount;
    }
}

// Traced from the cases: groups -1 means no grouping, 0 means groups of three, and 1 allows a
// single group mark ("1234.567,00"). Width 0 means 16. The decimal mark is always a comma and the
// group mark a point. showZero false turns a value that rounds to zero into blanks of the full
// width.
struct FormatCase {
    const char* name;
    int decimals;
    double value;
    int width;
    int groups;
    bool showZero;
    QString expected;
};

// The name field of each FormatCase feeds the name generator of the instantiation, so each row
// reports under its own test name.
class FormatAmountFieldCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatAmountFieldCases, Formats)
{
    const FormatCase& c = GetParam();
    // The argument order is decimals, value, width, groups, showZero, which differs from the field
    // order of FormatCase only in where value sits.
    EXPECT_EQ(FormatAmountField(c.decimals, c.value, c.width, c.groups, c.showZero), c.expected);
}

// The editor's totals use 2 decimals, width 12, no groups and zero shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatAmountFieldCases,
    ::testing::Values(FormatCase{"EditorSum", 2, 300.3, 12, -1, true, QStringLiteral("      300,30")},
                      FormatCase{"EditorZero", 2, 0, 12, -1, true, QStringLiteral("        0,00")},
                      FormatCase{"TinyNegativeIsZero", 2, -0.004, 12, -1, true, QStringLiteral("        0,00")},
                      FormatCase{"Negative", 2, -1234.5, 12, -1, true, QStringLiteral("    -1234,50")},
                      FormatCase{"HalfAwayFromZeroUp", 2, 0.125, 12, -1, true, QStringLiteral("        0,13")},
                      FormatCase{"HalfAwayFromZeroDown", 2, -0.125, 12, -1, true, QStringLiteral("       -0,13")},
                      FormatCase{"LeadingZerosOfCents", 2, 0.05, 12, -1, true, QStringLiteral("        0,05")},
                      FormatCase{"NoGroupsEvenWhenLarge", 2, 1234567.89, 12, -1, true, QStringLiteral("  1234567,89")},
                      FormatCase{"GroupsOfThousands", 2, 1000000, 0, 3, true, QStringLiteral("    1.000.000,00")},
                      FormatCase{"GroupsZeroMeansThree", 2, 1000000, 16, 0, true, QStringLiteral("    1.000.000,00")},
                      FormatCase{"GroupsLimited", 2, 1234567, 16, 1, true, QStringLiteral("     1234.567,00")},
                      FormatCase{"NegativeWithGroups", 2, -1234567, 16, 3, true, QStringLiteral("   -1.234.567,00")},
                      FormatCase{"ZeroHidden", 2, 0, 12, -1, false, QStringLiteral("            ")},
                      FormatCase{"RoundsToZeroHidden", 2, 0.004, 8, -1, false, QStringLiteral("        ")},
                      FormatCase{"NoDecimals", 0, 41.5, 6, -1, true, QStringLiteral("    42")},
                      FormatCase{"WidthKeepsRightmost", 2, 123456.78, 6, -1, true, QStringLiteral("456,78")},
                      FormatCase{"WidthZeroMeansSixteen", 2, 1.5, 0, -1, true, QStringLiteral("            1,50")}),
    [](const ::testing::TestParamInfo<FormatCase>& testInfo) { return std::string(testInfo.param.name); });

} // namespace

namespace {

// An empty separator is expected to fall back to the point, as in the NoSeparatorGivenIsPoint row.
struct TotalCase {
    const char* name;
    double amount;
    const char* separator;
    QString expected;
};

class FormatTotalAmountCases : public ::testing::TestWithParam<TotalCase> {};

TEST_P(FormatTotalAmountCases, Formats)
{
    const TotalCase& c = GetParam();
    // A blank or minus always precedes the digits, and the result is left-padded to 12 but never
    // cut: 123456789.5 with its leading blank gives 13 characters.
    EXPECT_EQ(FormatTotalAmount(c.amount, QString::fromLatin1(c.separator)), c.expected);
}

// Right-aligned in 12 as the editor's totals always were, with the window's
// separator, and never cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTotalAmountCases,
    ::testing::Values(
        TotalCase{"Comma", 300.3, ",", QStringLiteral("      300,30")},
        TotalCase{"Point", 300.3, ".", QStringLiteral("      300.30")},
        TotalCase{"NoSeparatorGivenIsPoint", 300.3, "", QStringLiteral("      300.30")},
        TotalCase{"Zero", 0, ",", QStringLiteral("        0,00")},
        TotalCase{"TinyNegativeIsZero", -0.004, ".", QStringLiteral("        0.00")},
        TotalCase{"Negative", -1234.5, ".", QStringLiteral("    -1234.50")},
        TotalCase{"FillsTheTwelve", 123456789.5, ",", QStringLiteral(" 123456789,50")},
        TotalCase{"WiderThanTwelveKeepsEveryDigit", 98765432101.99, ",", QStringLiteral(" 98765432101,99")},
        TotalCase{"SixLargestTypedAmounts", 6 * 9999999999999.0, ".", QStringLiteral(" 59999999999994.00")},
        TotalCase{"NegativeWide", -98765432101.99, ",", QStringLiteral("-98765432101,99")}),
    [](const ::testing::TestParamInfo<TotalCase>& testInfo) { return std::string(testInfo.param.name); });

} // namespace
