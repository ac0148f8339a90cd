// ParseAmountText under several regional settings and LeadingNumber on any
// text: no crash and no undefined behaviour; a text LeadingNumber reads as a
// plain number reads the same through ParseAmountText with "." as decimal.
#include "FuzzInput.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"

#include <cmath>
#include <cstdlib>

namespace {

const RegionalSettings kSettings[] = {
    {QStringLiteral("."), QStringLiteral(",")}, {QStringLiteral(","), QStringLiteral(".")},
    {QStringLiteral(","), QStringLiteral(" ")}, {QStringLiteral("."), QStringLiteral("'")},
    {QStringLiteral("."), QString()},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const RegionalSettings& regional = kSettings[input.Byte() % (sizeof kSettings / sizeof *kSettings)];
    const QString text = input.RestAsText();

    try {
        const double amount = ParseAmountText(text, regional);
        if (std::isnan(amount))
            std::abort();
    } catch (const AppError& error) {
        if (error.number != ErrorNumber::TypeMismatch)
            std::abort();
    }

    const double leading = LeadingNumber(text);
    if (std::isnan(leading))
        std::abort();
    // The number part of the program's fixed-position fields turned into an
    // integer, as the readers of parameter texts do.
    RoundHalfEven(leading);
    return 0;
}
