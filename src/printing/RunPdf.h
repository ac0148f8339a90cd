#pragma once

#include "engine/run/PageContent.h"
#include "printing/SideOrder.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class FormPdfWriter;
class RunContext;
class OutputFile;
class QPrinter;
struct PdfDocumentInfo;

// Draws the given sides of the started run into a PDF/A-1b at
// file.WritePath() (Letter paper, portrait, one side per PDF page) whose
// document information is `info`. The file is left for the caller to
// commit or discard. Failures are shown through the user-interface seam;
// returns 0, the page's failure number or the number of the file error.
int DrawPdfSides(RunContext& context, OutputFile& file, const QList<PrintedSide>& sides, const PdfDocumentInfo& info);

// The same on a printer of CertificatePdfPrinter (PdfFileWriter.h), which
// the call points at the file; needs the graphical part of Qt.
int DrawPdfSides(RunContext& context, QPrinter& printer, OutputFile& file, const QList<PrintedSide>& sides,
                 const PdfDocumentInfo& info);

// Draws the certificates of the started run (context.run.employeeSelection,
// context.run.PageCount(); a blank form has one page) into a PDF at
// file.WritePath() on Letter paper, portrait, one side per PDF page in the
// order of `sides`, titled for the whole
// run (RunDocumentInfo). The file is left for the caller to commit or
// discard. Failures are shown through the
// user-interface seam; returns 0, the page's failure number or the number
// of the file error.
// The pages are drawn by `workers` threads at once (0: DefaultPdfWorkers,
// FormPdfRun.h); the document is the same whatever their number.
int DrawRunPdf(RunContext& context, OutputFile& file, PrintMode sides = PrintMode::BothSides, int workers = 0);

// The same document drawn from the pages another pass of the run produces
// in page order (the pass of the run's F.1357 file): the sides of a page go
// to the drawing workers as soon as the page comes, so the pass and the
// drawing go on at once and no page is produced twice. Pages that never
// come are produced by Finish, and where the document cannot be drawn that
// way (a blank form, a file that is a device) Finish draws it as
// DrawRunPdf does.
class RunPdfFromProducedPages {
public:
    RunPdfFromProducedPages(RunContext& context, OutputFile& file, PrintMode sides = PrintMode::BothSides,
                            int workers = 0);
    ~RunPdfFromProducedPages();
    RunPdfFromProducedPages(const RunPdfFromProducedPages&) = delete;
    RunPdfFromProducedPages& operator=(const RunPdfFromProducedPages&) = delete;

    // Page `page` of the run, the one after the last page given (from 1).
    void AddPage(int page, PageContent&& content);
    // Returns what DrawRunPdf returns.
    int Finish();

private:
    void AddSides(int page, PageContent&& content);

    RunContext& context_;
    OutputFile& file_;
    PrintMode sides_;
    int workers_;
    bool drawnAsPagesCome_ = false;
    // The places in the document of the front and of the back of each page.
    std::vector<std::array<std::vector<int>, 2>> placesOfPage_;
    int sideCount_ = 0;
    std::unique_ptr<FormPdfWriter> writer_; // from the first page that comes
    int lastPage_ = 0;
};

// The same into a file of its own: it replaces an earlier one of the same
// name only when every side was drawn and it is on disk.
int WriteRunPdf(RunContext& context, const QString& path, PrintMode sides = PrintMode::BothSides, int workers = 0);
