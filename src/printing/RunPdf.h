#pragma once

#include <QList>
#include <QString>

#include <memory>

class RunContext;

// One printed side: the front or the back of a page (employee) of the run.
struct PrintedSide {
    int page = 0;
    bool front = true;
    bool operator==(const PrintedSide&) const = default;
};

// The sides the print driver prints for a range of pages, one copy, in
// order, for a print mode: 0 all fronts then all backs, 1 fronts only,
// 2 backs only, 3 the front and then the back of each page.
QList<PrintedSide> PrintedSides(int pageFrom, int pageTo, int printMode);

class OutputFile;
class QPrinter;
struct PdfDocumentInfo;

// Draws the given sides of the started run into a PDF/A-1b at
// file.WritePath() (Letter paper, portrait, one side per PDF page) whose
// document information is `info`. The file is left for the caller to
// commit or discard. Failures are shown through the user-interface seam;
// returns 0, the page's failure number or the number of the file error.
int DrawPdfSides(RunContext& context, OutputFile& file, const QList<PrintedSide>& sides, const PdfDocumentInfo& info);

// A PDF printer set for the certificate (Letter, portrait, the whole sheet).
// Making one asks the system for its printers: a writer of many files uses
// one printer for all of them.
std::unique_ptr<QPrinter> CertificatePdfPrinter();
// The same on a printer of CertificatePdfPrinter, which the call points at
// the file; needs the graphical part of Qt.
int DrawPdfSides(RunContext& context, QPrinter& printer, OutputFile& file, const QList<PrintedSide>& sides,
                 const PdfDocumentInfo& info);

// Draws the certificates of the started run (context.employeeSelection,
// context.pageCount; a blank form has one page) into a PDF at
// file.WritePath() on Letter paper, portrait, one side per PDF page in the
// order of the print mode `faces` (0 to 3, as above), titled for the whole
// run (RunDocumentInfo). The file is left for the caller to commit or
// discard. Failures are shown through the
// user-interface seam; returns 0, the page's failure number or the number
// of the file error.
int DrawRunPdf(RunContext& context, OutputFile& file, int faces = 3);

// The same into a file of its own: it replaces an earlier one of the same
// name only when every side was drawn and it is on disk.
int WriteRunPdf(RunContext& context, const QString& path, int faces = 3);
