#include "render/PageFrame.h"

#include "core/AppError.h"
#include "core/Configuration.h"
#include "core/Money.h"
#include "core/UserInterface.h"
#include "render/DrawingPrimitives.h"
#include "render/PainterSurface.h"
#include "render/PollingSurface.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

namespace {

int DotsPerMetre(double twipsPerPixel)
{
    return static_cast<int>(std::lround(1440.0 / twipsPerPixel / 0.0254));
}

// A picture at screen resolution, cleared to white and then to the
// window's background colour.
QImage ScreenPicture(int widthPixels, int heightPixels, QImage::Format format, const PagePictures& pictures)
{
    QImage picture(std::max(widthPixels, 1), std::max(heightPixels, 1), format);
    if (picture.isNull())
        throw AppError(RenderError::OutOfMemory, QStringLiteral("Memoria insuficiente"));
    picture.setDotsPerMeterX(DotsPerMetre(pictures.ScreenTwipsPerPixel().width()));
    picture.setDotsPerMeterY(DotsPerMetre(pictures.ScreenTwipsPerPixel().height()));
    picture.fill(Qt::white);
    picture.fill(pictures.BackColor());
    return picture;
}

QPrinter& CurrentPrinter(const PageTargets& targets)
{
    if (!targets.printer.printer || !targets.printer.painter || !targets.printer.painter->isActive())
        throw AppError(RenderError::PrinterError, QStringLiteral("No hay un documento abierto en la impresora."));
    return *targets.printer.printer;
}

void BeginPainter(QPainter& painter, QImage& picture)
{
    if (!painter.begin(&picture))
        throw AppError(RenderError::OutOfMemory, QStringLiteral("No se pudo preparar la imagen de la página."));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

// Restores the driver's painter however the page ends.
class PainterStateGuard {
public:
    explicit PainterStateGuard(QPainter* painter) : painter_(painter) { painter_->save(); }
    ~PainterStateGuard() { painter_->restore(); }
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter* painter_;
};

void DrawOnPrinter(PageTargets& targets, const PageDrawing& drawing)
{
    CurrentPrinter(targets);
    QPainter& painter = *targets.printer.painter;
    PainterStateGuard guard(&painter);
    PainterSurface surface(painter, 1.0, PrinterLinePixel(*targets.printer.printer));
    drawing(surface, PrinterScale());
}

// The side's picture of the preview, at the preview's zoom in screen pixels.
void DrawOnPreview(PagePictures& pictures, PageSide side, const PageDrawing& drawing)
{
    const int index = static_cast<int>(side);
    pictures.HidePagePicture(index);
    const double scale = PreviewScale(pictures.Zoom());
    const QSizeF twipsPerPixel = pictures.ScreenTwipsPerPixel();
    QImage& picture = pictures.PagePicture(index);
    picture = ScreenPicture(static_cast<int>(std::lround(pictures.PageWidth() * scale / twipsPerPixel.width())),
                            static_cast<int>(std::lround(pictures.PageHeight() * scale / twipsPerPixel.height())),
                            QImage::Format_RGB32, pictures);
    if (side == PageSide::Back)
        pictures.PlacePagePictures();
    {
        QPainter painter;
        BeginPainter(painter, picture);
        PainterSurface surface(painter);
        drawing(surface, scale);
    }
    pictures.ShowPagePicture(index);
}

// The side drawn as a picture of the printer page's size, then printed as
// one image.
void DrawThroughAuxiliaryPage(PageTargets& targets, const PageDrawing& drawing)
{
    PagePictures& pictures = targets.pictures;
    QPrinter& printer = CurrentPrinter(targets);
    const QSizeF twipsPerPixel = pictures.ScreenTwipsPerPixel();
    // The printer page's size in printer pixels plus 4 each way, as
    // screen pixels.
    const int widthPixels = printer.width() + 4;
    const int heightPixels = printer.height() + 4;
    const double printableHeightTwips = printer.height() * 1440.0 / printer.logicalDpiY();
    const double pictureHeightTwips = heightPixels * twipsPerPixel.height();
    const double scale = AuxiliaryPageScale(pictureHeightTwips, printableHeightTwips);
    // Black on white needs no colour: a grey picture costs a quarter.
    QImage& picture = pictures.AuxiliaryPage();
    picture = QImage();
    // The picture takes seconds at the printer's resolution: the side is
    // abandoned as soon as the user asks, before anything reaches the
    // printer page.
    const auto poll = [&targets] {
        if (targets.cancelRequested && targets.cancelRequested())
            throw DrawingAbandoned{};
    };
    poll();
    picture = ScreenPicture(widthPixels, heightPixels, QImage::Format_Grayscale8, pictures);
    {
        QPainter painter;
        BeginPainter(painter, picture);
        // Fonts keep their size relative to the layout, as on the printer.
        PainterSurface surface(painter, pictureHeightTwips / printableHeightTwips, PrinterLinePixel(printer));
        PollingSurface polling(surface, targets.cancelRequested);
        drawing(polling, scale);
    }
    poll();
    QPainter& printerPainter = *targets.printer.painter;
    PainterStateGuard guard(&printerPainter);
    printerPainter.resetTransform();
    printerPainter.drawImage(QRectF(0, 0, printer.width(), printer.height()), picture);
}

void DrawOnDestination(PageTargets& targets, PageDestination destination, PageSide side, const PageDrawing& drawing)
{
    targets.pictures.SetPagesStacked(true);
    switch (destination) {
    case PageDestination::Printer:
        DrawOnPrinter(targets, drawing);
        return;
    case PageDestination::Preview:
        DrawOnPreview(targets.pictures, side, drawing);
        return;
    case PageDestination::AuxiliaryPage:
        DrawThroughAuxiliaryPage(targets, drawing);
        return;
    default:
        throw AppError(ErrorNumber::InvalidProcedureCall, RuntimeErrorDescription(ErrorNumber::InvalidProcedureCall));
    }
}

} // namespace

// On a printer one pixel of line width is at least 1/300 inch: the grid keeps
// the weight it has on the 300-dpi printers the form was drawn for, and the
// strike-through stays visible on a 1200-dpi printer or a PDF file.
double PrinterLinePixel(const QPaintDevice& printer)
{
    constexpr double kLineReferenceDpi = 300.0;
    return std::max(1.0, std::max(printer.logicalDpiX(), printer.logicalDpiY()) / kLineReferenceDpi);
}

double PreviewScale(double zoomPercent)
{
    return (zoomPercent / 100.0) / kMillimetresPerTwip;
}

double AuxiliaryPageScale(double pictureHeightTwips, double printableHeightTwips)
{
    return (pictureHeightTwips / printableHeightTwips) / kMillimetresPerTwip;
}

qint16 PageResult(qint32 failureNumber)
{
    if (failureNumber > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (failureNumber < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return static_cast<qint16>(failureNumber);
}

QString PageFailureText(PageDestination destination, int page, qint32 number, const QString& description)
{
    const QString prefix = destination == PageDestination::Preview
                               ? QStringLiteral("Error al generar vista preliminar de la página ")
                               : QStringLiteral("Error al imprimir la página ");
    return prefix + NumberWithSignPosition(page) + QStringLiteral(".\n") + QString::number(number)
           + QStringLiteral(" : ") + description;
}

qint16 DrawPageSide(UserInterface& ui, PageTargets& targets, PageDestination destination, int page, PageSide side,
                    const PageDrawing& drawing)
{
    qint32 number = 0;
    QString description;
    try {
        DrawOnDestination(targets, destination, side, drawing);
        return 0;
    } catch (const ProgramEnded&) {
        throw;
    } catch (const DrawingAbandoned&) {
        // The caller asked for it and tells the user itself.
        return static_cast<qint16>(RenderError::Interrupted);
    } catch (const AppError& error) {
        number = error.number;
        description = error.description;
    } catch (const std::bad_alloc&) {
        number = RenderError::OutOfMemory;
        description = QStringLiteral("Memoria insuficiente");
    }

    return ReportPageFailure(ui, destination, page, number, description);
}

qint16 ReportPageFailure(UserInterface& ui, PageDestination destination, int page, qint32 number,
                         const QString& description)
{
    if (number == RenderError::Interrupted) {
        ui.ShowMessage(MessageIcon::Information, QStringLiteral("Listado"),
                       destination == PageDestination::Preview ? QStringLiteral("Listado Interrumpido")
                                                               : QStringLiteral("Impresión Interrumpida"));
    } else {
        ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                       PageFailureText(destination, page, number, description));
    }
    // A failure numbered 0 would read as success.
    return number == 0 ? qint16(-1) : PageResult(number);
}
