#pragma once

#include <QString>

// A font as the page layouts name it: the Windows face name, the size in
// points and the three style flags.
struct DrawingFont {
    QString name = QStringLiteral("Arial");
    double size = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const DrawingFont&) const = default;
};
size_t qHash(const DrawingFont& font, size_t seed = 0) noexcept;

// What a page is drawn on. Every length and position is in the surface's
// device unit, the twip (1/1440 of a logical inch), whatever the device
// behind it: printer, preview picture, auxiliary page or a recorder.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    virtual void SetFont(const DrawingFont& font) = 0;
    virtual DrawingFont Font() const = 0;

    // Measured with the current font on the surface's own device.
    virtual double TextWidth(const QString& text) const = 0;
    // The height of one line of text in the current font (the same for
    // every string, the empty one included).
    virtual double TextHeight(const QString& text) const = 0;

    virtual double CurrentX() const = 0;
    virtual double CurrentY() const = 0;
    virtual void SetCurrentPosition(double x, double y) = 0;

    // Draws the text with its top-left corner at the current position,
    // transparent background, in black; then x becomes 0 and y grows by the
    // text height.
    virtual void PrintLine(const QString& text) = 0;

    // In device pixels of the destination.
    virtual void SetLineWidth(int pixels) = 0;
    virtual int LineWidth() const = 0;

    // A straight line from (x, y) to (x + dx, y + dy) in the current line width.
    virtual void Segment(double x, double y, double dx, double dy) = 0;
    // A rectangle from corner (x, y) spanning (dx, dy), filled solid black.
    virtual void FilledRectangle(double x, double y, double dx, double dy) = 0;
};
