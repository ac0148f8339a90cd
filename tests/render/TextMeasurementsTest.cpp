#include "render/PainterSurface.h"

#include "render/RenderTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Pages measured through shared measurements lay out exactly as pages
// measured afresh: the same widths, heights and positions, for every font,
// also once the kept widths have been let go.
TEST(TextMeasurements, SharedMeasurementsGiveTheFiguresOfTheDevice)
{
    EnsureGuiApplication();
    QImage device(100, 100, QImage::Format_RGB32);
    device.setDotsPerMeterX(47244); // 1200 dpi, as a PDF page
    device.setDotsPerMeterY(47244);
    QPainter painter(&device);
    TextMeasurements shared;

    DrawingFont bold;
    bold.bold = true;
    bold.size = 10;
    DrawingFont black;
    black.name = QStringLiteral("Arial Black");
    DrawingFont serif;
    serif.name = QStringLiteral("Times New Roman");
    serif.italic = true;
    const QString texts[] = {QStringLiteral("IMPUESTO A LAS GANANCIAS"), QStringLiteral("1.234.567,89"), QString(),
                             QStringLiteral("ÑANDÚ, JOSÉ")};

    for (int pass = 0; pass < 2; ++pass) {
        for (const DrawingFont& font : {DrawingFont{}, bold, black, serif}) {
            for (const QString& text : texts) {
                PainterSurface fresh(painter);
                PainterSurface measured(painter, 1.0, 1.0, &shared);
                fresh.SetFont(font);
                measured.SetFont(font);
                EXPECT_EQ(measured.TextWidth(text), fresh.TextWidth(text)) << text.toStdString();
                EXPECT_EQ(measured.TextHeight(text), fresh.TextHeight(text)) << text.toStdString();
                fresh.SetCurrentPosition(5, 7);
                measured.SetCurrentPosition(5, 7);
                fresh.PrintLine(text);
                measured.PrintLine(text);
                EXPECT_EQ(measured.CurrentY(), fresh.CurrentY());
                EXPECT_EQ(measured.CurrentX(), 0);
            }
        }
    }
    // Far more texts than are kept: the figures stay the device's.
    PainterSurface fresh(painter);
    PainterSurface measured(painter, 1.0, 1.0, &shared);
    for (int n = 0; n < 50100; ++n) {
        const QString text = QString::number(n);
        const double width = measured.TextWidth(text);
        if (n % 1000 == 0 || n > 49990) {
            EXPECT_EQ(width, fresh.TextWidth(text)) << n;
        }
    }
    EXPECT_EQ(measured.TextWidth(texts[0]), fresh.TextWidth(texts[0]));
}

} // namespace
