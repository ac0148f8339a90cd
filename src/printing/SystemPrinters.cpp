/*
 * Keeps the name of the current system printer and answers questions about it by opening a new
 * high-resolution QPrinter on it for each query. The name starts as the system's default and
 * changes only to a name that is installed. OpenDocument hands out a PrinterDocument titled with
 * the given name, with its creator set and its page set by SetCertificatePage.
 */
#include "printing/SystemPrinters.h"

#include "core/AppError.h"
#include "printing/PrinterCapabilities.h"
#include "printing/PrinterDocument.h"
#include "render/PageFrame.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

SystemPrinters::SystemPrinters() : current_(QPrinterInfo::defaultPrinterName()) {}

QStringList SystemPrinters::InstalledPrinters() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinters::CurrentPrinterName() const
{
    return current_;
}

bool SystemPrinters::MakeCurrent(const QString& deviceName)
{
    // An unknown name leaves the current printer as it was.
    if (!QPrinterInfo::availablePrinterNames().contains(deviceName))
        return false;
    current_ = deviceName;
    return true;
}

std::unique_ptr<QPrinter> SystemPrinters::OpenCurrent() const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(current_);
    // An empty name, as when the system has no default printer, and a printer removed since it was
    // chosen both throw.
    if (current_.isEmpty() || info.isNull())
        throw AppError(RenderError::PrinterError,
                       QStringLiteral("La impresora \"%1\" no está instalada.").arg(current_));
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

int SystemPrinters::CurrentTrayCode() const
{
    return WindowsTrayCode(OpenCurrent()->paperSource());
}

int SystemPrinters::CurrentPaperSizeCode() const
{
    // The queue's own default paper: a printer opened by Qt starts on the
    // paper of the locale (A4 here) whatever the queue is set to.
    return WindowsPaperSizeCode(DefaultPageSize());
}

QPageSize SystemPrinters::DefaultPageSize() const
{
    // When the queue reports no valid default size, the size a newly opened QPrinter starts on is
    // used instead.
    OpenCurrent(); // throws when the printer is gone
    const QPageSize size = QPrinterInfo::printerInfo(current_).defaultPageSize();
    return size.isValid() ? size : OpenCurrent()->pageLayout().pageSize();
}

int SystemPrinters::CurrentOrientation() const
{
    // CurrentPageSizeTwips tests this value for 2 to know the sheet lies sideways.
    return OpenCurrent()->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

QSizeF SystemPrinters::CurrentPageSizeTwips() const
{
    // A point is 20 twips; the sheet as it lies in the printer's orientation.
    QSizeF sheet = DefaultPageSize().size(QPageSize::Point);
    // A queue on Letter gives 612 by 792 points, so 12240 by 15840 twips, swapped when the printer
    // is in landscape.
    if (CurrentOrientation() == 2)
        sheet.transpose();
    return QSizeF(sheet.width() * 20.0, sheet.height() * 20.0);
}

std::unique_ptr<PrintDocument> SystemPrinters::OpenDocument(const QString& title)
{
    std::unique_ptr<QPrinter> printer = OpenCurrent();
    printer->setDocName(title);
    printer->setCreator(QStringLiteral("Formulario de Ganancias"));
    PrinterDocument::SetCertificatePage(*printer);
    return std::make_unique<PrinterDocument>(std::move(printer));
}
