#pragma once

#include "render/DrawingSurface.h"
#include "render/TextMeasurements.h"

#include <QFont>

class QPainter;

// A DrawingSurface over a QPainter that is already active on its device.
// The painter's world transform is set to device dpi / 1440, so its logical
// unit is the twip; the caller keeps the painter's state around the page.
class PainterSurface final : public DrawingSurface {
public:
    // fontScale multiplies every font size (the auxiliary page, whose twips
    // are stretched over the printer page, draws its fonts in proportion).
    // linePixel is the device pixels of one pixel of line width.
    // measurements, when given, are shared by the pages of one device.
    explicit PainterSurface(QPainter& painter, double fontScale = 1.0, double linePixel = 1.0,
                            TextMeasurements* measurements = nullptr);

    void SetFont(const DrawingFont& font) override;
    DrawingFont Font() const override { return font_; }
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    double CurrentX() const override { return x_; }
    double CurrentY() const override { return y_; }
    void SetCurrentPosition(double x, double y) override;
    void PrintLine(const QString& text) override;
    void SetLineWidth(int pixels) override;
    int LineWidth() const override { return lineWidth_; }
    void Segment(double x, double y, double dx, double dy) override;
    void FilledRectangle(double x, double y, double dx, double dy) override;

private:
    void ApplyPen();

    QPainter& painter_;
    double fontScale_;
    double linePixel_;
    double dpiX_;
    double dpiY_;
    DrawingFont font_;
    QFont qfont_;
    TextMeasurements* measurements_ = nullptr;
    TextMeasurements::MeasuredFont* measured_ = nullptr;
    // The painter takes the font only when a text is drawn with it.
    bool painterFontCurrent_ = false;
    double x_ = 0;
    double y_ = 0;
    int lineWidth_ = 1;
};
