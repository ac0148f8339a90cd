/*
 * Walks the sides of a print run in printing order, handing each to a visitor that can stop the
 * walk, and builds from it the plain list of one copy of a range.
 */
#include "printing/SideOrder.h"

#include "printing/PrintOptionsPrompt.h"

#include <algorithm>

bool ForEachPrintedSide(const SideOrder& order, const std::function<bool(const OrderedSide&)>& visit)
{
    // With collate the whole range repeats `copies` times in the outer loop; without it each side
    // repeats in place in the inner loop. One of the two counts is always 1, so std::max(j, k) is
    // the copy number.
    const int outerCopies = order.collate ? order.copies : 1;
    const int innerCopies = order.collate ? 1 : order.copies;
    const bool fronts = order.printMode == PrintMode::FrontsThenBacks || order.printMode == PrintMode::FrontsOnly
                        || order.printMode == PrintMode::BothSides;
    const bool backBesideFront = order.printMode == PrintMode::BothSides;
    const bool backsAfterFronts =
        order.printMode == PrintMode::FrontsThenBacks || order.printMode == PrintMode::BacksOnly;
    auto send = [&](bool front, int i, int copy) {
        // reverse mirrors the page within the range: with pageFrom 3 and pageTo 5, i = 3 sends
        // page 5, while position stays i - pageFrom + 1, here 1.
        const int page = order.reverse ? order.pageFrom + order.pageTo - i : i;
        return visit(OrderedSide{PrintedSide{page, front}, i - order.pageFrom + 1, copy});
    };

    for (int j = 1; j <= outerCopies; ++j) {
        for (int i = order.pageFrom; i <= order.pageTo; ++i) {
            for (int k = 1; k <= innerCopies; ++k) {
                if (fronts && !send(true, i, std::max(j, k)))
                    return false;
                if (backBesideFront && !send(false, i, std::max(j, k)))
                    return false;
            }
        }
        // Backs of FrontsThenBacks and BacksOnly come after every front of the same outer copy:
        // uncollated, two copies of pages 1 and 2 in FrontsThenBacks give F1 F1 F2 F2 B1 B1 B2 B2.
        for (int i = order.pageFrom; i <= order.pageTo; ++i) {
            for (int k = 1; k <= innerCopies; ++k) {
                if (backsAfterFronts && !send(false, i, std::max(j, k)))
                    return false;
            }
        }
    }
    return true;
}

QList<PrintedSide> PrintedSides(int pageFrom, int pageTo, PrintMode printMode)
{
    QList<PrintedSide> sides;
    ForEachPrintedSide(SideOrder{pageFrom, pageTo, printMode}, [&sides](const OrderedSide& ordered) {
        sides.append(ordered.side);
        return true;
    });
    return sides;
}
