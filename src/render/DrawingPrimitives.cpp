#include "render/DrawingPrimitives.h"

#include "core/Configuration.h"
#include "render/DrawingSurface.h"

#include <algorithm>

double PrinterScale()
{
    return 1.0 / kMillimetresPerTwip;
}

void SetDrawingFont(DrawingSurface& surface, double zoom, const QString& fontName, double size, bool bold, bool italic,
                    bool underline)
{
    DrawingFont font;
    font.name = fontName;
    font.size = std::max(size * zoom / 100.0, 1.0);
    font.bold = bold;
    font.italic = italic;
    font.underline = underline;
    surface.SetFont(font);
}

namespace {

// What is left of a text of the given alignment once `removed` characters
// were taken off one at a time: left-aligned text loses its end,
// right-aligned text its start, centred text its end while its length is
// even and its start while odd (so the start loses one character for every
// odd length passed on the way).
QString ShortenedText(const QString& text, qsizetype removed, HorizontalAlignment hAlign)
{
    const qsizetype length = text.size();
    qsizetype front = 0;
    if (hAlign == HorizontalAlignment::Right)
        front = removed;
    else if (hAlign == HorizontalAlignment::Centre)
        front = (length + 1) / 2 - (length - removed + 1) / 2;
    return text.mid(front, length - removed);
}

// The text shortened as little as the width allows. Taking one character at a
// time and measuring each shorter text costs time in the square of the
// length (a name of thousands of characters took seconds), and even one
// measurement of the whole text costs in proportion to it (a name of 800,000
// characters took seconds to shape). A shorter text is never wider, so the
// kept length grows from a short text while it fits, doubling, and the first
// that does not fit is then searched for between the last two: only texts up
// to twice what fits in the box are measured, whatever the text's length.
QString FittedText(const DrawingSurface& surface, const QString& text, HorizontalAlignment hAlign, double available)
{
    const qsizetype length = text.size();
    auto fitsKeeping = [&](qsizetype kept) {
        return surface.TextWidth(ShortenedText(text, length - kept, hAlign)) <= available;
    };
    if (length == 0)
        return text;
    // Invariant: keeping `fits` characters fits (none always does), keeping
    // `tooMany` does not.
    constexpr qsizetype kFirstTry = 64;
    qsizetype fits = 0;
    qsizetype tooMany = 0;
    for (qsizetype kept = std::min(length, kFirstTry);; kept = std::min(length, kept * 2)) {
        if (!fitsKeeping(kept)) {
            tooMany = kept;
            break;
        }
        if (kept == length)
            return text;
        fits = kept;
    }
    while (tooMany - fits > 1) {
        const qsizetype middle = fits + (tooMany - fits) / 2;
        if (fitsKeeping(middle))
            fits = middle;
        else
            tooMany = middle;
    }
    return ShortenedText(text, length - fits, hAlign);
}

} // namespace

void DrawTextInBox(DrawingSurface& surface, double scale, const QString& text, HorizontalAlignment hAlign,
                   VerticalAlignment vAlign, double& x, double& y, double boxWidth, double boxHeight)
{
    QString shown = text.trimmed();
    if (boxWidth > 0)
        shown = FittedText(surface, shown, hAlign, boxWidth * scale);

    const double width = surface.TextWidth(shown);
    const double height = surface.TextHeight(shown);
    double top = y * scale;
    if (vAlign == VerticalAlignment::Bottom)
        top = (y + boxHeight) * scale - height;
    else if (vAlign == VerticalAlignment::Middle)
        top = (y + boxHeight / 2) * scale - height / 2;
    double left = x * scale;
    if (hAlign == HorizontalAlignment::Right)
        left = (x + boxWidth) * scale - width;
    else if (hAlign == HorizontalAlignment::Centre)
        left = (x + boxWidth / 2) * scale - width / 2;

    surface.SetCurrentPosition(left, top);
    surface.PrintLine(shown);
    y = surface.CurrentY() / scale;
    x = surface.CurrentX() / scale;
}

void DrawBox(DrawingSurface& surface, double x, double y, double width, double height, double scale)
{
    DrawSegment(surface, x, y, width, 0, scale);
    DrawSegment(surface, x, y, 0, height, scale);
    DrawSegment(surface, x + width, y, 0, height, scale);
    DrawSegment(surface, x, y + height, width, 0, scale);
}

void DrawSegment(DrawingSurface& surface, double x, double y, double dx, double dy, double scale)
{
    surface.Segment(x * scale, y * scale, dx * scale, dy * scale);
}

void DrawFilledRectangle(DrawingSurface& surface, double x, double y, double dx, double dy, double scale)
{
    surface.FilledRectangle(x * scale, y * scale, dx * scale, dy * scale);
}
