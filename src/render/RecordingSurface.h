#pragma once

#include "render/DrawingSurface.h"

#include <QImage>
#include <optional>
#include <vector>

// A DrawingSurface that keeps what is drawn on it instead of painting: the
// page tests read back every text with its position, size and font, every
// segment and every filled rectangle, in drawing order. Text is measured
// with the real fonts at 1440 dots per inch (one pixel, one twip), or with
// fixed metrics when a test needs exact widths.
class RecordingSurface final : public DrawingSurface {
public:
    // Every character characterWidth twips wide, every line lineHeight high.
    struct FixedMetrics {
        double characterWidth = 100;
        double lineHeight = 200;
    };

    struct TextRecord {
        int sequence = 0;
        QString text;
        double x = 0; // top-left corner, twips
        double y = 0;
        double width = 0;
        double height = 0;
        DrawingFont font;
    };
    struct SegmentRecord {
        int sequence = 0;
        double x = 0;
        double y = 0;
        double dx = 0;
        double dy = 0;
        int lineWidth = 1;
    };
    struct RectangleRecord {
        int sequence = 0;
        double x = 0;
        double y = 0;
        double dx = 0;
        double dy = 0;
    };

    RecordingSurface();
    explicit RecordingSurface(FixedMetrics metrics);

    void SetFont(const DrawingFont& font) override { font_ = font; }
    DrawingFont Font() const override { return font_; }
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    double CurrentX() const override { return x_; }
    double CurrentY() const override { return y_; }
    void SetCurrentPosition(double x, double y) override;
    void PrintLine(const QString& text) override;
    void SetLineWidth(int pixels) override { lineWidth_ = pixels < 1 ? 1 : pixels; }
    int LineWidth() const override { return lineWidth_; }
    void Segment(double x, double y, double dx, double dy) override;
    void FilledRectangle(double x, double y, double dx, double dy) override;

    // Printed lines, empty ones included (they only move the position).
    std::vector<TextRecord> texts;
    std::vector<SegmentRecord> segments;
    std::vector<RectangleRecord> rectangles;

private:
    std::optional<FixedMetrics> fixed_;
    QImage measuringDevice_;
    DrawingFont font_;
    double x_ = 0;
    double y_ = 0;
    int lineWidth_ = 1;
    int sequence_ = 0;
};
