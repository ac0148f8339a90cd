// The concept lists of TABLASS that the liquidation in progress reads, on
// any text: the health-insurance concepts of QV12199 (five 3-character
// groups from position 31, through AccumulateLiquidation) and one row of an
// accumulator definition (ApplyAccumulatorDefinitionRow, any key and text).
//
// Properties: only the accumulators the rules name change; amounts stay
// finite; a definition that names an out-of-range item is refused with its
// key; and where the text is written as the payroll system writes it (plain
// three-digit numbers), the totals are exactly the amounts it names.
#include "FuzzCompany.h"
#include "FuzzInput.h"

#include "core/AppError.h"
#include "engine/liquidation/ConceptAccumulation.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

using Amounts = std::array<double, kConceptCount>;

// Concepts 1-329 would each read their sign row: the amounts sit on 337 and
// above (out of the withheld and contribution concepts), each its number
// in pesos, so that a total tells which concepts went into it.
Amounts ConceptAmounts()
{
    Amounts amounts{};
    for (int c = 337; c < kConceptCount; ++c) {
        if (c != 348 && c != 497)
            amounts[static_cast<size_t>(c)] = c;
    }
    return amounts;
}

QString ThreeDigits(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

void HealthConcepts(FuzzInput& input, bool plain)
{
    static FuzzCompany company;
    QString text;
    int expected = 0;
    if (plain) {
        text = QString(30, QLatin1Char(' '));
        for (int k = 0; k < 5; ++k) {
            const int number = static_cast<int>(input.Number(2) % 1000);
            text += ThreeDigits(number);
            if (number > 0 && number < kConceptCount)
                expected += static_cast<int>(ConceptAmounts()[static_cast<size_t>(number)]);
        }
    } else {
        text = input.Latin1(80);
    }
    company.ReplaceTablass({{QStringLiteral("QV12199"), text, 0.0}});

    const Amounts amounts = ConceptAmounts();
    WorkingValues values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i) * 1000;
    const WorkingValues before = values;
    AccumulateLiquidation(company.session, amounts, values);

    for (size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i]))
            std::abort();
        if (i != 49 && i != 50 && i != 51 && i != 64 && values[i] != before[i])
            std::abort();
    }
    // At most five concepts, each an amount of the table.
    const double health = values[64] - before[64];
    if (health != std::floor(health) || health < 0 || health > 5 * (kConceptCount - 1))
        std::abort();
    if (plain && health != expected)
        std::abort();
    if (!company.ui.messages.empty())
        std::abort();
}

void DefinitionRow(FuzzInput& input, bool plain)
{
    const QString group = (input.Byte() & 1) ? QStringLiteral("GC") : input.Latin1(input.Byte() % 4);
    const Amounts amounts = ConceptAmounts();
    WorkingValues values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i);

    QString key;
    QString text;
    int target = 0;
    double expected = 0;
    bool reset = false;
    if (plain) {
        // QVAP1 + group + target + line kind, items "+fffttt" from position 20.
        target = 6 + static_cast<int>(input.Byte() % 158);
        reset = input.Byte() & 1;
        key = QStringLiteral("QVAP1") + group + ThreeDigits(target) + QLatin1Char('0');
        text = QString(17, QLatin1Char(' ')) + (reset ? QLatin1Char('M') : QLatin1Char(' ')) + QLatin1Char(' ');
        const int items = input.Byte() % 11;
        for (int k = 0; k < items; ++k) {
            const bool minus = input.Byte() & 1;
            const int from = static_cast<int>(input.Number(2) % kConceptCount);
            const int to = from + static_cast<int>(input.Byte() % 20);
            if (to >= kConceptCount)
                break;
            text += (minus ? QLatin1Char('-') : QLatin1Char('+')) + ThreeDigits(from) + ThreeDigits(to);
            for (int c = from; c <= to; ++c)
                expected += (minus ? -1 : 1) * amounts[static_cast<size_t>(c)];
        }
    } else {
        key = QStringLiteral("QVAP1") + group + input.Latin1(4 + input.Byte() % 4);
        text = input.Latin1(input.Byte());
    }

    const WorkingValues before = values;
    try {
        ApplyAccumulatorDefinitionRow(group, key, text, amounts, values);
    } catch (const AppError& error) {
        if (!error.description.contains(key.trimmed()) || plain)
            std::abort();
        return;
    }
    int changed = -1;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i]))
            std::abort();
        if (values[i] != before[i]) {
            if (changed >= 0)
                std::abort(); // one target slot per row
            changed = static_cast<int>(i);
        }
    }
    if (plain) {
        const double start = reset ? 0 : before[static_cast<size_t>(target)];
        if (values[static_cast<size_t>(target)] != start + expected)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t mode = input.Byte() % 4;
    if (mode < 2)
        HealthConcepts(input, mode == 0);
    else
        DefinitionRow(input, mode == 2);
    return 0;
}
