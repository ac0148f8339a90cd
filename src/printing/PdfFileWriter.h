#pragma once

#include "printing/PdfDocumentInfo.h"

#include <QString>

#include <memory>

class OutputFile;
class QPrinter;

// Every PDF the programs write is drawn here: the certificate's sheets as a
// PDF/A-1b into an OutputFile, so that only a whole document ever replaces
// a file.

// A PDF printer set for the certificate (Letter, portrait, the whole sheet).
// Making one asks the system for its printers: a writer of many files uses
// one printer for all of them.
std::unique_ptr<QPrinter> CertificatePdfPrinter();

// Why this process cannot draw a PDF (the graphical part of Qt was not
// started), or empty.
QString PdfDrawingRefusal();

// One PDF file on a printer of CertificatePdfPrinter. Start points the
// printer at the file's temporary name (or device) as a PDF/A-1b with the
// document information; Finish, once the painter has ended, makes sure the
// document is whole and adds its author. Committing or discarding the file
// stays with its owner.
class PdfFileWriter {
public:
    PdfFileWriter(QPrinter& printer, OutputFile& file, const PdfDocumentInfo& info);

    // The file is open.
    void Start();
    // painterEnded: what ending the printer's painter returned. Throws
    // AppError when the document was cut short or the author cannot be
    // added: 61 on a full disk, else 57 (the PDF engine reports neither).
    void Finish(bool painterEnded);

private:
    QPrinter& printer_;
    OutputFile& file_;
    PdfDocumentInfo info_;
};
