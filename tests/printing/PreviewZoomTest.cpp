/*
 * Checks the preview zoom rules: the starting zoom and its fixed list of steps, how the zoom
 * buttons move from whatever the box holds to a neighbouring step, and which typed values become a
 * zoom. Each case compares percents, so that one table can cover both the found and the absent
 * results.
 */
#include "printing/PreviewZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// 0: no zoom (the box at that end of the range, or a zoom outside it).
int PercentOf(const std::optional<PreviewZoom>& zoom)
{
    return zoom ? zoom->Percent() : 0;
}

TEST(PreviewZoom, StartsAtTheRealSizeAndOffersItsStepsSmallestFirst)
{
    EXPECT_EQ(PreviewZoom().Percent(), 100);
    const std::span<const int> steps = PreviewZoom::Steps();
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.end()), (std::vector<int>{20, 32, 50, 75, 85, 100, 120, 150, 200}));
}

TEST(PreviewZoom, ButtonsStepFromWhatTheBoxHolds)
{
    struct Case {
        double box;
        int in;
        int out;
    };
    const Case cases[] = {
        {100, 120, 85}, {110, 120, 100}, {200, 400, 150}, {250, 400, 200}, {399.5, 400, 200}, {400, 0, 200},
        {500, 0, 200},  {32, 50, 20},    {21, 32, 20},    {20, 32, 0},     {0, 20, 0},        {std::nan(""), 400, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // A value between steps moves to the nearest step on each side, as 110 gives 120 and 100.
        // 400 is the top of the range and 20 the bottom, and no zoom comes back past either end.
        EXPECT_EQ(PercentOf(PreviewZoom::StepIn(c.box)), c.in);
        EXPECT_EQ(PercentOf(PreviewZoom::StepOut(c.box)), c.out);
    }
}

TEST(PreviewZoom, ATypedZoomIsRoundedAndKeptInItsRange)
{
    struct Case {
        double typed;
        int percent;
    };
    const Case cases[] = {{20, 20}, {400, 400}, {19.9, 0}, {400.1, 0}, {0, 0}, {62.5, 62}, {63.5, 64}, {77, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Values from 20 to 400 are kept and rounded with ties going to the even percent, so 62.5
        // gives 62 and 63.5 gives 64.
        EXPECT_EQ(PercentOf(PreviewZoom::FromTyped(c.typed)), c.percent);
    }
}

} // namespace
