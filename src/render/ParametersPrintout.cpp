/*
 * Lays out the general-parameters page as a fixed table of lines and prints it as a one-page job.
 * DrawParametersPage sets each line's font and draws it into its own box, so it works on any
 * surface; PrintGeneralParameters opens a painter on the printer, wraps it in a PainterSurface,
 * draws and ends the job, turning a refused start or a failed end into a message and
 * RenderError::PrinterError.
 */
#include "render/ParametersPrintout.h"

#include "core/UserInterface.h"
#include "engine/parameters/GeneralParameters.h"
#include "render/DrawingPrimitives.h"
#include "render/PageFrame.h"
#include "render/PainterSurface.h"

#include <QLocale>
#include <QPainter>
#include <QPrinter>

namespace {

// Every line of the page uses this face; only size, weight and underline change.
const QString kFont = QStringLiteral("Times New Roman");

// One line of the page: size in points, position and box width in millimetres from the drawing
// area's corner.
struct Line {
    double size;
    bool bold;
    bool underline;
    QString text;
    double x;
    double y;
    double width;
    HorizontalAlignment alignment;
};

} // namespace

QString ShortDateText(const QDate& date, const QLocale& locale)
{
    // An invalid date gives an empty text, so a missing period bound prints as nothing after its
    // caption.
    if (!date.isValid())
        return QString();
    // The user's short date when it is written in numbers; a format that
    // spells the month (the C locale's "13 Dec 2026") gives way to the
    // day/month/year of the rest of the program.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Numeric only when the format names day, month and year and spells neither month nor weekday:
    // "M/d/yy" is kept, while "d MMM yyyy" or "dd/MM" fall back to dd/MM/yyyy.
    const bool numeric = !format.contains(QStringLiteral("MMM")) && !format.contains(QStringLiteral("ddd"))
                         && format.contains(QLatin1Char('d')) && format.contains(QLatin1Char('M'))
                         && format.contains(QLatin1Char('y'));
    return date.toString(numeric ? format : QStringLiteral("dd/MM/yyyy"));
}

void DrawParametersPage(DrawingSurface& surface, double scale, const GeneralParameters& p, const QString& companyName,
                        const QDate& today)
{
    const QString number = QStringLiteral("%1");
    // The date and the company share the top line at 30: each gets an 80 mm box, one left-aligned
    // from 30, the other right-aligned to 190, the same span as the 160 mm lines below.
    const Line lines[] = {
        {12, false, false, ShortDateText(today), 30, 30, 80, HorizontalAlignment::Left},
        {12, false, false, companyName, 110, 30, 80, HorizontalAlignment::Right},
        {16, true, true, QStringLiteral("Datos a Informar en el Formulario de Ganancias"), 30, 60, 160,
         HorizontalAlignment::Centre},
        {12, true, false, QStringLiteral("Período de Cálculo"), 30, 80, 160, HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("Meses Acumulados a Calcular: ") + number.arg(p.accumulatedMonths), 30, 90,
         160, HorizontalAlignment::Left},
        {12, true, false, QStringLiteral("Datos de la Cabecera del Formulario"), 30, 105, 160,
         HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("Período Presentado: ") + number.arg(p.presentedYear), 30, 115, 160,
         HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("Razón Social Empleador: ") + p.employerName, 30, 120, 160,
         HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("CUIT del Emplealdor: ") + p.employerCuit, 30, 125, 160,
         HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("Dependencia DGI en la que se halla inscripto: ") + p.taxOffice, 30, 130, 160,
         HorizontalAlignment::Left},
        {12, false, false,
         QStringLiteral("Liquidación Anual/Final comprendida entre el:") + ShortDateText(p.periodFrom)
             + QStringLiteral(" y el: ") + ShortDateText(p.periodTo),
         30, 135, 160, HorizontalAlignment::Left},
        {12, true, false, QStringLiteral("Datos del Pie del Formulario"), 30, 150, 160, HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("Suscriptor: ") + p.signatoryName, 30, 160, 160, HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("Caracter Suscriptor: ") + p.signatoryRole, 30, 165, 160,
         HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("Período Fiscal: ") + number.arg(p.fiscalPeriod), 30, 170, 160,
         HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("Lugar y Fecha: ") + p.placeAndDate, 30, 180, 160, HorizontalAlignment::Left},
        {12, false, false, QStringLiteral("Observaciones: ") + p.remarks, 30, 185, 160, HorizontalAlignment::Left},
    };
    for (const Line& line : lines) {
        // The font is set again for every line, since size, weight and underline differ from line
        // to line.
        SetDrawingFont(surface, 100, kFont, line.size, line.bold, false, line.underline);
        double x = line.x;
        double y = line.y;
        // Each line goes into a box of its width and of height 6, aligned at the top.
        DrawTextInBox(surface, scale, line.text, line.alignment, VerticalAlignment::Top, x, y, line.width, 6);
    }
}

qint16 PrintGeneralParameters(UserInterface& ui, QPrinter& printer, const GeneralParameters& parameters,
                              const QString& companyName, const QDate& today)
{
    printer.setFullPage(false); // the layout starts at the corner of the printable area
    // A name the caller already gave the job is kept.
    if (printer.docName().isEmpty())
        printer.setDocName(QStringLiteral("Parámetros Generales"));
    QPainter painter;
    // A painter that cannot begin means the job was refused; the message names the printer, or the
    // output file when the printer has no name.
    if (!painter.begin(&printer)) {
        ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                       QStringLiteral("Error al imprimir los Parámetros Generales en %1.\n%2 : %3")
                           .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName())
                           .arg(RenderError::PrinterError)
                           .arg(QStringLiteral("La impresora no acepta el trabajo de impresión.")));
        return RenderError::PrinterError;
    }
    {
        // The surface holds a reference to the painter, so its block closes before the painter
        // ends.
        PainterSurface surface(painter);
        DrawParametersPage(surface, PrinterScale(), parameters, companyName, today);
    }
    // Ending the painter ends the print job; a failure there is reported with the same number.
    if (!painter.end()) {
        ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                       QStringLiteral("Error al imprimir los Parámetros Generales.\n%1 : %2")
                           .arg(RenderError::PrinterError)
                           .arg(QStringLiteral("No se pudo terminar el trabajo de impresión.")));
        return RenderError::PrinterError;
    }
    return 0;
}
