#pragma once

#include <QString>

class DrawingSurface;

// The page layouts are written in millimetres from the top-left corner of
// the drawing area; `scale` is the surface's device units per millimetre.

// Twips per millimetre on the printer (1 / 0.0176388888888889).
double PrinterScale();

enum class HorizontalAlignment { Left, Right, Centre };
enum class VerticalAlignment { Top, Bottom, Middle };

// Sets the current font; the size is size x zoom / 100 points, at least 1.
void SetDrawingFont(DrawingSurface& surface, double zoom, const QString& fontName, double size, bool bold, bool italic,
                    bool underline);

// One line of text placed in the box (x, y, boxWidth, boxHeight). The text is
// trimmed and, with a box width, shortened one character at a time until it
// fits: left-aligned text loses its end, right-aligned text its start, and
// centred text its end when its length is even and its start when odd. On
// return y is the top of the next line and x is 0, so lines can be stacked.
void DrawTextInBox(DrawingSurface& surface, double scale, const QString& text, HorizontalAlignment hAlign,
                   VerticalAlignment vAlign, double& x, double& y, double boxWidth, double boxHeight);

// The outline of a rectangle as four segments: top, left, right, bottom.
void DrawBox(DrawingSurface& surface, double x, double y, double width, double height, double scale);

// A horizontal or vertical line from (x, y) by (dx, dy).
void DrawSegment(DrawingSurface& surface, double x, double y, double dx, double dy, double scale);

// A rectangle filled solid black, from corner (x, y) by (dx, dy).
void DrawFilledRectangle(DrawingSurface& surface, double x, double y, double dx, double dy, double scale);
