#pragma once

#include "engine/run/PageContent.h"
#include "printing/SideOrder.h"
#include "render/CertificateSettings.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

class OutputFile;
class RunContext;
class UserInterface;
struct PdfDocumentInfo;

// How many workers draw a run's PDF when the caller does not say: one per
// core, or GANANCIAS_HILOS when it holds a number from 1 to 64.
int DefaultPdfWorkers();

// Draws the given sides of the started run into a PDF/A-1b at
// file.WritePath(), as DrawPdfSides does, with the form of the certificate
// (grid and captions, the same on every page) written once and every page
// standing on it, and the pages drawn by `workers` threads at once (1: on
// the calling thread alone). The pages are produced in order on the calling
// thread (the database and the user-interface seam stay on it); the document
// has the sides in the order given, with the same words at the same places
// whatever the number of workers. A failure is shown through the
// user-interface seam; returns 0, the page's failure number or the number of
// the file error. The file is left for the caller to commit or discard.
int DrawPdfSidesOnForms(RunContext& context, OutputFile& file, const QList<PrintedSide>& sides,
                        const PdfDocumentInfo& info, int workers);

// A PDF/A-1b of the certificate's sides at file.WritePath(), drawn as
// DrawPdfSidesOnForms draws it, from sides handed over one at a time and
// in any order: each comes with its place in the document, and the
// document has them in that order whatever the order they came in. The
// form of each kind of side is taken from the first side of that kind.
// Every side of the document must be added before Finish. The file must be
// a file, not a device.
class FormPdfWriter {
public:
    FormPdfWriter(UserInterface& ui, const CertificateSettings& settings, bool blank, OutputFile& file,
                  const PdfDocumentInfo& info, int sideCount, int workers);
    ~FormPdfWriter();
    FormPdfWriter(const FormPdfWriter&) = delete;
    FormPdfWriter& operator=(const FormPdfWriter&) = delete;

    // Hands side `sequence` (from 0) to a worker; false once the document
    // has failed (Finish says why).
    bool Add(int sequence, const PrintedSide& side, PageContent content);
    // The content of a side could not be produced: the document fails
    // with that page's failure.
    void FailProducing(const PrintedSide& side, qint32 number, const QString& description);
    // Waits for the workers and joins their parts into the file. A failure
    // is shown through the user-interface seam; returns 0, the page's
    // failure number or the number of the file error. The file is left for
    // the caller to commit or discard.
    int Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// What a side shows, produced on the calling thread in the order of the
// sides; a failure passes as AppError.
using SideContent = std::function<PageContent(const PrintedSide& side)>;

// The same for any source of the sides' content (the run's pages, or the
// benchmarks' pages read beforehand). The file must be a file, not a device.
int DrawPdfSidesOnForms(UserInterface& ui, const CertificateSettings& settings, bool blank, OutputFile& file,
                        const QList<PrintedSide>& sides, const PdfDocumentInfo& info, int workers,
                        const SideContent& content);
