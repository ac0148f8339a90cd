/*
 * Draws the head row and ruled body of a liquidation table on a page. DrawTableHeadTexts writes
 * the four head labels into the cells that DrawTableGrid boxes and rules, so a caller passes both
 * the same top for one table.
 */
#include "render/TableGrid.h"

#include "render/PageLayout.h"

namespace {

constexpr double kRowHeight = 4;

} // namespace

void DrawTableHeadTexts(PageLayout& page, double top, const QString& caption)
{
    page.UseFont(CertificateFont::Regular7);
    page.Text(24, top, 5, HorizontalAlignment::Centre, QStringLiteral("Rub"));
    page.Text(29, top, 5, HorizontalAlignment::Centre, QStringLiteral("Inc."));
    page.UseFont(CertificateFont::Regular8);
    page.Text(35, top, 116, HorizontalAlignment::Left, caption);
    page.Text(162, top, 17, HorizontalAlignment::Centre, QStringLiteral("IMPORTES"));
}

void DrawTableGrid(PageLayout& page, double headTop, int bodyRows, NarrowColumnRule narrowColumn)
{
    page.Box(24, headTop, 160, kRowHeight);
    page.Box(29, headTop, 5, kRowHeight);
    page.Segment(152, headTop, 0, kRowHeight);

    const double bodyTop = headTop + kRowHeight;
    const double bodyHeight = kRowHeight * bodyRows;
    page.Box(24, bodyTop, 5, bodyHeight);
    page.Box(29, bodyTop, 5, bodyHeight);
    // With bodyRows 3 the rules fall at bodyTop+4, +8 and +12, and the last one closes the body;
    // they start at x 34, right of the two boxed columns, and run to 184.
    for (int k = 1; k <= bodyRows; ++k)
        page.Segment(34, bodyTop + kRowHeight * k, 150, 0);
    page.Segment(152, bodyTop, 0, bodyHeight);
    if (narrowColumn == NarrowColumnRule::Ruled)
        page.Segment(179, bodyTop, 0, bodyHeight);
    page.Segment(184, bodyTop, 0, bodyHeight);
}
