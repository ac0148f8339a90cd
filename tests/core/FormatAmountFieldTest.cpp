/*
 * Checks FormatAmountField against a table of cases, each run as its own named test. The amount is
 * rounded half away from zero, written with a decimal comma and optional dot groups, and
 * right-aligned in a fixed width; a result of zero drops its minus sign, or becomes blanks when
 * zero is hidden.
 */
#include "core/FormatAmountField.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    // The lambda at the end of the instantiation makes this the test's name, so it must be a
    // unique identifier.
    const char* name;
    int decimals;
    double value;
    // Zero means sixteen; a narrower width keeps the rightmost characters, so 123456,78 in six
    // shows 456,78.
    int width;
    // -1 places no dots; a positive number caps the dots counted from the units (1 gives
    // 1234.567), and 0 acts as 3.
    int groups;
    bool showZero;
    QString expected;
};

class FormatAmountFieldCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatAmountFieldCases, Formats)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatAmountField(c.decimals, c.value, c.width, c.groups, c.showZero), c.expected);
}

// The editor's totals use 2 decimals, width 12, no groups and zero shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatAmountFieldCases,
    ::testing::Values(
        FormatCase{"EditorSum", 2, 300.3, 12, -1, true, QStringLiteral("      300,30")},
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
