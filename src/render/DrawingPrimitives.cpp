#include "render/DrawingPrimitives.h"

#include "core/Configuration.h"
#include "render/DrawingSurface.h"

#include <algorithm>

double PrinterScale()
{
    return 1.0 / kMillimetresPerTwip;
}

void SetDrawingFont(DrawingSurface& surface, double zoom, const QString& fontName, double size, bool bold,
                    bool italic, bool underline)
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
// length (a name of thousands of characters took seconds); a shorter text is
// never wider, so the first one that fits is found by halving the length
// until it fits and then searching between that length and the one above
// it. Every measured text but the first is at most twice what fits in the box.
QString FittedText(const DrawingSurface& surface, const QString& text, HorizontalAlignment hAlign, double available)
{
    const qsizetype length = text.size();
    auto fitsAfter = [&](qsizetype removed) {
        return surface.TextWidth(ShortenedText(text, removed, hAlign)) <= available;
    };
    if (length == 0 || fitsAfter(0))
        return text;
    // Invariant: removing tooFew characters does not fit, removing enough does.
    qsizetype tooFew = 0;
    qsizetype enough = length;
    for (qsizetype kept = length / 2; kept > 0; kept /= 2) {
        if (fitsAfter(length - kept)) {
            enough = length - kept;
            break;
        }
        tooFew = length - kept;
    }
    while (enough - tooFew > 1) {
        const qsizetype middle = tooFew + (enough - tooFew) / 2;
        if (fitsAfter(middle))
            enough = middle;
        else
            tooFew = middle;
    }
    return ShortenedText(text, enough, hAlign);
}

} // namespace

void DrawTextInBox(DrawingSurface& surface, double scale, const QString& text, HorizontalAlignment hAlign,
                   VerticalAlignment vAlign, double& x,
                   double& y, double boxWidth, double boxHeight)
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
