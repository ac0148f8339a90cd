#pragma once

#include "engine/run/PageProduction.h"
#include "printing/PrintOptionsPrompt.h"
#include "render/PageFrame.h"
#include "render/PageTargets.h"

#include <QString>

#include <functional>

#include "engine/run/RunContext.h"
class BusyPointer;
class PrintOptionsPrompt;
class PrintDocument;
class PrinterAccess;
class PreviewControl;
class PreviewSource;
class ProgressReporter;
struct PrintedSide;

// The two page operations of a certificate page, as the drivers call them.
class PageOperations {
public:
    virtual ~PageOperations() = default;
    // 0, or the number of the failure the operation reported.
    virtual qint16 DrawPage(PageSide side, PageTargets& targets, PageDestination destination, int page, double zoom,
                            bool blank) = 0;
};

// The certificate's front and back pages of the run of a context: each side
// takes its content from the engine (the back that follows its front takes
// the front's) and draws it inside the page frame, which reports a failure
// of either.
class CertificatePages final : public PageOperations {
public:
    explicit CertificatePages(RunContext& context) : context_(context), producer_(context.company, context.run) {}
    qint16 DrawPage(PageSide side, PageTargets& targets, PageDestination destination, int page, double zoom,
                    bool blank) override;

private:
    RunContext& context_;
    PageProducer producer_;
};

// How a print run ended.
enum class PrintRunEnd {
    Finished,    // every side of the range was sent (or there was none)
    Interrupted, // the user pressed "&Cancelar" in the progress dialog
    Failed,      // a page failed; its operation reported it
};

// How OpenPreview ended.
enum class PreviewOpening {
    Shown,  // the window shows the run, on its first page
    Failed, // reported, and the window closed; the caller then runs ClosePreview
};

// The preview and print drivers of the print-range window: OpenPreview
// opens the preview of a run, ShowPage draws its current page, Print asks
// for the printer settings and prints, ClosePreview ends the preview. The
// windows they work with are reached through their interfaces, so the
// drivers run the same with the real windows and with the tests' recorders.
class PrintDriver {
public:
    PrintDriver(RunContext& context, PrintOptionsPrompt& printDialog, ProgressReporter& progress,
                PrinterAccess& printers, PageOperations& pages);

    // Prepares and shows the preview window for a run of lastPage pages of
    // width by height millimetres, with source as the window it calls back.
    PreviewOpening OpenPreview(PreviewSource* source, PreviewControl* preview, int lastPage, double height,
                               double width, const QString& title);
    // Draws the front and back of the current page at the current zoom.
    void ShowPage();
    // Runs the print dialog and prints the chosen range; the preview stays
    // on the page it showed.
    void Print();
    // Closes the preview window (never reports).
    void ClosePreview();
    // Writes the pages "&Imprimir" prints with the dialog's first choices
    // (every page, fronts then backs, one copy) into a PDF file. 0, or the
    // number of the failure reported; the file appears only when complete.
    int ExportPdf(const QString& path);
    // "Exportar un PDF por empleado…": every employee's certificate as a
    // PDF of its own in `folder`, with entrega.csv, showing "Empleado n de
    // N" with "&Cancelar". 0, RenderError::Interrupted, or the number of
    // the failure reported; the files appear only when all are complete.
    // `filesWritten` gets the number of certificates put in the folder.
    int ExportEmployeePdfs(const QString& folder, int* filesWritten = nullptr);
    // Why the run has no certificates to export one per employee (a blank
    // form), or empty.
    QString EmployeeExportRefusal() const;

    PreviewControl* Preview() const { return preview_; }
    // The preview window is gone (closed without ClosePreview).
    void ForgetPreview() { preview_ = nullptr; }

    // True while Print or an export runs: what the run draws on (the
    // preview, the selection, the source window) must then stay as it is.
    bool Running() const { return running_; }
    // Stops the run under way as the progress dialog's "&Cancelar" does,
    // with its message, at the next side; nothing more is printed.
    void Interrupt();

private:
    struct RunSettings {
        int pageFrom = 1;
        int pageTo = 1;
        int copies = 1;
        bool collate = false;
        bool reverse = false;
        bool indirect = false;
        PrintMode printMode = PrintMode::FrontsThenBacks;
        double zoom = 100;
    };
    struct RunTexts {
        QString progressTitle;
        QString interrupted;
    };

    // Fills the print dialog with the run's first choices and shows it;
    // true when the user accepted it.
    bool AskPrintOptions(BusyPointer& busy);
    // False, reported, when no printer or none of that name is installed.
    bool MakeChosenPrinterCurrent(const QString& deviceName);
    void PrintChosenPages(const PrintOptions& chosen);
    PrintRunEnd PrintRange(PrintDocument& document, const RunSettings& settings, const RunTexts& texts);
    // What a side drawn as an image polls for "&Cancelar"; empty for a
    // side drawn straight on the printer.
    std::function<bool()> CancelDuringSide(PageDestination destination);
    // Draws a side on a new page of the document (the first page when
    // nothing was sent before): 0, or the number of the failure reported;
    // RenderError::Interrupted, unreported, when the poll abandoned it.
    qint16 SendSide(PrintDocument& document, const PrintedSide& side, bool afterAnotherPage,
                    PageDestination destination, const RunSettings& settings,
                    const std::function<bool()>& cancelDuringSide);
    // Ends the job, closes the progress and tells the user the run stopped.
    void StopByTheUser(PrintDocument& document, bool sideLeftHalfDrawn, const RunTexts& texts);
    bool BlankForm() const;
    void EndExport(int rememberedPage);
    // "code : name" of the employee of a page; empty for a blank form or a
    // page the selection does not hold.
    QString PageCaption(int page);

    RunContext& context_;
    PrintOptionsPrompt& printDialog_;
    ProgressReporter& progress_;
    PrinterAccess& printers_;
    PageOperations& pages_;
    PreviewControl* preview_ = nullptr;
    QString title_;
    bool running_ = false;
    bool interruptRequested_ = false;
};

// The first text of the progress dialog while printing: blanks around it
// keep the window wide enough for the page counters.
QString PrintingProgressText();
// The counter text of one printed side.
QString PrintProgressText(int position, int rangeSize, int copy, int copies);
// The progress dialog of the per-employee export: its title and counter.
QString EmployeeExportTitle();
QString EmployeeExportProgressText(int n, int total);
