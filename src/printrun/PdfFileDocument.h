#pragma once

#include "printrun/PrinterDocument.h"

#include <QString>
#include <QTemporaryFile>

class UserInterface;

// A print document whose printer is a PDF file on Letter paper. The pages
// are written into a temporary file beside the target; Commit puts the
// finished document in place, so an interrupted or failed run leaves no
// half document under the name.
class PdfFileDocument final : public PrinterDocument {
public:
    // Throws AppError when the folder of the file cannot be written.
    PdfFileDocument(const QString& path, const QString& title);

    // Ends the document and replaces the target with it. Throws AppError
    // when the file cannot be written or replaced.
    void Commit();

private:
    static std::unique_ptr<QPrinter> PdfPrinter(const QString& title);

    QString target_;
    QTemporaryFile partial_;
};
