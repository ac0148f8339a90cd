/*
 * Checks the two orderings the printing layer produces. PrintedSides lists a page range's sides in
 * the order the driver receives them for a print mode. ForEachPrintedSide walks a SideOrder,
 * handing each side, its place in the range's order and its copy number to a visitor until the
 * visitor returns false.
 */
#include "printing/SideOrder.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(PrintedSides, DriverOrderForEachPrintMode)
{
    using S = PrintedSide;
    // FrontsThenBacks gives every front before any back, while BothSides pairs each page's front
    // with its back, and a one-page range still yields both sides.
    EXPECT_EQ(PrintedSides(1, 3, PrintMode::FrontsThenBacks),
              (QList<S>{{1, true}, {2, true}, {3, true}, {1, false}, {2, false}, {3, false}}));
    EXPECT_EQ(PrintedSides(1, 3, PrintMode::FrontsOnly), (QList<S>{{1, true}, {2, true}, {3, true}}));
    EXPECT_EQ(PrintedSides(1, 3, PrintMode::BacksOnly), (QList<S>{{1, false}, {2, false}, {3, false}}));
    EXPECT_EQ(PrintedSides(1, 3, PrintMode::BothSides),
              (QList<S>{{1, true}, {1, false}, {2, true}, {2, false}, {3, true}, {3, false}}));
    EXPECT_EQ(PrintedSides(1, 1, PrintMode::BothSides), (QList<S>{{1, true}, {1, false}}));
}

// "F3@1c2": the front of page 3, first in the range's printing order, of
// copy 2.
QString Visited(const SideOrder& order, int stopAfter = -1)
{
    QStringList seen;
    ForEachPrintedSide(order, [&](const OrderedSide& s) {
        seen << QStringLiteral("%1%2@%3c%4")
                    .arg(s.side.front ? QLatin1Char('F') : QLatin1Char('B'))
                    .arg(s.side.page)
                    .arg(s.position)
                    .arg(s.copy);
        // The default -1 never equals a list size, so the walk runs to the end; a positive value
        // stops it after that many sides.
        return seen.size() != stopAfter;
    });
    return seen.join(QLatin1Char(' '));
}

TEST(ForEachPrintedSide, PositionsFollowThePrintingOrderAndCopiesTheirGrouping)
{
    struct Case {
        SideOrder order;
        const char* sides;
    };
    // Initializers are first page, last page, mode, a reversal flag, copy count and a grouping
    // flag. A reversed range numbers positions from its last page, and backs restart at position 1
    // after the fronts. With the grouping flag false each side's copies come together; with it
    // true the whole range repeats once per copy.
    const Case cases[] = {
        {{2, 4, PrintMode::FrontsOnly, true, 1, false}, "F4@1c1 F3@2c1 F2@3c1"},
        {{2, 3, PrintMode::FrontsThenBacks, true, 1, false}, "F3@1c1 F2@2c1 B3@1c1 B2@2c1"},
        {{1, 2, PrintMode::FrontsOnly, false, 2, false}, "F1@1c1 F1@1c2 F2@2c1 F2@2c2"},
        {{1, 2, PrintMode::FrontsOnly, false, 2, true}, "F1@1c1 F2@2c1 F1@1c2 F2@2c2"},
        {{1, 1, PrintMode::BothSides, false, 2, true}, "F1@1c1 B1@1c1 F1@1c2 B1@1c2"},
        // No copies, or a mode that prints nothing: no side.
        {{1, 3, PrintMode::FrontsThenBacks, false, -1, false}, ""},
        {{1, 3, static_cast<PrintMode>(4), false, 1, false}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Visited(c.order).toStdString(), c.sides) << c.sides;
}

TEST(ForEachPrintedSide, StopsWhenTheVisitSaysSo)
{
    const SideOrder order{1, 3, PrintMode::FrontsThenBacks, false, 1, false};
    EXPECT_EQ(Visited(order, 4), QStringLiteral("F1@1c1 F2@2c1 F3@3c1 B1@1c1"));
    // The result is true only when every side was visited, and false when the visitor ended the
    // walk early.
    bool finished = ForEachPrintedSide(order, [](const OrderedSide&) { return true; });
    EXPECT_TRUE(finished);
    finished = ForEachPrintedSide(order, [](const OrderedSide&) { return false; });
    EXPECT_FALSE(finished);
}

} // namespace
