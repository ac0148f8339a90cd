/*
 * Draws the certificate sides of a run into a PDF file in one of three ways: on the calling thread
 * from a list of sides (DrawPdfSides), across drawing workers for the whole run (DrawRunPdf), or
 * page by page as another pass of the run produces them (RunPdfFromProducedPages). Every failure
 * is shown through the company's user interface by ReportFileFailure and comes back as a number,
 * with 0 meaning success. WriteRunPdf wraps DrawRunPdf in an OutputFile that is committed only
 * when the drawing returned 0.
 */
#include "printing/RunPdf.h"

#include "core/AppError.h"
#include "core/OutputFile.h"
#include "engine/run/PageProduction.h"
#include "engine/run/RunContext.h"
#include "printing/ArchivalPdf.h"
#include "printing/FormPdfRun.h"
#include "printing/FullDisk.h"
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

// Shows the text as a critical message and hands back the number, so each failure path can report
// and return in one statement.
int ReportFileFailure(UserInterface& ui, const QString& text, qint32 number)
{
    ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"), text);
    return number;
}

} // namespace

int DrawPdfSides(RunContext& context, OutputFile& file, const QList<PrintedSide>& sides, const PdfDocumentInfo& info)
{
    // A non-empty refusal stops the call before any printer is made; otherwise the work goes to
    // the overload below on a printer from CertificatePdfPrinter.
    const QString refusal = PdfDrawingRefusal();
    if (!refusal.isEmpty())
        return ReportFileFailure(context.company.ui, refusal, RenderError::PrinterError);
    return DrawPdfSides(context, *CertificatePdfPrinter(), file, sides, info);
}

int DrawPdfSides(RunContext& context, QPrinter& printer, OutputFile& file, const QList<PrintedSide>& sides,
                 const PdfDocumentInfo& info)
{
    const QString nativeTarget = QDir::toNativeSeparators(file.Path());
    // The PDF writer starts before the painter begins; the painter is ended on every way out once
    // it began, and the result of ending it goes to pdf.Finish.
    PdfFileWriter pdf(printer, file, info);
    pdf.Start();

    QPainter painter;
    // A painter that cannot begin means the file could not be created, reported with the target in
    // native separators and kPathFileAccessError.
    if (!painter.begin(&printer))
        return ReportFileFailure(context.company.ui,
                                 QStringLiteral("No se pudo crear el archivo %1.").arg(nativeTarget),
                                 kPathFileAccessError);

    PagePictureHolder pictures;
    PageTargets targets{pictures, PrinterPage{&printer, &painter}};
    CertificatePages pages(context);
    const bool blank = context.run.runOptions.blankForm;

    // pageSent keeps the first side on the page the painter opened with; each later side asks for
    // a new page first.
    bool pageSent = false;
    for (const PrintedSide& side : sides) {
        if (pageSent && !printer.newPage()) {
            // The engine refuses a new page once a write of its file failed.
            painter.end();
            // A full disk at the write path is told apart from other write failures, so its
            // message and number are DiskFull.
            if (NoRoomLeftFor(file.WritePath()))
                return ReportFileFailure(context.company.ui,
                                         PdfWriteFailureText(file.Path(), ErrorNumber::DiskFull, QString()),
                                         ErrorNumber::DiskFull);
            return ReportFileFailure(context.company.ui,
                                     QStringLiteral("No se pudo escribir el archivo %1.").arg(nativeTarget),
                                     kPathFileAccessError);
        }
        // Front or back follows the side's flag; a non-zero result is the page's own failure
        // number, returned as it is once the painter has ended.
        const qint16 result = pages.DrawPage(side.front ? PageSide::Front : PageSide::Back, targets,
                                             PageDestination::Printer, side.page, 100, blank);
        if (result != 0) {
            painter.end();
            return result;
        }
        pageSent = true;
    }
    try {
        // painter.end() is evaluated first, so Finish learns whether the engine closed the file;
        // an AppError it throws becomes the write-failure message and its number.
        pdf.Finish(painter.end());
    } catch (const AppError& error) {
        return ReportFileFailure(context.company.ui, PdfWriteFailureText(file.Path(), error.number, error.description),
                                 error.number);
    }
    return 0;
}

namespace {

// A value cast from a number that names no order of sides gives no sides:
// it is refused rather than written as an empty document.
bool KnownSides(PrintMode sides)
{
    switch (sides) {
    case PrintMode::FrontsThenBacks:
    case PrintMode::FrontsOnly:
    case PrintMode::BacksOnly:
    case PrintMode::BothSides:
        return true;
    }
    return false;
}

} // namespace

// Refuses an unknown order of sides, then draws pages 1 to lastPage through DrawPdfSidesOnForms; a
// workers count of 0 or less falls back to DefaultPdfWorkers.
int DrawRunPdf(RunContext& context, OutputFile& file, PrintMode sides, int workers)
{
    // The message quotes the raw number of the cast value, and the call returns
    // InvalidProcedureCall.
    if (!KnownSides(sides))
        return ReportFileFailure(context.company.ui,
                                 QStringLiteral("Valor no válido para las caras del formulario: %1 (se espera 0, 1, "
                                                "2 o 3).")
                                     .arg(static_cast<int>(sides)),
                                 ErrorNumber::InvalidProcedureCall);
    // A blank form draws page 1 only, whatever PageCount says.
    const int lastPage = context.run.runOptions.blankForm ? 1 : context.run.PageCount();
    const GatheredWarningsScope gatheredWarnings(context.company, context.run);
    return DrawPdfSidesOnForms(context, file, PrintedSides(1, lastPage, sides), RunDocumentInfo(context.company),
                               workers > 0 ? workers : DefaultPdfWorkers());
}

RunPdfFromProducedPages::RunPdfFromProducedPages(RunContext& context, OutputFile& file, PrintMode sides, int workers)
    : context_(context), file_(file), sides_(sides), workers_(workers)
{
    // Drawing as pages come needs a known order of sides, a run that is not blank and has at least
    // one page, a file not written directly and no drawing refusal; in any other case the object
    // does all its work in Finish.
    drawnAsPagesCome_ = KnownSides(sides) && !context.run.runOptions.blankForm && context.run.PageCount() > 0
                        && !file.WritesDirectly() && PdfDrawingRefusal().isEmpty();
    if (!drawnAsPagesCome_)
        return;
    // placesOfPage_ holds for each page the document places of its front (index 0) and back (index
    // 1): with BothSides and three pages the order F1 B1 F2 B2 F3 B3 gives page 2 the places 2 and
    // 3; with FrontsThenBacks, F1 F2 F3 B1 B2 B3 gives it 1 and 4.
    const QList<PrintedSide> printed = PrintedSides(1, context.run.PageCount(), sides);
    sideCount_ = int(printed.size());
    placesOfPage_.resize(static_cast<size_t>(context.run.PageCount()));
    for (int place = 0; place < printed.size(); ++place) {
        const PrintedSide& side = printed[place];
        placesOfPage_[static_cast<size_t>(side.page - 1)][side.front ? 0 : 1].push_back(place);
    }
}

RunPdfFromProducedPages::~RunPdfFromProducedPages() = default;

void RunPdfFromProducedPages::AddPage(int page, PageContent&& content)
{
    // Pages must come in order from 1 with no gap: a repeated, skipped or out-of-range page is
    // ignored, and Finish produces from lastPage_ + 1 what was not given.
    if (!drawnAsPagesCome_ || page != lastPage_ + 1 || page > context_.run.PageCount())
        return;
    lastPage_ = page;
    AddSides(page, std::move(content));
}

void RunPdfFromProducedPages::AddSides(int page, PageContent&& content)
{
    // The writer is built on the first page that comes, so a run whose pass never gives a page
    // reaches Finish without one and draws there as DrawRunPdf does; sideCount_ tells the writer
    // how many places the document has.
    if (!writer_) {
        const CertificateSettings settings = RunCertificateSettings(context_.company, context_.run);
        writer_ = std::make_unique<FormPdfWriter>(context_.company.ui, settings, false, file_,
                                                  RunDocumentInfo(context_.company), sideCount_,
                                                  workers_ > 0 ? workers_ : DefaultPdfWorkers());
    }
    const auto& places = placesOfPage_[static_cast<size_t>(page - 1)];
    // count is the number of sides this page has in the document: 2 for BothSides or
    // FrontsThenBacks, 1 for FrontsOnly or BacksOnly.
    const size_t count = places[0].size() + places[1].size();
    size_t given = 0;
    // Fronts are handed over before backs, each with its place in the document.
    for (const bool front : {true, false}) {
        for (const int place : places[front ? 0 : 1]) {
            // The last side of the page takes the content itself.
            PageContent sideContent = ++given == count ? std::move(content) : content;
            writer_->Add(place, PrintedSide{page, front}, std::move(sideContent));
        }
    }
}

int RunPdfFromProducedPages::Finish()
{
    const GatheredWarningsScope gatheredWarnings(context_.company, context_.run);
    // With no page-by-page drawing, or no page given yet, the whole document is drawn as
    // DrawRunPdf draws it.
    if (!drawnAsPagesCome_ || lastPage_ == 0)
        return DrawRunPdf(context_, file_, sides_, workers_);
    // The pages the other pass did not reach.
    for (int page = lastPage_ + 1; page <= context_.run.PageCount(); ++page) {
        PageContent content;
        try {
            // A page that fails to produce is reported to the writer against its front side and
            // ends the loop; later pages are not produced, and writer_->Finish gives the result.
            content = ProducePage(context_.company, context_.run, page);
        } catch (const AppError& error) {
            writer_->FailProducing(PrintedSide{page, true}, error.number, error.description);
            break;
        }
        lastPage_ = page;
        AddSides(page, std::move(content));
    }
    return writer_->Finish();
}

int WriteRunPdf(RunContext& context, const QString& path, PrintMode sides, int workers)
{
    // Open and Commit may throw AppError, which is reported as a write failure with the path; a
    // non-zero drawing result returns before Commit, so the file is not committed.
    OutputFile file(path);
    try {
        file.Open();
        const int result = DrawRunPdf(context, file, sides, workers);
        if (result != 0)
            return result;
        file.Commit();
    } catch (const AppError& error) {
        return ReportFileFailure(context.company.ui, PdfWriteFailureText(path, error.number, error.description),
                                 error.number);
    }
    return 0;
}
