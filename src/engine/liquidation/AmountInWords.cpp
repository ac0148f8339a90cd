#include "engine/liquidation/AmountInWords.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "engine/liquidation/PrintableAmounts.h"

#include <cmath>

namespace {

const char* const kUnits[10] = {"", "UN", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
const char* const kTens[10] = {"",          "DIEZ",    "VEINTE",  "TREINTA", "CUARENTA",
                               "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
const char* const kHundreds[10] = {"",           "CIENTO",      "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS",
                                   "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};
const char* const kTenPlus[10] = {"",       "ONCE",      "DOCE",       "TRECE",     "CATORCE",
                                  "QUINCE", "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
// Word after each group of three digits, from the thousands of millions down.
const char* const kGroupWords[4] = {"MIL ", "MILLONES ", "MIL ", ""};

// Lays pieces out over the four lines without splitting any of them.
class LineFiller {
public:
    LineFiller(const std::array<int, 4>& widths, std::array<QString, 4>& lines) : widths_(widths), lines_(lines) {}

    void Append(const QString& piece)
    {
        if (lines_[current_].size() + piece.size() > widths_[current_] && current_ + 1 < lines_.size())
            ++current_;
        lines_[current_] += piece;
    }

private:
    const std::array<int, 4>& widths_;
    std::array<QString, 4>& lines_;
    size_t current_ = 0;
};

// afterThousandMillions: the millions group follows a thousands-of-millions
// group that was written, so it takes "MILLONES" even when it is 000 or 001
// (5.000.000.000 is "CINCO MIL MILLONES", 1.001.000.000 "UN MIL UN MILLONES").
void AppendGroup(LineFiller& filler, const QString& digits, int group, bool afterThousandMillions = false)
{
    if (digits == QLatin1String("000")) {
        if (group == 1 && afterThousandMillions)
            filler.Append(QLatin1String(kGroupWords[group]));
        return;
    }
    if (group == 1 && digits == QLatin1String("001") && !afterThousandMillions) {
        filler.Append(QStringLiteral("UN MILLON "));
        return;
    }
    if (digits == QLatin1String("100")) {
        filler.Append(QStringLiteral("CIEN "));
        filler.Append(QLatin1String(kGroupWords[group]));
        return;
    }
    const int hundreds = digits.at(0).digitValue();
    const int tens = digits.at(1).digitValue();
    const int units = digits.at(2).digitValue();
    bool unitsUsed = false;
    if (hundreds > 0)
        filler.Append(QLatin1String(kHundreds[hundreds]) + QLatin1Char(' '));
    if (tens == 1 && units > 0) {
        filler.Append(QLatin1String(kTenPlus[units]) + QLatin1Char(' '));
        unitsUsed = true;
    } else if (tens == 2 && units > 0) {
        filler.Append(QStringLiteral("VEINTI") + QLatin1String(kUnits[units]) + QLatin1Char(' '));
        unitsUsed = true;
    } else if (tens >= 3 && units > 0) {
        filler.Append(QLatin1String(kTens[tens]) + QStringLiteral(" Y "));
    } else if (tens > 0) {
        filler.Append(QLatin1String(kTens[tens]) + QLatin1Char(' '));
    }
    if (units > 0 && !unitsUsed)
        filler.Append(QLatin1String(kUnits[units]) + QLatin1Char(' '));
    filler.Append(QLatin1String(kGroupWords[group]));
}

// An amount beyond the twelve digits the words spell, or no number at all,
// would turn into other words or other cents; it stops the page instead.
void CheckSpellable(double amount, const char* what)
{
    if (!IsPrintableAmount(amount))
        throw AppError(ErrorNumber::Overflow, QStringLiteral("El importe %1 no se puede escribir %2: %3.")
                                                  .arg(QString::number(amount, 'g', 15), QLatin1String(what),
                                                       UnprintableAmountReason(amount)));
}

} // namespace

void AmountInWords(double amount, const QString& suffix, std::array<int, 4>& widths, std::array<QString, 4>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].clear();
        if (widths[i] < 1)
            widths[i] = 30;
    }
    CheckSpellable(amount, "en letras");
    // Whole cents first, so that a fraction that rounds up to a peso is
    // carried into the pesos instead of being written "CON 100/100". The
    // amount is within twelve digits here: its cents fit a long long.
    const long long totalCents = std::llround(std::fabs(amount) * 100);
    const double whole = static_cast<double>(totalCents / 100);
    const long long cents = totalCents % 100;

    LineFiller filler(widths, lines);
    if (whole == 0) {
        filler.Append(QStringLiteral("CERO ") + suffix);
    } else {
        // Twelve digits in four groups: thousands of millions, millions,
        // thousands, units. Larger amounts are not printed on the form.
        const QString digits = QString::number(whole, 'f', 0).rightJustified(12, QLatin1Char('0')).right(12);
        const bool thousandMillions = digits.left(3) != QLatin1String("000");
        for (int group = 0; group < 4; ++group)
            AppendGroup(filler, digits.mid(group * 3, 3), group, thousandMillions);
        filler.Append(suffix);
    }
    if (cents != 0) {
        filler.Append(QStringLiteral(" CON"));
        filler.Append(QStringLiteral(" %1/100").arg(cents));
    }
}

QString F1357AmountText(double amount)
{
    CheckSpellable(amount, "en el archivo del F.1357");
    return CentsField(amount, kF1357AmountWidth);
}
