#include "core/Configuration.h"
#include "core/Money.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct RoundingCase {
    double value;
    int expected;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundingCase> {};

// Numbers no integer holds used to make the conversion undefined (found by
// fuzz_amount_text with a text of twenty digits); they stay at the ends of
// the range. Ordinary numbers still round half to even.
TEST_P(RoundHalfEvenTest, RoundsWithinTheRangeOfAnInteger)
{
    EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEvenTest,
                         ::testing::Values(RoundingCase{5.5555555555555555e17, kMax}, RoundingCase{-1e300, kMin},
                                           RoundingCase{HUGE_VAL, kMax}, RoundingCase{-HUGE_VAL, kMin},
                                           RoundingCase{2147483647.4, kMax}, RoundingCase{2.5, 2}, RoundingCase{3.5, 4},
                                           RoundingCase{-2.5, -2}, RoundingCase{7, 7}));

TEST(FuzzRegressionTest, ManyDigitsReadAsANumberAndRoundedStayAtTheEndOfTheRange)
{
    // The fuzzer's input: twenty digits and a letter.
    EXPECT_EQ(RoundHalfEven(LeadingNumber(QStringLiteral("5555555555555555555l"))), kMax);
    EXPECT_EQ(RoundHalfEven(LeadingNumber(QString(400, QLatin1Char('9')))), kMax);
    EXPECT_EQ(RoundHalfEven(LeadingNumber(QStringLiteral("-") + QString(400, QLatin1Char('9')))), kMin);
}

// The same through the start-up's reading of QorvBase.ini: a CURSOR of many
// digits is "any other value" and gives server-side cursors.
TEST(FuzzRegressionTest, CursorOfManyDigitsGivesServerSideCursors)
{
    QTemporaryDir directory;
    QFile ini(directory.filePath(QStringLiteral("QorvBase.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SUELDOS]\r\nPROVEEDOR=SQLITE\r\nARCHIVO=NOMINA.DB\r\nCURSOR=99999999999999999999\r\n");
    ini.close();
    const PayrollSettings settings = ReadPayrollSettings(directory.path() + QLatin1Char('\\'));
    EXPECT_EQ(settings.dialect.cursorLocation, 2);
}

} // namespace
