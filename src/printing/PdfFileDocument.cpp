/*
 * Opens the temporary file and starts the writer on construction; Commit ends printing, finishes,
 * then replaces or discards it.
 */
#include "printing/PdfFileDocument.h"

#include "core/AppError.h"

#include <QPrinter>

PdfFileDocument::PdfFileDocument(const QString& path, const PdfDocumentInfo& info)
    : PrinterDocument(CertificatePdfPrinter()), file_(path), writer_(Printer(), file_, info)
{
    file_.Open();
    writer_.Start();
}

void PdfFileDocument::Commit()
{
    End();
    try {
        writer_.Finish(EndSucceeded());
    } catch (const AppError&) {
        // Leaves no temporary file behind.
        file_.Discard();
        throw;
    }
    file_.Commit();
}
