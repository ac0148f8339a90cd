/*
 * Draws on an active painter in twips: the constructor scales the world transform to one twip per
 * logical unit, so every position and size the surface takes or gives is in twips. Text is
 * measured and drawn either through a shared TextMeasurements cache or through a QFont resolved
 * here and measured on the painter's device. PrintLine keeps a current position that goes back to
 * x 0 and down one line height per call.
 */
#include "render/PainterSurface.h"

#include "render/FontResolution.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>

PainterSurface::PainterSurface(QPainter& painter, double fontScale, double linePixel, TextMeasurements* measurements)
    : painter_(painter), fontScale_(fontScale), linePixel_(linePixel), dpiX_(painter.device()->logicalDpiX()),
      dpiY_(painter.device()->logicalDpiY()), measurements_(measurements)
{
    // At 600 dpi, 1440 twips become 600 device pixels.
    painter_.setWorldTransform(QTransform::fromScale(dpiX_ / 1440.0, dpiY_ / 1440.0));
    painter_.setBackgroundMode(Qt::TransparentMode);
    // With no brush, only FilledRectangle paints areas, with its own black fill.
    painter_.setBrush(Qt::NoBrush);
    // The pen and a default font are set before any drawing; both need dpiX_, dpiY_ and
    // measurements_, which the initialiser list has already set.
    ApplyPen();
    SetFont(DrawingFont{});
}

void PainterSurface::SetFont(const DrawingFont& font)
{
    font_ = font;
    if (measurements_) {
        measured_ = &measurements_->FontFor(font, painter_.device(), dpiY_, fontScale_);
        painterFontCurrent_ = false;
        return;
    }
    qfont_ = ResolveDrawingFont(font, dpiY_, fontScale_);
    painter_.setFont(qfont_);
}

double PainterSurface::TextWidth(const QString& text) const
{
    if (measured_)
        return measurements_->Width(*measured_, text);
    return QFontMetricsF(qfont_, painter_.device()).horizontalAdvance(text);
}

double PainterSurface::TextHeight(const QString&) const
{
    if (measured_)
        return measured_->height;
    return QFontMetricsF(qfont_, painter_.device()).height();
}

void PainterSurface::SetCurrentPosition(double x, double y)
{
    x_ = x;
    y_ = y;
}

void PainterSurface::PrintLine(const QString& text)
{
    if (measured_) {
        if (!text.isEmpty()) {
            // The current position is the text's top; the painter draws from the baseline, one
            // ascent lower.
            const QPointF baseline(x_, y_ + measured_->ascent);
            if (const QList<QGlyphRun>* runs = measurements_->GlyphRuns(*measured_, text, painter_.device())) {
                for (const QGlyphRun& run : *runs)
                    painter_.drawGlyphRun(baseline, run);
            } else {
                if (!painterFontCurrent_) {
                    painter_.setFont(measured_->font);
                    painterFontCurrent_ = true;
                }
                painter_.drawText(baseline, text);
            }
        }
        // An empty text draws nothing but still moves down one line.
        x_ = 0;
        y_ += measured_->height;
        return;
    }
    const QFontMetricsF metrics(qfont_, painter_.device());
    if (!text.isEmpty())
        painter_.drawText(QPointF(x_, y_ + metrics.ascent()), text);
    x_ = 0;
    y_ += metrics.height();
}

void PainterSurface::SetLineWidth(int pixels)
{
    // Zero or negative widths become 1.
    lineWidth_ = pixels < 1 ? 1 : pixels;
    ApplyPen();
}

void PainterSurface::ApplyPen()
{
    // A device pixel in twips along the coarser direction, so a line is
    // never thinner than one pixel of the device either way.
    const double pixelTwips = 1440.0 / std::min(dpiX_, dpiY_);
    // Example: at 300 × 600 dpi a pixel is 4.8 twips; width 2 with linePixel 1 gives 9.6 twips, 2
    // pixels across and 4 down.
    QPen pen(Qt::black, lineWidth_ * linePixel_ * pixelTwips, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter_.setPen(pen);
}

void PainterSurface::Segment(double x, double y, double dx, double dy)
{
    painter_.drawLine(QPointF(x, y), QPointF(x + dx, y + dy));
}

void PainterSurface::FilledRectangle(double x, double y, double dx, double dy)
{
    // normalized() turns a negative dx or dy into a rectangle of positive size over the same area.
    painter_.fillRect(QRectF(x, y, dx, dy).normalized(), Qt::black);
}
