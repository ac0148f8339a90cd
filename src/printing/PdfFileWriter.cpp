#include "printing/PdfFileWriter.h"

#include "core/AppError.h"
#include "core/OutputFile.h"
#include "printing/ArchivalPdf.h"
#include "printing/FullDisk.h"
#include "printing/PdfPartsJoiner.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

std::unique_ptr<QPrinter> CertificatePdfPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPageOrientation(QPageLayout::Portrait);
    // A file has no unprintable border: the drawing area is the whole sheet.
    printer->setFullPage(false);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

QString PdfDrawingRefusal()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QString();
    return QStringLiteral("No se pueden dibujar los certificados: el programa no inició la parte gráfica.");
}

PdfFileWriter::PdfFileWriter(QPrinter& printer, OutputFile& file, const PdfDocumentInfo& info)
    : printer_(printer), file_(file), info_(info)
{}

void PdfFileWriter::Start()
{
    printer_.setOutputFileName(file_.WritePath());
    PrepareArchivalPdf(printer_, info_);
}

void PdfFileWriter::Finish(bool painterEnded)
{
    // The PDF engine does not report a full disk: a document cut short
    // lacks its closing line.
    if (!painterEnded || !file_.EndsWith(QByteArrayLiteral("%%EOF")))
        throw PdfWriteFailure(file_.Path(), file_.WritePath());
    // Qt lists every page in one array: a long document is given a tree
    // (a device cannot be read back and keeps Qt's list).
    if (!file_.WritesDirectly() && !BalancePageTreeOfQtPdf(file_.WritePath()))
        throw PdfWriteFailure(file_.Path(), file_.WritePath());
    try {
        CompleteArchivalPdf(file_, info_);
    } catch (const AppError&) {
        if (NoRoomLeftFor(file_.WritePath()))
            throw FileError(ErrorNumber::DiskFull, file_.Path());
        throw;
    }
}
