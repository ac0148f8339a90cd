#pragma once

#include "printing/PrintOptionsPrompt.h"

#include <QList>

#include <functional>

// One printed side: the front or the back of a page (employee) of the run.
struct PrintedSide {
    int page = 0;
    bool front = true;
    bool operator==(const PrintedSide&) const = default;
};

// Which sides of which pages a print run sends, in which order, how often.
struct SideOrder {
    int pageFrom = 1;
    int pageTo = 1;
    // All fronts then all backs, fronts only, backs only, or the front and
    // then the back of each page.
    PrintMode printMode = PrintMode::FrontsThenBacks;
    // From the last page of the range to the first.
    bool reverse = false;
    int copies = 1;
    // Each copy of the whole range before the next; otherwise the copies of
    // each side follow one another.
    bool collate = false;
};

// A side in its place in the run: `position` is the place of its page in
// the printing order of the range, `copy` the copy it belongs to (both from
// 1).
struct OrderedSide {
    PrintedSide side;
    int position = 1;
    int copy = 1;
};

// Calls `visit` for every side in printing order until it returns false;
// false when it was stopped that way.
bool ForEachPrintedSide(const SideOrder& order, const std::function<bool(const OrderedSide&)>& visit);

// The sides of one copy of a range, in printing order.
QList<PrintedSide> PrintedSides(int pageFrom, int pageTo, PrintMode printMode);
