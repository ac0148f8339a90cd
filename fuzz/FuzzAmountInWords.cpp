// The amount in words of the certificate (AmountInWords) and the amount
// field of the F.1357 file (F1357AmountText) on any amount. Either function
// may refuse an amount it cannot write (an AppError); what it writes must be
// the amount: the words read back as Spanish numbers give the whole pesos,
// and "CON n/100" the cents (1 to 99); the field is 15 characters of the
// cents' digits, "-" first for a negative amount.
#include "FuzzInput.h"
#include "SpanishNumberWords.h"

#include "core/AppError.h"
#include "engine/liquidation/AmountInWords.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// What the target is looking at, for the report of a fault.
double gAmount = 0;
QString gWritten;

[[noreturn]] void Wrong(const char* what)
{
    std::fprintf(stderr, "%s: amount %.17g, written \"%s\"\n", what, gAmount, gWritten.toUtf8().constData());
    std::abort();
}

void CheckWords(double amount, FuzzInput& input)
{
    const QString suffix = (input.Byte() & 1) ? QStringLiteral("PESOS") : QString();
    std::array<int, 4> widths;
    for (int& w : widths)
        w = static_cast<int8_t>(input.Byte());
    const std::array<int, 4> asked = widths;
    std::array<QString, 4> lines;
    gWritten = QStringLiteral("(widths %1 %2 %3 %4)").arg(asked[0]).arg(asked[1]).arg(asked[2]).arg(asked[3]);
    try {
        AmountInWords(amount, suffix, widths, lines);
    } catch (const AppError&) {
        if (std::isfinite(amount) && std::fabs(amount) < 1e9)
            Wrong("an ordinary amount was refused");
        return;
    }
    gWritten += QStringLiteral(" ") + lines[0] + QLatin1Char('|') + lines[1] + QLatin1Char('|') + lines[2]
                + QLatin1Char('|') + lines[3];
    for (size_t i = 0; i < 4; ++i) {
        if (widths[i] != (asked[i] < 1 ? 30 : asked[i]))
            Wrong("a width below 1 must become 30");
    }
    // Pieces are never split: the lines put together are the text.
    QString text = lines[0] + lines[1] + lines[2] + lines[3];
    long long cents = 0;
    static const QRegularExpression centsPart(QStringLiteral(" CON (\\d+)/100$"));
    const QRegularExpressionMatch match = centsPart.match(text);
    if (match.hasMatch()) {
        cents = match.captured(1).toLongLong();
        if (cents < 1 || cents > 99 || match.captured(1).startsWith(QLatin1Char('0')))
            Wrong("the cents are 1 to 99");
        text.chop(match.capturedLength());
    }
    if (!suffix.isEmpty()) {
        if (!text.endsWith(suffix))
            Wrong("the suffix follows the whole part");
        text.chop(suffix.size());
    }
    const auto whole = spanish_words::WholeNumber(text);
    if (!whole)
        Wrong("the words are not a Spanish number");
    const double a = std::fabs(amount);
    // The words give the amount to the cent (a half cent may go either way
    // after the binary representation).
    const double written = static_cast<double>(*whole) + static_cast<double>(cents) / 100;
    if (!(std::fabs(written - a) <= 0.0051 + a * 1e-15))
        Wrong("the words are not the amount");
}

void CheckF1357Text(double amount)
{
    QString text;
    gWritten.clear();
    try {
        text = F1357AmountText(amount);
        gWritten = text;
    } catch (const AppError&) {
        if (std::isfinite(amount) && std::fabs(amount) < 1e9)
            Wrong("an ordinary amount was refused");
        return;
    }
    static const QRegularExpression field(QStringLiteral("^-?[0-9]+$"));
    if (text.size() != 15 || !field.match(text).hasMatch())
        Wrong("the field is 15 digits, a leading - at most");
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    const double cents = digits.toDouble();
    if (negative && amount >= 0)
        Wrong("the sign belongs to a negative amount");
    if (!negative && amount <= -0.01)
        Wrong("a negative amount keeps its sign");
    // The cents of the amount: cut, not rounded, beyond the cent.
    const double exact = std::fabs(amount) * 100;
    if (!(cents <= exact + 0.5 + exact * 1e-15 && cents >= exact - 1 - exact * 1e-15))
        Wrong("the field is not the amount");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    double amount;
    switch (input.Byte() % 4) {
    case 0:
        amount = input.RawDouble(); // anything: NaN, infinities, 1e308...
        break;
    case 1: // whole cents, as the liquidation rounds them
        amount = static_cast<double>(static_cast<int64_t>(input.Number(8)) % 100000000000000LL) / 100;
        break;
    case 2: // pesos and a fraction of a cent
        amount = static_cast<double>(input.Number(5)) + static_cast<double>(input.Number(2)) / 65536;
        break;
    default: // up to 999.999.999 pesos
        amount = static_cast<double>(input.Number(4) % 1000000000) * ((input.Byte() & 1) ? -1 : 1);
        break;
    }
    gAmount = amount;
    CheckWords(amount, input);
    CheckF1357Text(amount);
    return 0;
}
