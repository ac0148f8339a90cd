#pragma once

#include "render/DrawingSurface.h"

#include <functional>

// Thrown when the poll of a PollingSurface asks to abandon the drawing.
struct DrawingAbandoned {};

// A drawing surface that asks `cancelRequested` every few drawing
// operations whether to go on, so that a side that takes seconds to draw
// can be abandoned at once; a true answer throws DrawingAbandoned. The
// drawing itself goes to `inner`.
class PollingSurface final : public DrawingSurface {
public:
    // Drawing operations (texts, lines, boxes) between two polls.
    static constexpr int kOperationsPerPoll = 32;

    PollingSurface(DrawingSurface& inner, const std::function<bool()>& cancelRequested)
        : inner_(inner), cancelRequested_(cancelRequested)
    {}

    void SetFont(const DrawingFont& font) override { inner_.SetFont(font); }
    DrawingFont Font() const override { return inner_.Font(); }
    double TextWidth(const QString& text) const override { return inner_.TextWidth(text); }
    double TextHeight(const QString& text) const override { return inner_.TextHeight(text); }
    double CurrentX() const override { return inner_.CurrentX(); }
    double CurrentY() const override { return inner_.CurrentY(); }
    void SetCurrentPosition(double x, double y) override { inner_.SetCurrentPosition(x, y); }
    void PrintLine(const QString& text) override;
    void SetLineWidth(int pixels) override { inner_.SetLineWidth(pixels); }
    int LineWidth() const override { return inner_.LineWidth(); }
    void Segment(double x, double y, double dx, double dy) override;
    void FilledRectangle(double x, double y, double dx, double dy) override;

private:
    void Poll();
    void CountOperation();

    DrawingSurface& inner_;
    const std::function<bool()>& cancelRequested_;
    int operations_ = 0;
};
