/*
 * Wraps an owned QPrinter as a print document whose QPainter begins on the first CurrentPage call
 * and ends once, through End, Abort or the destructor. Three flags carry the state: started_ is
 * set when the painter began, ended_ once the document is over, and endSucceeded_ keeps what
 * QPainter::end reported. NewPage goes through CurrentPage, so a page break is only asked of a
 * printer whose painter has begun.
 */
#include "printing/PrinterDocument.h"

#include "core/AppError.h"
#include "render/PageFrame.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

PrinterDocument::PrinterDocument(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

PrinterDocument::~PrinterDocument()
{
    End();
}

void PrinterDocument::SetCertificatePage(QPrinter& printer)
{
    // A printer that cannot take one of the settings prints with its own.
    if (printer.pageLayout().orientation() != QPageLayout::Portrait)
        printer.setPageOrientation(QPageLayout::Portrait);
    if (printer.pageLayout().pageSize().id() != QPageSize::Letter)
        printer.setPageSize(QPageSize(QPageSize::Letter));
}

PrinterPage PrinterDocument::CurrentPage()
{
    if (ended_)
        throw AppError(RenderError::PrinterError, QStringLiteral("El documento de impresión ya terminó."));
    if (!started_) {
        if (!painter_.begin(printer_.get()))
            throw AppError(
                RenderError::PrinterError,
                QStringLiteral("No se pudo iniciar el documento en la impresora %1.")
                    .arg(printer_->printerName().isEmpty() ? printer_->outputFileName() : printer_->printerName()));
        started_ = true;
    }
    return PrinterPage{printer_.get(), &painter_};
}

void PrinterDocument::NewPage()
{
    // Begins the painter when no page was asked for yet, and throws when the document already
    // ended.
    CurrentPage();
    if (!printer_->newPage())
        throw AppError(RenderError::PrinterError, QStringLiteral("La impresora no aceptó una página nueva."));
}

void PrinterDocument::End()
{
    if (started_ && !ended_ && painter_.isActive())
        endSucceeded_ = painter_.end();
    // ended_ becomes true only for a document that was started or had already ended, so End on a
    // document never started leaves it able to start later.
    ended_ = started_ || ended_;
}

void PrinterDocument::Abort()
{
    // Not every print engine can drop a job under way (Qt's CUPS engine
    // cannot): the document then ends as usual.
    if (started_ && !ended_ && painter_.isActive() && printer_->abort()) {
        painter_.end();
        ended_ = true;
        return;
    }
    End();
}
