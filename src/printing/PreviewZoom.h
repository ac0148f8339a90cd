#pragma once

#include <optional>
#include <span>

// The zoom of the preview, in per cent of the page's real size: the steps
// its list and its buttons offer and the range a typed zoom must fall in.
class PreviewZoom {
public:
    static constexpr int kSmallestPercent = 20;
    static constexpr int kLargestPercent = 400;

    // The page at its real size.
    constexpr PreviewZoom() = default;

    // The steps of the zoom list, smallest first.
    static std::span<const int> Steps();
    // A zoom typed or chosen in the list: rounded to a whole per cent;
    // none outside the range.
    static std::optional<PreviewZoom> FromTyped(double percent);
    // The zoom buttons, from what the zoom box holds (0 when it holds no
    // number): the next step above it, or the largest zoom past the last
    // step; the next step below it, or the smallest zoom. None when the box
    // is already at that end of the range.
    static std::optional<PreviewZoom> StepIn(double fromPercent);
    static std::optional<PreviewZoom> StepOut(double fromPercent);

    constexpr int Percent() const { return percent_; }
    friend constexpr bool operator==(PreviewZoom, PreviewZoom) = default;

private:
    constexpr explicit PreviewZoom(int percent) : percent_(percent) {}

    int percent_ = 100;
};
