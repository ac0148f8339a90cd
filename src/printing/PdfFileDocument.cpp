#include "printing/PdfFileDocument.h"

#include "core/AppError.h"
#include "printing/ArchivalPdf.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

std::unique_ptr<QPrinter> PdfFileDocument::PdfPrinter(const PdfDocumentInfo& info)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    PrepareArchivalPdf(*printer, info);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPageOrientation(QPageLayout::Portrait);
    // A file has no unprintable border: the drawing area is the whole sheet.
    printer->setFullPage(false);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

PdfFileDocument::PdfFileDocument(const QString& path, const PdfDocumentInfo& info)
    : PrinterDocument(PdfPrinter(info)), file_(path), info_(info)
{
    file_.Open();
    Printer().setOutputFileName(file_.WritePath());
}

void PdfFileDocument::Commit()
{
    End();
    // The PDF engine does not report a full disk: a document cut short
    // lacks its closing line.
    if (!EndSucceeded() || !file_.EndsWith(QByteArrayLiteral("%%EOF"))) {
        file_.Discard();
        throw AppError(ErrorNumber::DeviceIoError,
                       QStringLiteral("No se pudo escribir el archivo %1 (¿disco lleno?).").arg(Native(file_.Path())));
    }
    try {
        CompleteArchivalPdf(file_, info_);
    } catch (const AppError&) {
        file_.Discard();
        throw;
    }
    file_.Commit();
}
