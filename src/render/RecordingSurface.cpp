/*
 * Records drawing calls into three lists that share one sequence counter, so the order across
 * texts, segments and rectangles can be rebuilt. Text sizes come from the fixed metrics when
 * given, otherwise from the real fonts measured on a 1×1 image.
 */
#include "render/RecordingSurface.h"

#include "render/FontResolution.h"

#include <QFontMetricsF>

namespace {

constexpr int kDotsPerMetreAt1440Dpi = 56693; // 1440 / 0.0254

} // namespace

RecordingSurface::RecordingSurface() : measuringDevice_(1, 1, QImage::Format_RGB32)
{
    // The image is never painted; it only gives QFontMetricsF a device of this resolution.
    measuringDevice_.setDotsPerMeterX(kDotsPerMetreAt1440Dpi);
    measuringDevice_.setDotsPerMeterY(kDotsPerMetreAt1440Dpi);
}

// The measuring image stays null here; with fixed_ set, no measurement uses it.
RecordingSurface::RecordingSurface(FixedMetrics metrics) : fixed_(metrics) {}

double RecordingSurface::TextWidth(const QString& text) const
{
    // Counts UTF-16 units: "abc" with the default metrics is 3 × 100 = 300 twips.
    if (fixed_)
        return fixed_->characterWidth * static_cast<double>(text.size());
    const QFont font = ResolveDrawingFont(font_, measuringDevice_.logicalDpiY());
    return QFontMetricsF(font, &measuringDevice_).horizontalAdvance(text);
}

double RecordingSurface::TextHeight(const QString&) const
{
    if (fixed_)
        return fixed_->lineHeight;
    const QFont font = ResolveDrawingFont(font_, measuringDevice_.logicalDpiY());
    return QFontMetricsF(font, &measuringDevice_).height();
}

void RecordingSurface::SetCurrentPosition(double x, double y)
{
    x_ = x;
    y_ = y;
}

void RecordingSurface::PrintLine(const QString& text)
{
    const double height = TextHeight(text);
    // The width and height are measured in the font current at the call.
    texts.push_back(TextRecord{sequence_++, text, x_, y_, TextWidth(text), height, font_});
    x_ = 0;
    y_ += height;
}

void RecordingSurface::Segment(double x, double y, double dx, double dy)
{
    // Each segment keeps the line width in force when it was drawn.
    segments.push_back(SegmentRecord{sequence_++, x, y, dx, dy, lineWidth_});
}

void RecordingSurface::FilledRectangle(double x, double y, double dx, double dy)
{
    rectangles.push_back(RectangleRecord{sequence_++, x, y, dx, dy});
}
