/*
 * Drives the preview window and the print and PDF export runs of certificate pages. OpenPreview
 * stores and sets up the window. ShowPage draws both sides of the window's current page. Print,
 * ExportPdf and ExportEmployeePdfs each run under a RunningFlag, which refuses a second run while
 * one lasts. Print and ExportPdf go through PrintRange, which walks the sides in SideOrder, polls
 * Cancel and Interrupt between sides and hands each side to SendSide and the page operations.
 * Events run during a run, so the window may close at any poll: ClosePreview clears preview_, and
 * the run code checks it again after events.
 */
#include "printing/PrintDriver.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "core/UserInterface.h"
#include "engine/run/CompanyFiles.h"
#include "engine/run/RunContext.h"
#include "engine/run/SelectedEmployees.h"
#include "printing/ArchivalPdf.h"
#include "printing/EmployeePdfs.h"
#include "printing/PdfFileDocument.h"
#include "printing/PreviewControl.h"
#include "printing/PrintOptionsPrompt.h"
#include "printing/PrinterAccess.h"
#include "printing/ProgressReporter.h"
#include "printing/SideOrder.h"
#include "render/CertificateBack.h"
#include "render/CertificateFront.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

// Marks a print or export run for as long as it lasts.
class RunningFlag {
public:
    // Starting a run also clears an interrupt request left by the previous run, which would
    // otherwise stop this one at its first poll.
    RunningFlag(bool& running, bool& interruptRequested) : running_(running)
    {
        running_ = true;
        interruptRequested = false;
    }
    // Cleared on every way out of the run, exceptions included, so that later runs are not
    // refused.
    ~RunningFlag() { running_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& running_;
};

} // namespace

// DrawPageSide hands the lambda a surface and scale; the lambda produces the page's content and
// draws the requested side. The qint16 is DrawPageSide's result, which callers compare with 0 and
// RenderError::Interrupted.
qint16 CertificatePages::DrawPage(PageSide side, PageTargets& targets, PageDestination destination, int page,
                                  double zoom, bool blank)
{
    // The content is produced inside the frame: a page that cannot be
    // produced is reported as that page's failure and is not shown.
    return DrawPageSide(context_.company.ui, targets, destination, page, side,
                        [this, side, page, zoom, blank](DrawingSurface& surface, double scale) {
                            PageContent content;
                            // A blank form calls no producer and draws with a default PageContent.
                            if (!blank)
                                content = side == PageSide::Front ? producer_.ProduceFront(page)
                                                                  : producer_.ProduceBack(page);
                            // Read for each page drawn, from the company and run as they stand at
                            // that moment.
                            const CertificateSettings settings = RunCertificateSettings(context_.company, context_.run);
                            if (side == PageSide::Front)
                                DrawCertificateFront(surface, scale, zoom, content, settings, blank);
                            else
                                DrawCertificateBack(surface, scale, zoom, content, settings, blank);
                        });
}

QString PrintingProgressText()
{
    // Thirty spaces pad the text on both sides and add a second line made only of spaces.
    const QString blanks(30, QLatin1Char(' '));
    return blanks + QStringLiteral("Procesando Impresión...") + blanks + QStringLiteral("\n") + blanks;
}

// Two lines: the position in the printed range, then the copy, e.g. position 3 of 10 and "Copia 1
// de 2".
QString PrintProgressText(int position, int rangeSize, int copy, int copies)
{
    return QStringLiteral("Página ") + NumberWithSignPosition(position) + QStringLiteral(" de ")
           + NumberWithSignPosition(rangeSize) + QStringLiteral("\n")
           + QStringLiteral("Copia %1 de %2").arg(copy).arg(copies);
}

PrintDriver::PrintDriver(RunContext& context, PrintOptionsPrompt& printDialog, ProgressReporter& progress,
                         PrinterAccess& printers, PageOperations& pages)
    : context_(context), printDialog_(printDialog), progress_(progress), printers_(printers), pages_(pages)
{}

bool PrintDriver::BlankForm() const
{
    return context_.run.runOptions.blankForm;
}

// The window is set up hidden and shown only at the end. Any AppError during setup, a null preview
// included, is reported; the window is then closed and preview_ is cleared, so no later callback
// draws on it.
PreviewOpening PrintDriver::OpenPreview(PreviewSource* source, PreviewControl* preview, int lastPage, double height,
                                        double width, const QString& title)
{
    preview_ = preview;
    title_ = title;
    try {
        // A null window is raised as an AppError so that it takes the same report-and-clear path
        // as the other failures.
        if (!preview)
            throw AppError(ErrorNumber::InvalidProcedureCall,
                           RuntimeErrorDescription(ErrorNumber::InvalidProcedureCall));
        preview->SetSource(source);
        preview->HideWhileSettingUp();
        preview->SetPage(1);
        preview->SetLastPage(lastPage);
        // PreviewZoom() is the page at its real size, 100%.
        preview->SetZoom(PreviewZoom());
        preview->SetPageWidth(width);
        preview->SetPageHeight(height);
        preview->SetBackColor(QColor(0xFF, 0xFF, 0xFF));
        preview->AppendToCaption(title);
        preview->ShowInFront();
        return PreviewOpening::Shown;
    } catch (const AppError& error) {
        context_.company.ui.ShowMessage(
            MessageIcon::Critical, QStringLiteral("Error"),
            QStringLiteral("Error al iniciar vista previa.\n%1 : %2").arg(error.number).arg(error.description));
    }
    // Closing may fail as well; that error is dropped because the setup failure has already been
    // reported.
    try {
        if (preview)
            preview->CloseWithoutAsking();
    } catch (const AppError&) {
    }
    preview_ = nullptr;
    return PreviewOpening::Failed;
}

QString PrintDriver::PageCaption(int page)
{
    // The caption names the employee of the page; a blank form has none.
    try {
        // Any AppError from the lookup gives an empty caption, not a failed page display.
        const SelectedEmployee employee = context_.run.EmployeeOfPage(page);
        return employee.code + QStringLiteral(" : ") + employee.name;
    } catch (const AppError&) {
        return QString();
    }
}

void PrintDriver::Interrupt()
{
    // Honoured only while a run lasts; a request made between runs is dropped.
    if (running_)
        interruptRequested_ = true;
}

void PrintDriver::ShowPage()
{
    // Called back by the source; does nothing once the window has closed.
    if (!preview_)
        return;
    BusyPointer busy(context_.company.ui);
    const int page = preview_->Page();
    preview_->ShowPageStatus(PageCaption(page));

    // The preview is the only destination here, so the printer target is a default PrinterPage.
    PageTargets targets{*preview_, PrinterPage{}};
    const double zoom = preview_->Zoom();
    pages_.DrawPage(PageSide::Front, targets, PageDestination::Preview, page, zoom, BlankForm());
    pages_.DrawPage(PageSide::Back, targets, PageDestination::Preview, page, zoom, BlankForm());

    // The answer is cleared because PrintRange and CancelDuringSide read Answer() as a Cancel
    // request.
    progress_.SetAnswer(ProgressAnswer::None);
    progress_.Display(ProgressAction::Close, QString(), QString());
}

void PrintDriver::Print()
{
    if (!preview_ || running_)
        return;
    // First, so that the warnings of the pages printed are shown once the
    // run has ended and its progress closed.
    const GatheredWarningsScope gatheredWarnings(context_.company, context_.run);
    RunningFlag running(running_, interruptRequested_);
    BusyPointer busy(context_.company.ui);
    // SendSide moves the preview to each printed page, so the page shown before the run is
    // restored at the end.
    const int remembered = preview_->Page();

    // Read after the dialog returns, through the properties that AskPrintOptions fills and the
    // dialog edits.
    const PrintOptions& chosen = printDialog_.Properties();
    // preview_ and the interrupt are checked again because the modal dialog lets events run, and
    // those events can close the window or request a stop.
    if (AskPrintOptions(busy) && preview_ && !interruptRequested_) {
        // PrintChosenPages takes the range back from the preview.
        preview_->SetPrintedPages(chosen.pageFrom, chosen.pageTo);
        if (MakeChosenPrinterCurrent(chosen.deviceName))
            PrintChosenPages(chosen);
    }

    // Reached on every outcome, including a cancelled dialog and a refused printer.
    progress_.Display(ProgressAction::Close, QString(), QString());
    if (preview_) {
        preview_->SetPage(remembered);
        preview_->ShowPageStatus(QString());
    }
}

bool PrintDriver::AskPrintOptions(BusyPointer& busy)
{
    // The dialog is preset to the whole document, one copy, fronts then backs, 100% and the
    // current printer. The result is true only when Display returns 0 and the user accepted.
    const int lastPage = preview_->LastPage();
    PrintOptions& dialog = printDialog_.Properties();
    dialog.zoom = 100;
    dialog.minPage = 1;
    dialog.maxPage = lastPage;
    dialog.pageFrom = 1;
    dialog.pageTo = lastPage;
    dialog.copies = 1;
    dialog.collate = false;
    dialog.dialogTitle = QStringLiteral("Imprimir");
    dialog.deviceName = printers_.CurrentPrinterName();
    dialog.printMode = PrintMode::FrontsThenBacks;
    // The modal print dialog shows the normal pointer.
    busy.Suspend();
    const qint16 result = printDialog_.Display(PrintDialogLayout::Run);
    busy.Resume();
    return result == 0 && dialog.ok;
}

bool PrintDriver::MakeChosenPrinterCurrent(const QString& deviceName)
{
    const QStringList installed = printers_.InstalledPrinters();
    if (installed.isEmpty()) {
        // Accepting a dialog without printers must not look like a print.
        context_.company.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                        QStringLiteral("No hay ninguna impresora instalada. No se imprimió nada."));
        return false;
    }
    // A name missing from the installed list is refused before any attempt to select it. Both
    // failures are reported and stop the print.
    if (!installed.contains(deviceName) || !printers_.MakeCurrent(deviceName)) {
        context_.company.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                        QStringLiteral("No se encuentra la impresora : ") + deviceName);
        return false;
    }
    return true;
}

void PrintDriver::PrintChosenPages(const PrintOptions& chosen)
{
    preview_->RepaintNow();
    // Pages 3 to 7 give a range of 5.
    const int rangeSize = preview_->PrintedPageTo() - preview_->PrintedPageFrom() + 1;
    // A copies value below 1 counts as one copy.
    const int copies = std::max<int>(chosen.copies, 1);
    // Sized from the text of the last page of the last copy, which carries the largest numbers the
    // run will show.
    progress_.ReserveRoomFor(PrintProgressText(rangeSize, rangeSize, copies, copies));
    progress_.Display(ProgressAction::ShowWithCancel, PrintingProgressText(), QStringLiteral("Imprimiendo"));
    std::unique_ptr<PrintDocument> document;
    // When no document can be started the error is shown and nothing is printed. Print closes the
    // progress opened above.
    try {
        document = printers_.OpenDocument(title_);
    } catch (const AppError& error) {
        context_.company.ui.ShowMessage(
            MessageIcon::Critical, QStringLiteral("Error"),
            QStringLiteral("No se pudo iniciar la impresión.\n%1 : %2").arg(error.number).arg(error.description));
    }
    RunSettings settings;
    settings.pageFrom = preview_->PrintedPageFrom();
    settings.pageTo = preview_->PrintedPageTo();
    settings.copies = chosen.copies;
    settings.collate = chosen.collate;
    settings.reverse = chosen.reverse;
    settings.indirect = chosen.indirect;
    settings.printMode = chosen.printMode;
    settings.zoom = chosen.zoom;
    if (document)
        PrintRange(*document, settings,
                   RunTexts{QStringLiteral("Imprimiendo"), QStringLiteral("Impresión interrumpida")});
}

// After an export the progress closes and the preview shows its page again
// as it was, employee included.
void PrintDriver::EndExport(int rememberedPage)
{
    progress_.Display(ProgressAction::Close, QString(), QString());
    if (preview_) {
        preview_->SetPage(rememberedPage);
        preview_->ShowPageStatus(PageCaption(rememberedPage));
    }
}

int PrintDriver::ExportPdf(const QString& path)
{
    if (!preview_ || running_)
        return 0;
    const GatheredWarningsScope gatheredWarnings(context_.company, context_.run);
    RunningFlag running(running_, interruptRequested_);
    BusyPointer busy(context_.company.ui);
    const int remembered = preview_->Page();
    const int lastPage = preview_->LastPage();
    // The whole document is exported, and the preview records that range as printed.
    preview_->SetPrintedPages(1, lastPage);

    int result = 0;
    try {
        // A non-empty refusal from CheckOutputPaths, checked against the company's own files,
        // stops the export before the PDF document is created.
        const QString refusal = CheckOutputPaths({{QStringLiteral("el PDF"), path}}, CompanyOwnFiles(context_.company));
        if (!refusal.isEmpty())
            throw AppError(ErrorNumber::PermissionDenied, refusal);
        PdfFileDocument document(path, RunDocumentInfo(context_.company));
        progress_.ReserveRoomFor(PrintProgressText(lastPage, lastPage, 1, 1));
        progress_.Display(ProgressAction::ShowWithCancel, PrintingProgressText(), QStringLiteral("Exportando a PDF"));
        RunSettings settings;
        settings.pageFrom = 1;
        settings.pageTo = lastPage;
        // Each employee's front and back together, so that a back page
        // (which carries no name) is found beside its front.
        settings.printMode = PrintMode::BothSides;
        const PrintRunEnd end =
            PrintRange(document, settings,
                       RunTexts{QStringLiteral("Exportando a PDF"), QStringLiteral("Exportación interrumpida")});
        // Only a finished run commits the file.
        if (end == PrintRunEnd::Finished)
            document.Commit();
        else
            result = end == PrintRunEnd::Interrupted ? RenderError::Interrupted : RenderError::PrinterError;
    } catch (const AppError& error) {
        context_.company.ui.ShowMessage(
            MessageIcon::Critical, QStringLiteral("Error"),
            QStringLiteral("Error al exportar a PDF.\n%1 : %2").arg(error.number).arg(error.description));
        // An AppError without a number still returns -1, so 0 means success only.
        result = error.number == 0 ? -1 : error.number;
    }

    EndExport(remembered);
    return result;
}

QString PrintDriver::EmployeeExportRefusal() const
{
    // A blank form is the only case refused; an empty text lets the export go on.
    if (context_.run.runOptions.blankForm)
        return QStringLiteral("Un formulario en blanco no es de ningún empleado: no hay certificados para exportar "
                              "por empleado.");
    return {};
}

namespace {

// The progress dialog of the per-employee export: "Empleado n de N" with
// "&Cancelar", polled once per employee.
class EmployeeExportDialog final : public EmployeeExportProgress {
public:
    EmployeeExportDialog(RunContext& context, ProgressReporter& progress, std::function<bool()> interrupted,
                         std::function<void()> afterCancel)
        : context_(context), progress_(progress), interrupted_(std::move(interrupted)),
          afterCancel_(std::move(afterCancel))
    {}

    // Called for each employee in turn. ProcessEvents lets the Cancel button, an interrupt and a
    // window close take effect before the check. Returning false stops the export, after the
    // progress is closed, the preview repainted and the user told.
    bool Continue(int n, int total) override
    {
        progress_.Display(ProgressAction::UpdateOrShowWithCancel, EmployeeExportProgressText(n, total),
                          EmployeeExportTitle());
        context_.company.ui.ProcessEvents();
        if (progress_.Answer() == ProgressAnswer::Cancel || interrupted_()) {
            progress_.Display(ProgressAction::Close, QString(), QString());
            afterCancel_();
            context_.company.ui.ShowMessage(MessageIcon::None, context_.company.ui.ProgramTitle(),
                                            QStringLiteral("Exportación interrumpida"));
            return false;
        }
        return true;
    }

private:
    RunContext& context_;
    ProgressReporter& progress_;
    // Evaluated at each poll, so it sees the driver's state as it stands then.
    std::function<bool()> interrupted_;
    std::function<void()> afterCancel_;
};

} // namespace

QString EmployeeExportTitle()
{
    return QStringLiteral("Exportando un PDF por empleado");
}

QString EmployeeExportProgressText(int n, int total)
{
    return QStringLiteral("Empleado %1 de %2").arg(n).arg(total);
}

int PrintDriver::ExportEmployeePdfs(const QString& folder, int* filesWritten)
{
    // Zeroed first so that every early return reports no files written.
    if (filesWritten)
        *filesWritten = 0;
    if (!preview_ || running_)
        return 0;
    const GatheredWarningsScope gatheredWarnings(context_.company, context_.run);
    RunningFlag running(running_, interruptRequested_);
    BusyPointer busy(context_.company.ui);
    const int remembered = preview_->Page();

    int result = 0;
    try {
        const QString refusal = EmployeeExportRefusal();
        if (!refusal.isEmpty())
            throw AppError(ErrorNumber::InvalidProcedureCall, refusal);
        // A missing folder fails here with its name, before any planning.
        if (!QFileInfo(folder).isDir())
            throw AppError(ErrorNumber::PathNotFound,
                           QStringLiteral("No existe la carpeta %1.").arg(QDir::toNativeSeparators(folder)));
        EmployeePdfExport exportRun(context_, folder);
        exportRun.Plan();
        // The planned output paths are checked together, before Write runs.
        const QString pathRefusal = CheckOutputPaths(exportRun.Outputs(), CompanyOwnFiles(context_.company));
        if (!pathRefusal.isEmpty())
            throw AppError(ErrorNumber::PermissionDenied, pathRefusal);
        progress_.ReserveRoomFor(EmployeeExportProgressText(exportRun.EmployeeCount(), exportRun.EmployeeCount()));
        // With no employees this shows "Empleado 0 de 0"; otherwise "Empleado 1 de N".
        progress_.Display(ProgressAction::ShowWithCancel,
                          EmployeeExportProgressText(std::min(1, exportRun.EmployeeCount()), exportRun.EmployeeCount()),
                          EmployeeExportTitle());
        EmployeeExportDialog dialog(
            context_, progress_, [this] { return interruptRequested_ || !preview_; },
            [this] {
                if (preview_)
                    preview_->RepaintNow();
            });
        result = exportRun.Write(&dialog);
        // Only a zero result commits; filesWritten is then the planned employee count.
        if (result == 0) {
            exportRun.Commit();
            if (filesWritten)
                *filesWritten = exportRun.EmployeeCount();
        }
    } catch (const AppError& error) {
        context_.company.ui.ShowMessage(
            MessageIcon::Critical, QStringLiteral("Error"),
            QStringLiteral("Error al exportar un PDF por empleado.\n%1 : %2").arg(error.number).arg(error.description));
        result = error.number == 0 ? -1 : error.number;
    }

    EndExport(remembered);
    return result;
}

PrintRunEnd PrintDriver::PrintRange(PrintDocument& document, const RunSettings& settings, const RunTexts& texts)
{
    // Each page and copy is walked side by side in SideOrder. A new document page starts before
    // every side after the first one sent. The callback returns false to stop the walk.
    const int copies = std::max(settings.copies, 1);
    const int rangeSize = settings.pageTo - settings.pageFrom + 1;
    // Indirect printing draws each side as an image on an auxiliary page. That is the only
    // destination that can be cancelled in the middle of a side.
    const PageDestination destination = settings.indirect ? PageDestination::AuxiliaryPage : PageDestination::Printer;
    const std::function<bool()> cancelDuringSide = CancelDuringSide(destination);
    // Tells SendSide whether to start a new page, and tells the end of the run whether the
    // document needs End.
    bool pageSent = false;
    PrintRunEnd end = PrintRunEnd::Finished;

    const SideOrder order{settings.pageFrom, settings.pageTo, settings.printMode,
                          settings.reverse,  settings.copies, settings.collate};
    ForEachPrintedSide(order, [&](const OrderedSide& ordered) {
        progress_.Display(ProgressAction::UpdateOrShowWithCancel,
                          PrintProgressText(ordered.position, rangeSize, ordered.copy, copies), texts.progressTitle);
        context_.company.ui.ProcessEvents();
        // Checked before each side, after events have run. No side is half drawn at this point, so
        // the document is ended, not aborted.
        if (progress_.Answer() == ProgressAnswer::Cancel || interruptRequested_) {
            StopByTheUser(document, false, texts);
            end = PrintRunEnd::Interrupted;
            return false;
        }
        // The window may have been closed while the events ran.
        if (!preview_)
            return true;
        const qint16 result = SendSide(document, ordered.side, pageSent, destination, settings, cancelDuringSide);
        // Interrupted counts as a user stop only when the destination could be cancelled. The
        // half-drawn side then aborts the job.
        if (result == RenderError::Interrupted && cancelDuringSide) {
            StopByTheUser(document, true, texts);
            end = PrintRunEnd::Interrupted;
            return false;
        }
        pageSent = true;
        // A failed side ends the document and stops the walk as Failed.
        if (result != 0) {
            document.End();
            end = PrintRunEnd::Failed;
        }
        return result == 0;
    });
    if (pageSent)
        document.End();
    return end;
}

std::function<bool()> PrintDriver::CancelDuringSide(PageDestination destination)
{
    // A side prepared as an image at the printer's resolution takes seconds:
    // "&Cancelar" is looked at while it is drawn, not only between sides.
    if (destination != PageDestination::AuxiliaryPage)
        return {};
    // Runs events itself, so Cancel can be pressed while the side is drawn; a closed window counts
    // as a cancel.
    return [this] {
        context_.company.ui.ProcessEvents();
        return progress_.Answer() == ProgressAnswer::Cancel || interruptRequested_ || !preview_;
    };
}

qint16 PrintDriver::SendSide(PrintDocument& document, const PrintedSide& side, bool afterAnotherPage,
                             PageDestination destination, const RunSettings& settings,
                             const std::function<bool()>& cancelDuringSide)
{
    try {
        // The first side sent is drawn on the document's current page; each later one starts a new
        // page.
        if (afterAnotherPage)
            document.NewPage();
        preview_->SetPage(side.page);
        preview_->ShowPageStatus(QString());
        // The targets carry both the preview and the document's current page, with the cancel
        // check if there is one.
        PageTargets targets{*preview_, document.CurrentPage(), cancelDuringSide};
        return pages_.DrawPage(side.front ? PageSide::Front : PageSide::Back, targets, destination, side.page,
                               settings.zoom, BlankForm());
    } catch (const AppError& error) {
        // The printer itself failed (no page operation ran to report it).
        context_.company.ui.ShowMessage(MessageIcon::Critical, QStringLiteral("Error"),
                                        PageFailureText(destination, side.page, error.number, error.description));
        // An AppError without a number becomes -1, so it cannot read as success.
        return PageResult(error.number == 0 ? -1 : error.number);
    }
}

void PrintDriver::StopByTheUser(PrintDocument& document, bool sideLeftHalfDrawn, const RunTexts& texts)
{
    // A side left half drawn is dropped with the job where the printer
    // allows it.
    if (sideLeftHalfDrawn)
        document.Abort();
    else
        document.End();
    progress_.Display(ProgressAction::Close, QString(), QString());
    if (preview_)
        preview_->RepaintNow();
    // The progress is closed and the window repainted before the message about the stop is shown.
    context_.company.ui.ShowMessage(MessageIcon::None, context_.company.ui.ProgramTitle(), texts.interrupted);
}

void PrintDriver::ClosePreview()
{
    PreviewControl* preview = preview_;
    // preview_ is cleared before closing, so a run or callback that checks it during the close
    // sees the window as gone. Errors from closing are dropped.
    preview_ = nullptr;
    try {
        if (preview)
            preview->CloseWithoutAsking();
    } catch (const AppError&) {
    }
}
