#pragma once

#include <QString>

class PageLayout;

// The liquidation tables of both certificate pages share their shape: a head
// row ("Rub", "Inc.", the table's caption, "IMPORTES") over a body of ruled
// rows 4 mm high, the rubro and item columns boxed, in millimetres.

// The head row's texts, the row's top at `top`.
void DrawTableHeadTexts(PageLayout& page, double top, const QString& caption);

// Whether the narrow column at the right of the amounts is ruled down the
// whole body (the front) or left to the rows that use it (the back).
enum class NarrowColumnRule { Ruled, Unruled };

// The head row's boxes and the body's grid of `bodyRows` rows below it.
void DrawTableGrid(PageLayout& page, double headTop, int bodyRows, NarrowColumnRule narrowColumn);
