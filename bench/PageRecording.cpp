#include "PageRecording.h"

#include "core/AppError.h"
#include "engine/run/PageProduction.h"
#include "engine/run/RunContext.h"
#include "printing/PdfFileWriter.h"
#include "render/CertificateBack.h"
#include "render/CertificateFront.h"
#include "render/DrawingPrimitives.h"
#include "render/FontResolution.h"
#include "render/PageFrame.h"
#include "render/RecordingSurface.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kTwipsPerPoint = 20.0;
constexpr int kDotsPerMetreAt1440Dpi = 56693; // 1440 / 0.0254, as the recording surface measures

// Points rounded to a thousandth: finer than any PDF viewer places a glyph,
// and a file a person can read.
double Points(double twips)
{
    return std::round(twips / kTwipsPerPoint * 1000.0) / 1000.0;
}

// The face a layout font is drawn with, as Qt resolves it for the PDF, and
// its ascent: the surface draws a text with its top-left corner at the
// current position, so its baseline lies one ascent below.
struct ResolvedFont {
    QString family;
    bool bold = false;
    bool italic = false;
    double ascentTwips = 0;
};

class FontCache {
public:
    FontCache() : device_(1, 1, QImage::Format_RGB32)
    {
        device_.setDotsPerMeterX(kDotsPerMetreAt1440Dpi);
        device_.setDotsPerMeterY(kDotsPerMetreAt1440Dpi);
    }

    const ResolvedFont& Resolve(const DrawingFont& font)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(font.name).arg(font.size).arg(font.bold).arg(font.italic);
        auto found = fonts_.constFind(key);
        if (found != fonts_.constEnd())
            return *found;
        const QFont qfont = ResolveDrawingFont(font, device_.logicalDpiY());
        const QFontInfo info(qfont);
        ResolvedFont resolved;
        resolved.family = info.family();
        resolved.bold = info.weight() >= QFont::DemiBold;
        resolved.italic = info.italic();
        resolved.ascentTwips = QFontMetricsF(qfont, &device_).ascent();
        return *fonts_.insert(key, resolved);
    }

private:
    QImage device_;
    QHash<QString, ResolvedFont> fonts_;
};

// The pen of a line on the PDF printer, in points: the page frame's line
// pixel (in device pixels) at the printer's resolution.
double LinePixelPoints(const QPrinter& printer)
{
    const double pixelTwips = 1440.0 / std::min(printer.logicalDpiX(), printer.logicalDpiY());
    return PrinterLinePixel(printer) * pixelTwips / kTwipsPerPoint;
}

QJsonObject SideJson(const RecordingSurface& surface, FontCache& fonts, double linePixelPoints)
{
    QJsonArray texts;
    for (const RecordingSurface::TextRecord& record : surface.texts) {
        // An empty line only moves the position; nothing is drawn.
        if (record.text.isEmpty())
            continue;
        const ResolvedFont& font = fonts.Resolve(record.font);
        texts.append(QJsonObject{
            {QStringLiteral("text"), record.text},
            {QStringLiteral("family"), font.family},
            {QStringLiteral("bold"), font.bold},
            {QStringLiteral("italic"), font.italic},
            {QStringLiteral("underline"), record.font.underline},
            {QStringLiteral("size"), record.font.size},
            {QStringLiteral("x"), Points(record.x)},
            {QStringLiteral("y"), Points(record.y + font.ascentTwips)},
        });
    }
    QJsonArray lines;
    for (const RecordingSurface::SegmentRecord& segment : surface.segments) {
        lines.append(QJsonObject{
            {QStringLiteral("x1"), Points(segment.x)},
            {QStringLiteral("y1"), Points(segment.y)},
            {QStringLiteral("x2"), Points(segment.x + segment.dx)},
            {QStringLiteral("y2"), Points(segment.y + segment.dy)},
            {QStringLiteral("width"), std::round(segment.lineWidth * linePixelPoints * 1000.0) / 1000.0},
        });
    }
    QJsonArray rectangles;
    for (const RecordingSurface::RectangleRecord& rectangle : surface.rectangles) {
        rectangles.append(QJsonObject{
            {QStringLiteral("x"), Points(std::min(rectangle.x, rectangle.x + rectangle.dx))},
            {QStringLiteral("y"), Points(std::min(rectangle.y, rectangle.y + rectangle.dy))},
            {QStringLiteral("width"), Points(std::abs(rectangle.dx))},
            {QStringLiteral("height"), Points(std::abs(rectangle.dy))},
        });
    }
    return QJsonObject{
        {QStringLiteral("texts"), texts}, {QStringLiteral("lines"), lines}, {QStringLiteral("rectangles"), rectangles}};
}

// One side of an employee's page as the run's PDF draws it, with the
// employee it belongs to.
QJsonObject RecordSide(RunContext& context, PageProducer& producer, const CertificateSettings& settings,
                       FontCache& fonts, double linePixelPoints, int page, PageSide side)
{
    const PageContent content = side == PageSide::Front ? producer.ProduceFront(page) : producer.ProduceBack(page);
    RecordingSurface surface;
    if (side == PageSide::Front)
        DrawCertificateFront(surface, PrinterScale(), 100, content, settings, false);
    else
        DrawCertificateBack(surface, PrinterScale(), 100, content, settings, false);
    QJsonObject json = SideJson(surface, fonts, linePixelPoints);
    json.insert(QStringLiteral("employee"), page);
    json.insert(QStringLiteral("code"), context.run.EmployeeOfPage(page).code);
    json.insert(QStringLiteral("side"), side == PageSide::Front ? QStringLiteral("front") : QStringLiteral("back"));
    return json;
}

bool WriteRecording(const QString& path, const QRectF& sheet, const QJsonArray& pages, QString& error)
{
    const QJsonObject document{
        {QStringLiteral("unit"), QStringLiteral("pt")},
        {QStringLiteral("pageWidth"), sheet.width()},
        {QStringLiteral("pageHeight"), sheet.height()},
        {QStringLiteral("pages"), pages},
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(document).toJson(QJsonDocument::Indented)) < 0 || !file.flush()) {
        error = QStringLiteral("No se pudo escribir %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool RecordCertificatePages(RunContext& context, int employees, const QString& path, QString& error)
{
    if (employees < 1 || employees > context.run.PageCount()) {
        error = QStringLiteral("La corrida tiene %1 empleados; no se pueden grabar %2.")
                    .arg(context.run.PageCount())
                    .arg(employees);
        return false;
    }
    // The printer the run's PDF file is drawn on gives the sheet and the
    // resolution the line widths follow.
    const std::unique_ptr<QPrinter> printer = CertificatePdfPrinter();
    const QRectF sheet = printer->pageLayout().fullRect(QPageLayout::Point);
    const double linePixelPoints = LinePixelPoints(*printer);

    const CertificateSettings settings = RunCertificateSettings(context.company, context.run);
    // The back drawn right after its front takes the front's content, as
    // in the run's PDF file.
    PageProducer producer(context.company, context.run);
    FontCache fonts;
    QJsonArray pages;
    try {
        for (int page = 1; page <= employees; ++page) {
            for (const PageSide side : {PageSide::Front, PageSide::Back})
                pages.append(RecordSide(context, producer, settings, fonts, linePixelPoints, page, side));
        }
    } catch (const AppError& failure) {
        error = QStringLiteral("No se pudo producir la página: %1 : %2").arg(failure.number).arg(failure.description);
        return false;
    } catch (const ProgramEnded&) {
        error = QStringLiteral("La lectura de la página terminó el programa.");
        return false;
    }
    return WriteRecording(path, sheet, pages, error);
}
