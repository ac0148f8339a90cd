#include "printing/RunPdf.h"

#include "engine/run/RunContext.h"
#include "core/AppError.h"
#include "core/OutputFile.h"
#include "printing/ArchivalPdf.h"
#include "printing/FormPdfRun.h"
#include "printing/PdfFileWriter.h"
#include "printing/PrintDriver.h"
#include "render/CertificateBack.h"
#include "render/CertificateFront.h"
#include "render/PageFrame.h"
#include "render/PageTargets.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr qint32 kPathFileAccessError = 75;

int ReportFileFailure(UserInterface& ui, const QString& text, qint32 number)
{
    ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"), text);
    return number;
}

} // namespace

int DrawPdfSides(RunContext& context, OutputFile& file, const QList<PrintedSide>& sides, const PdfDocumentInfo& info)
{
    const QString refusal = PdfDrawingRefusal();
    if (!refusal.isEmpty())
        return ReportFileFailure(context.ui, refusal, RenderError::PrinterError);
    return DrawPdfSides(context, *CertificatePdfPrinter(), file, sides, info);
}

int DrawPdfSides(RunContext& context, QPrinter& printer, OutputFile& file, const QList<PrintedSide>& sides,
                 const PdfDocumentInfo& info)
{
    const QString nativeTarget = QDir::toNativeSeparators(file.Path());
    PdfFileWriter pdf(printer, file, info);
    pdf.Start();

    QPainter painter;
    if (!painter.begin(&printer))
        return ReportFileFailure(context.ui, QStringLiteral("No se pudo crear el archivo %1.").arg(nativeTarget),
                                 kPathFileAccessError);

    PagePictureHolder pictures;
    PageTargets targets{pictures, PrinterPage{&printer, &painter}};
    CertificatePages pages(context);
    const bool blank = context.runOptions.blankForm;

    bool pageSent = false;
    for (const PrintedSide& side : sides) {
        if (pageSent && !printer.newPage()) {
            painter.end();
            return ReportFileFailure(context.ui, QStringLiteral("No se pudo escribir el archivo %1.").arg(nativeTarget),
                                     kPathFileAccessError);
        }
        const qint16 result = pages.DrawPage(side.front ? PageSide::Front : PageSide::Back, targets, PageDestination::Printer,
                                             side.page, 100, blank);
        if (result != 0) {
            painter.end();
            return result;
        }
        pageSent = true;
    }
    try {
        pdf.Finish(painter.end());
    } catch (const AppError& error) {
        return ReportFileFailure(context.ui, error.description, error.number);
    }
    return 0;
}

int DrawRunPdf(RunContext& context, OutputFile& file, int faces, int workers,
               const std::vector<PageContent>* producedPages)
{
    if (faces < 0 || faces > 3)
        return ReportFileFailure(context.ui,
                                 QStringLiteral("Valor no válido para las caras del formulario: %1 (se espera 0, 1, "
                                                "2 o 3).")
                                     .arg(faces),
                                 ErrorNumber::InvalidProcedureCall);
    const int lastPage = context.runOptions.blankForm ? 1 : context.pageCount;
    return DrawPdfSidesOnForms(context, file, PrintedSides(1, lastPage, static_cast<PrintMode>(faces)),
                               RunDocumentInfo(context), workers > 0 ? workers : DefaultPdfWorkers(), producedPages);
}

int WriteRunPdf(RunContext& context, const QString& path, int faces, int workers)
{
    OutputFile file(path);
    try {
        file.Open();
        const int result = DrawRunPdf(context, file, faces, workers);
        if (result != 0)
            return result;
        file.Commit();
    } catch (const AppError& error) {
        return ReportFileFailure(context.ui, error.description, error.number);
    }
    return 0;
}
