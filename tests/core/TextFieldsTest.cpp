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
    const Case cases[] = {{0, 2000}, {15, 2015}, {29, 2029}, {30, 1930}, {99, 1999}};
    for (const Case& c : cases)
        EXPECT_EQ(FourDigitYear(c.year), c.expected) << c.year;
}

} // namespace
