/*
 * Checks four text helpers against tables of inputs and expected results, each failing row printed
 * with its input. IsAsciiDigit accepts only '0' to '9'. TrimTrailingBlanks removes only spaces at
 * the end. FourDigitYear places a two-digit year in 1930 to 2029. ShortenedText counts code
 * points, not UTF-16 units, and spends one place of the limit on the ellipsis.
 */
#include "core/TextFields.h"

#include <gtest/gtest.h>

namespace {

TEST(IsAsciiDigit, OnlyTheTenLatinDigits)
{
    for (char c = '0'; c <= '9'; ++c)
        EXPECT_TRUE(IsAsciiDigit(QLatin1Char(c))) << c;
    // Neighbours in the code table, and digits of other scripts that
    // QChar::isDigit takes.
    for (char16_t c : {u'/', u':', u' ', u'-', u'\u0663', u'\u0966', u'\uFF15'})
        EXPECT_FALSE(IsAsciiDigit(QChar(c))) << int(c);
}

TEST(TrimTrailingBlanks, OnlyBlanksAtTheEnd)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Only the space counts as a blank here. "A\t " loses its space but keeps the tab, and "A \n"
    // is unchanged because the newline ends it.
    const Case cases[] = {{"", ""}, {"   ", ""}, {"AB  ", "AB"}, {"  A B", "  A B"}, {"A\t ", "A\t"}, {"A \n", "A \n"}};
    for (const Case& c : cases)
        EXPECT_EQ(TrimTrailingBlanks(QString::fromLatin1(c.text)).toStdString(), c.expected) << c.text;
}

TEST(FourDigitYear, TheCenturyTurnsAtThirty)
{
    struct Case {
        int year;
        int expected;
    };
    // The cases sit on both sides of the turn: 29 gives 2029, while 30 gives 1930.
    const Case cases[] = {{0, 2000}, {15, 2015}, {29, 2029}, {30, 1930}, {99, 1999}};
    for (const Case& c : cases)
        EXPECT_EQ(FourDigitYear(c.year), c.expected) << c.year;
}

TEST(ShortenedText, CutOnACharacterWithAnEllipsis)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // Worked case: "AB" plus two emoji is four code points, so with max 4 it stays whole. One more
    // character makes five, so three code points are kept ("AB" and one emoji) and the ellipsis
    // makes the fourth.
    const struct {
        QString text;
        qsizetype max;
        QString expected;
    } cases[] = {
        {QStringLiteral("PEREZ"), 5, QStringLiteral("PEREZ")},
        {QStringLiteral("PEREZ, JUAN"), 5, QStringLiteral("PERE\u2026")},
        {QString(), 3, QString()},
        {QStringLiteral("AB") + emoji + emoji, 4, QStringLiteral("AB") + emoji + emoji},
        // The pair of a character outside the plane counts once and is never split.
        {QStringLiteral("AB") + emoji + emoji + QStringLiteral("C"), 4, QStringLiteral("AB") + emoji + QChar(0x2026)},
        {QStringLiteral("A") + emoji + QStringLiteral("BC"), 2, QStringLiteral("A\u2026")},
        {emoji + emoji + emoji, 2, emoji + QChar(0x2026)},
        {QStringLiteral("ABC"), 1, QStringLiteral("\u2026")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenedText(c.text, c.max), c.expected) << c.text.toStdString() << " " << c.max;
    // An 800000-character input cut to 200 must come back exactly 200 long, the ellipsis included.
    EXPECT_EQ(ShortenedText(QString(800000, QLatin1Char('A')), 200).size(), 200);
}

} // namespace
