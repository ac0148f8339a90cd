/*
 * Checks AmountInWords, which spells an amount in Spanish words across four lines of given widths,
 * and F1357AmountText, which renders an amount as a fixed field of 15 characters of cents. The
 * whole part is followed by a blank, then the suffix, then " CON nn/100" when there are cents. An
 * empty suffix therefore leaves two blanks before CON.
 */
#include "engine/liquidation/AmountInWords.h"

#include <gtest/gtest.h>

namespace {

// With the default widths the whole text fits on the first line; the other lines get nothing even
// though their zero widths are raised to 30.
std::array<QString, 4> Words(double amount, const QString& suffix = QString(),
                             std::array<int, 4> widths = {300, 0, 0, 0})
{
    std::array<QString, 4> lines;
    // Prefilling every line with "stale" proves that AmountInWords writes all four lines and
    // clears the ones it does not use.
    lines.fill(QStringLiteral("stale"));
    AmountInWords(amount, suffix, widths, lines);
    return lines;
}

struct WordsCase {
    double amount;
    const char* line1;
};

TEST(AmountInWordsTest, SpellsAmountsOnTheFirstLine)
{
    const WordsCase cases[] = {
        {234.56, "DOSCIENTOS TREINTA Y CUATRO  CON 56/100"},
        {-234.56, "DOSCIENTOS TREINTA Y CUATRO  CON 56/100"},
        {21, "VEINTIUN "},
        {100, "CIEN "},
        {115, "CIENTO QUINCE "},
        {101, "CIENTO UN "},
        {10, "DIEZ "},
        {16, "DIECISEIS "},
        {20, "VEINTE "},
        {30, "TREINTA "},
        {31, "TREINTA Y UN "},
        {1001, "UN MIL UN "},
        {1100, "UN MIL CIEN "},
        {100000, "CIEN MIL "},
        {1000000, "UN MILLON "},
        {2000000, "DOS MILLONES "},
        {1234567.89, "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE  CON 89/100"},
        {0.5, "CERO  CON 50/100"},
        {0, "CERO "},
        {0.07, "CERO  CON 7/100"},
    };
    for (const WordsCase& c : cases) {
        const std::array<QString, 4> lines = Words(c.amount);
        EXPECT_EQ(lines[0].toStdString(), c.line1) << c.amount;
        EXPECT_TRUE(lines[1].isEmpty() && lines[2].isEmpty() && lines[3].isEmpty()) << c.amount;
    }
}

TEST(AmountInWordsTest, SuffixFollowsTheWholePart)
{
    EXPECT_EQ(Words(5, QStringLiteral("PESOS"))[0], QStringLiteral("CINCO PESOS"));
    EXPECT_EQ(Words(5.25, QStringLiteral("PESOS"))[0], QStringLiteral("CINCO PESOS CON 25/100"));
    EXPECT_EQ(Words(0, QStringLiteral("PESOS"))[0], QStringLiteral("CERO PESOS"));
}

TEST(AmountInWordsTest, WidthsBelowOneBecomeThirtyAndPiecesAreNeverSplit)
{
    std::array<int, 4> widths = {0, -3, 0, 0};
    std::array<QString, 4> lines;
    AmountInWords(777777777, QString(), widths, lines);
    // The widths are taken by reference and rewritten: -3 and 0 alike become 30.
    EXPECT_EQ(widths, (std::array<int, 4>{30, 30, 30, 30}));
    EXPECT_EQ(lines[0], QStringLiteral("SETECIENTOS SETENTA Y SIETE "));
    // Pieces move whole. The 21 characters of "MILLONES SETECIENTOS " plus the 10 of "SETENTA Y "
    // would pass 30, so that piece opens the third line.
    EXPECT_EQ(lines[1], QStringLiteral("MILLONES SETECIENTOS "));
    EXPECT_EQ(lines[2], QStringLiteral("SETENTA Y SIETE MIL "));
    EXPECT_EQ(lines[3], QStringLiteral("SETECIENTOS SETENTA Y SIETE "));

    // The widths are zeroed again while lines still holds the previous output, so the empty fourth
    // line shows it is cleared.
    widths = {0, 0, 0, 0};
    AmountInWords(777777.77, QString(), widths, lines);
    EXPECT_EQ(lines[0], QStringLiteral("SETECIENTOS SETENTA Y SIETE "));
    EXPECT_EQ(lines[1], QStringLiteral("MIL SETECIENTOS SETENTA Y "));
    EXPECT_EQ(lines[2], QStringLiteral("SIETE  CON 77/100"));
    EXPECT_EQ(lines[3], QString());
}

TEST(AmountInWordsTest, TextBeyondTheFourthLineStaysOnIt)
{
    const std::array<QString, 4> lines = Words(234.56, QString(), {10, 10, 10, 10});
    // "DOSCIENTOS " has 11 characters, more than the width of 10, so the first line stays empty.
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("DOSCIENTOS "));
    EXPECT_EQ(lines[2], QStringLiteral("TREINTA Y "));
    // The last line takes all the remaining text, even past its width.
    EXPECT_EQ(lines[3], QStringLiteral("CUATRO  CON 56/100"));
}

struct FieldCase {
    double amount;
    const char* field;
};

TEST(F1357AmountTextTest, FifteenCharactersOfCents)
{
    const FieldCase cases[] = {
        {234.5, "000000000023450"},          {0, "000000000000000"},    {-12.34, "-00000000001234"},
        {12.345, "000000000001234"},         {0.01, "000000000000001"}, {1234567890.12, "000123456789012"},
        {-1234567890.12, "-00123456789012"},
    };
    // A negative amount puts "-" in the first place and keeps 14 digits; 12.345 yields 1234 cents.
    for (const FieldCase& c : cases)
        EXPECT_EQ(F1357AmountText(c.amount).toStdString(), c.field) << c.amount;
}

} // namespace
