#pragma once

#include "engine/run/PageContent.h"
#include "printing/SideOrder.h"

#include <QList>
#include <QString>

#include <vector>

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

// Draws the certificates of the started run (context.employeeSelection,
// context.pageCount; a blank form has one page) into a PDF at
// file.WritePath() on Letter paper, portrait, one side per PDF page in the
// order of the print mode `faces` (0 to 3, as above), titled for the whole
// run (RunDocumentInfo). The file is left for the caller to commit or
// discard. Failures are shown through the
// user-interface seam; returns 0, the page's failure number or the number
// of the file error.
// The pages are drawn by `workers` threads at once (0: DefaultPdfWorkers,
// FormPdfRun.h); the document is the same whatever their number.
// producedPages: the run's pages already produced (FormPdfRun.h).
int DrawRunPdf(RunContext& context, OutputFile& file, int faces = 3, int workers = 0,
               const std::vector<PageContent>* producedPages = nullptr);

// The same into a file of its own: it replaces an earlier one of the same
// name only when every side was drawn and it is on disk.
int WriteRunPdf(RunContext& context, const QString& path, int faces = 3, int workers = 0);
