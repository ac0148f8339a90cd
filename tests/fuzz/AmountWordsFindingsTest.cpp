// What fuzz_amount_in_words found. The words of an amount are judged by
// reading them back as a Spanish number (fuzz/SpanishNumberWords.h).
#include "SpanishNumberWords.h"

#include "core/AppError.h"
#include "engine/liquidation/AmountInWords.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Written {
    bool refused = false;
    QString text;
};

Written Words(double amount)
{
    std::array<int, 4> widths{300, 0, 0, 0};
    std::array<QString, 4> lines;
    try {
        AmountInWords(amount, QString(), widths, lines);
    } catch (const AppError&) {
        return {true, {}};
    }
    return {false, lines[0] + lines[1] + lines[2] + lines[3]};
}

// The amount the words name, in cents; -1 when they name none.
long long CentsNamed(QString text)
{
    long long cents = 0;
    static const QRegularExpression centsPart(QStringLiteral(" CON ([1-9][0-9]?)/100$"));
    const QRegularExpressionMatch match = centsPart.match(text);
    if (match.hasMatch()) {
        cents = match.captured(1).toLongLong();
        text.chop(match.capturedLength());
    } else if (text.contains(QStringLiteral(" CON "))) {
        return -1;
    }
    const auto whole = spanish_words::WholeNumber(text);
    return whole ? *whole * 100 + cents : -1;
}

// From a thousand millions on, the millions group "000" or "001" lost the
// word of the millions: 5.000.000.000 was written "CINCO MIL", a thousand
// times less.
TEST(FoundByFuzzAmountInWords, WordsNameAmountsOfAThousandMillionsAndMore)
{
    for (const double amount :
         {1000000000.0, 5000000000.0, 1001000000.0, 2000500000.0, 999001000000.0, 12000000345.5}) {
        const Written words = Words(amount);
        ASSERT_FALSE(words.refused) << amount; // the form prints twelve digits
        EXPECT_EQ(CentsNamed(words.text), std::llround(amount * 100))
            << std::fixed << amount << ": \"" << words.text.toStdString() << "\"";
    }
}

// A fraction of a cent that rounds up to a whole peso was written as
// "CON 100/100" beside the pesos below it.
TEST(FoundByFuzzAmountInWords, ACentThatRoundsUpCarriesIntoThePesos)
{
    for (const double amount : {0.996, 41.9951, 999.999}) {
        const Written words = Words(amount);
        ASSERT_FALSE(words.refused) << amount;
        EXPECT_FALSE(words.text.contains(QStringLiteral("100/100"))) << words.text.toStdString();
        EXPECT_EQ(CentsNamed(words.text), std::llround(amount * 100))
            << amount << ": \"" << words.text.toStdString() << "\"";
    }
}

// Amounts the form cannot write (not finite, or beyond twelve digits of
// pesos) were cut to their last twelve digits or converted with undefined
// behaviour: "CON -9223372036854775808/100". They are refused, or written
// whole.
TEST(FoundByFuzzAmountInWords, AmountsBeyondTheFormAreRefusedNotCut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double amount : {1e12, 1234567890123.45, 1e15, 1e308, -1e20, nan, infinity, -infinity}) {
        const Written words = Words(amount);
        if (words.refused)
            continue;
        ASSERT_TRUE(std::isfinite(amount)) << "words for a non-finite amount: " << words.text.toStdString();
        EXPECT_EQ(CentsNamed(words.text), std::llround(std::fabs(amount) * 100))
            << amount << ": \"" << words.text.toStdString() << "\"";
    }
}

// The 15-character field of the F.1357 file kept the last 15 digits of a
// larger amount and wrote "nan" and "inf" among its digits.
TEST(FoundByFuzzAmountInWords, F1357FieldIsTheWholeAmountOrARefusal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    static const QRegularExpression field(QStringLiteral("^-?[0-9]+$"));
    for (const double amount : {1e13, 123456789012345.67, -1e12, 1e300, nan, infinity, -infinity}) {
        QString text;
        try {
            text = F1357AmountText(amount);
        } catch (const AppError&) {
            continue;
        }
        ASSERT_TRUE(std::isfinite(amount)) << "a field for a non-finite amount: " << text.toStdString();
        EXPECT_EQ(text.size(), 15) << amount;
        EXPECT_TRUE(field.match(text).hasMatch()) << text.toStdString();
        EXPECT_EQ(text.mid(text.startsWith(QLatin1Char('-')) ? 1 : 0).toDouble(), std::floor(std::fabs(amount) * 100))
            << std::fixed << amount << ": " << text.toStdString();
    }
}

} // namespace
