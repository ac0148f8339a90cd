/*
 * Turns typed zooms and the zoom buttons into whole per cents between 20 and 400. The buttons move
 * along one fixed ascending table of steps, whose first entry is also the smallest zoom.
 */
#include "printing/PreviewZoom.h"

#include "core/Money.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 9> kSteps{20, 32, 50, 75, 85, 100, 120, 150, 200};

} // namespace

std::span<const int> PreviewZoom::Steps()
{
    return kSteps;
}

std::optional<PreviewZoom> PreviewZoom::FromTyped(double percent)
{
    // Written as a negated range test so that a NaN percent is refused too.
    if (!(percent >= kSmallestPercent && percent <= kLargestPercent))
        return std::nullopt;
    return PreviewZoom(RoundHalfEven(percent));
}

std::optional<PreviewZoom> PreviewZoom::StepIn(double fromPercent)
{
    if (fromPercent >= kLargestPercent)
        return std::nullopt;
    const auto above =
        std::find_if(kSteps.begin(), kSteps.end(), [fromPercent](int step) { return step > fromPercent; });
    // From 150 the step in is 200; from 250, past the last step, it is 400.
    return PreviewZoom(above == kSteps.end() ? kLargestPercent : *above);
}

std::optional<PreviewZoom> PreviewZoom::StepOut(double fromPercent)
{
    if (fromPercent <= kSmallestPercent)
        return std::nullopt;
    const auto below =
        std::find_if(kSteps.rbegin(), kSteps.rend(), [fromPercent](int step) { return step < fromPercent; });
    // From 25 the step out is 20; from 20 there is none.
    return PreviewZoom(below == kSteps.rend() ? kSmallestPercent : *below);
}
