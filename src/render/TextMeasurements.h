#pragma once

#include "core/TextHash.h"
#include "render/DrawingSurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>

#include <memory>
#include <unordered_map>

class QPaintDevice;

// The fonts, text widths and shaped texts of pages drawn one after another
// on devices of the same resolution (the pages of a PDF): a caption or a
// value every page shows is measured and shaped on the first page only.
// The figures and glyphs are the ones the painter's device gives; the
// number of texts kept is bounded.
class TextMeasurements {
public:
    struct MeasuredText {
        double width = -1; // not measured yet
        bool shaped = false;
        QList<QGlyphRun> runs; // origin on the baseline
    };

    struct MeasuredFont {
        QFont font;
        QFontMetricsF metrics;
        double ascent = 0;
        double height = 0;
        std::unordered_map<QString, MeasuredText, TextHasher> texts;
    };

    MeasuredFont& FontFor(const DrawingFont& font, const QPaintDevice* device, double dpiY, double fontScale);
    double Width(MeasuredFont& font, const QString& text);

    // The glyphs of the text, laid out as QPainter::drawText lays them,
    // with their origin on the text's baseline; null when the text is one
    // the painter must lay out itself at every drawing (outside Latin-1,
    // spaces at either end, an underlined font).
    const QList<QGlyphRun>* GlyphRuns(MeasuredFont& font, const QString& text, const QPaintDevice* device);

private:
    MeasuredText& Entry(MeasuredFont& font, const QString& text);
    // Lays the text out once for its glyphs; false when it does not come
    // out as one line.
    static bool Shape(MeasuredText& entry, const MeasuredFont& font, const QString& text, const QPaintDevice* device);

    QHash<DrawingFont, std::shared_ptr<MeasuredFont>> fonts_;
    qsizetype textCount_ = 0;
};
