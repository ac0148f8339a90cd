#include "render/DrawingPrimitives.h"

#include "app/Configuration.h"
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

void DrawTextInBox(DrawingSurface& surface, double scale, const QString& text, int hAlign, int vAlign, double& x,
                   double& y, double boxWidth, double boxHeight)
{
    QString shown = text.trimmed();
    if (boxWidth > 0) {
        const double available = boxWidth * scale;
        while (!shown.isEmpty() && surface.TextWidth(shown) > available) {
            bool dropLast = true;
            if (hAlign == AlignRight)
                dropLast = false;
            else if (hAlign == AlignCentre)
                dropLast = shown.size() % 2 == 0;
            if (dropLast)
                shown.chop(1);
            else
                shown.remove(0, 1);
        }
    }

    const double width = surface.TextWidth(shown);
    const double height = surface.TextHeight(shown);
    double top = y * scale;
    if (vAlign == AlignBottom)
        top = (y + boxHeight) * scale - height;
    else if (vAlign == AlignMiddle)
        top = (y + boxHeight / 2) * scale - height / 2;
    double left = x * scale;
    if (hAlign == AlignRight)
        left = (x + boxWidth) * scale - width;
    else if (hAlign == AlignCentre)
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

QString FormatCertificateAmount(double amount, const RegionalSettings& regional)
{
    QString text = QString::number(amount, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    text.replace(QLatin1Char('.'), regional.decimalSeparator);
    return text;
}
