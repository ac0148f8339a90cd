#pragma once

#include "render/DrawingPrimitives.h"

#include <QString>

class DrawingSurface;

// The fonts of the certificate pages, named by size in points and weight
// ("Arial" but for the title's "Arial Black").
enum class CertificateFont {
    Title18Black, // "Arial Black", 18 points, bold
    Bold6,        // "Arial", 6 points, bold: the captions
    Regular6,
    Bold7,
    Regular7,
    Bold8,
    Regular8,
};

// The certificate pages' way of drawing: millimetre coordinates, fonts by
// size at the page's zoom, one-line text boxes of height 0 aligned at the top.
class PageLayout {
public:
    PageLayout(DrawingSurface& surface, double scale, double zoom) : surface_(surface), scale_(scale), zoom_(zoom) {}

    DrawingSurface& Surface() { return surface_; }
    double Scale() const { return scale_; }

    void UseFont(CertificateFont font);
    // A text in the box (x, y, w) with the alignment; returns the top of the
    // next line.
    double Text(double x, double y, double width, HorizontalAlignment align, const QString& text);
    void Segment(double x, double y, double dx, double dy) { DrawSegment(surface_, x, y, dx, dy, scale_); }
    void Box(double x, double y, double width, double height) { DrawBox(surface_, x, y, width, height, scale_); }
    void Fill(double x, double y, double dx, double dy) { DrawFilledRectangle(surface_, x, y, dx, dy, scale_); }

private:
    DrawingSurface& surface_;
    double scale_;
    double zoom_;
};
