#include "render/TextMeasurements.h"

#include "render/FontResolution.h"

#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

namespace {

// Texts kept before the oldest are let go: the captions of a form and the
// values a run repeats, without growing with the number of pages.
constexpr qsizetype kMaximumTexts = 50000;

// Printable Latin-1 with no space at either end, in a font without
// underline: a single run of one font, left to right, on one line, whose
// glyphs the painter would place exactly where a layout of the text places
// them.
bool LaysOutAsOneRun(const TextMeasurements::MeasuredFont& font, const QString& text)
{
    if (font.font.underline() || text.isEmpty() || text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' '))
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u > 0x7E && u < 0xA0) || u > 0xFF)
            return false;
    }
    return true;
}

} // namespace

TextMeasurements::MeasuredFont& TextMeasurements::FontFor(const DrawingFont& font, const QPaintDevice* device,
                                                          double dpiY, double fontScale)
{
    std::shared_ptr<MeasuredFont>& entry = fonts_[font];
    if (!entry) {
        const QFont resolved = ResolveDrawingFont(font, dpiY, fontScale);
        const QFontMetricsF metrics(resolved, device);
        entry = std::make_shared<MeasuredFont>(MeasuredFont{resolved, metrics, metrics.ascent(), metrics.height(), {}});
    }
    return *entry;
}

TextMeasurements::MeasuredText& TextMeasurements::Entry(MeasuredFont& font, const QString& text)
{
    const auto found = font.texts.find(text);
    if (found != font.texts.end())
        return found->second;
    if (textCount_ >= kMaximumTexts) {
        for (auto& entry : fonts_)
            entry->texts.clear();
        textCount_ = 0;
    }
    ++textCount_;
    return font.texts[text];
}

double TextMeasurements::Width(MeasuredFont& font, const QString& text)
{
    // Measured apart from the glyphs: a layout's width of a text can differ
    // from the metrics' in the last unit, and the metrics are what the pages
    // drawn whole are laid out with.
    MeasuredText& entry = Entry(font, text);
    if (entry.width < 0)
        entry.width = font.metrics.horizontalAdvance(text);
    return entry.width;
}

bool TextMeasurements::Shape(MeasuredText& entry, const MeasuredFont& font, const QString& text,
                             const QPaintDevice* device)
{
    // The painter's own font for this device, as QPainter::setFont makes it.
    QTextLayout layout(text, font.font, const_cast<QPaintDevice*>(device));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(int(text.size()));
    layout.endLayout();
    if (layout.lineCount() != 1 || line.textLength() != text.size())
        return false;
    const QPointF baseline(0, line.y() + line.ascent());
    QList<QGlyphRun> runs = layout.glyphRuns();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position -= baseline;
        run.setPositions(positions);
    }
    entry.runs = std::move(runs);
    entry.shaped = true;
    return true;
}

const QList<QGlyphRun>* TextMeasurements::GlyphRuns(MeasuredFont& font, const QString& text, const QPaintDevice* device)
{
    if (!LaysOutAsOneRun(font, text))
        return nullptr;
    MeasuredText& entry = Entry(font, text);
    if (!entry.shaped && !Shape(entry, font, text, device))
        return nullptr;
    return &entry.runs;
}
