#pragma once

#include "core/OutputFile.h"
#include "printing/PdfFileWriter.h"
#include "printing/PrinterDocument.h"

#include <QString>

// A print document whose printer is a PDF/A-1b file on Letter paper, with
// the document information `info`. The pages are written into a temporary
// file beside the target; Commit puts the finished document in place, so an
// interrupted or failed run leaves the earlier file as it was and nothing
// else behind.
class PdfFileDocument final : public PrinterDocument {
public:
    // Throws AppError when the file cannot be created there.
    PdfFileDocument(const QString& path, const PdfDocumentInfo& info);

    // Ends the document and replaces the target with it. Throws AppError
    // when the file cannot be written or replaced.
    void Commit();

private:
    OutputFile file_;
    PdfFileWriter writer_;
};
